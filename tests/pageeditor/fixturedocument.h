#pragma once

class PageDocument;

// Small documents the page editor tests build on.
namespace FixtureDocument {
// Every feature the stream carries: styles beyond the standard ones, header and footer,
// tagged and hinted runs, pictures, check boxes, tables with merged cells and a nested
// table, a list, a page break, a horizontal line, custom paper and a background.
void buildFull(PageDocument &doc);
// Header "病历页眉", footer "病历页脚" and body paragraphs until the body fills `pages` pages.
void buildPages(PageDocument &doc, int pages);
// `count` plain paragraphs of one line each.
void appendParagraphs(PageDocument &doc, int count);
}
