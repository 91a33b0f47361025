#pragma once

class PageDocument;

// A sample admission record: header and footer, patient table, elements and a few pages of text.
void buildSampleRecord(PageDocument &doc);
