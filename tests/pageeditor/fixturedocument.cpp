#include "tests/pageeditor/fixturedocument.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace FixtureDocument {

void buildFull(PageDocument &doc)
{
    StyleTable *styles = doc.styles();
    TextStyle bold = styles->textStyle(0);
    bold.bold = true;
    bold.underline = true;
    bold.color = QColor(200, 0, 0);
    bold.name = QStringLiteral("Bold red");
    const int boldNo = styles->appendTextStyle(bold);
    TextStyle protectedStyle = styles->textStyle(1);
    protectedStyle.protectModify = true;
    protectedStyle.protectDelete = true;
    protectedStyle.charSpacing = 1;
    protectedStyle.position = TextStyle::VerticalPosition::Superscript;
    const int protNo = styles->appendTextStyle(protectedStyle);
    ParagraphStyle indented = styles->paragraphStyle(0);
    indented.leftIndent = 24;
    indented.firstIndent = -12;
    indented.spaceAfter = 4;
    indented.lineSpacingPercent = 150;
    indented.backColor = QColor(240, 240, 255);
    const int indentNo = styles->appendParagraphStyle(indented);

    PageSetup setup = doc.pageSetup();
    setup.setOrientation(PageSetup::Orientation::Landscape);
    setup.setCustomSize(190, 270);
    setup.leftMm = 12.5;
    setup.firstPageNumber = 3;
    doc.setPageSetup(setup);
    doc.setBackground(QColor(255, 255, 250));
    doc.setWrapAnywhere(true);

    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("某某人民医院 住院病历"), boldNo);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("页脚 "), 0);
    doc.insertText(footer, QStringLiteral("签名"), 1, QStringLiteral("footer-tag"));

    QTextCursor c(doc.area(EditorArea::Body));
    doc.applyParagraphStyle(c, 1);
    doc.insertText(c, QStringLiteral("入院记录"), boldNo);
    c.insertBlock();
    doc.applyParagraphStyle(c, indentNo);
    doc.insertText(c, QStringLiteral("姓名："), 0);
    doc.insertText(c, QStringLiteral("张三"), 1, QStringLiteral("easyelement|姓名|姓名"),
                   QStringLiteral("0123456789abcdef0123456789abcdef"));
    doc.insertText(c, QStringLiteral(" 性别："), 0);
    doc.insertText(c, QStringLiteral("男"), protNo, QStringLiteral("key-guid-2"));
    doc.insertCheckBox(c, true, QStringLiteral("check-1"));
    doc.insertCheckBox(c, false);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    doc.insertPicture(c, doc.addPicture(image), QStringLiteral(".BMP"), PictureAlign::AbsoluteMiddle,
                      QStringLiteral("pic-tag"));
    doc.insertText(c, QStringLiteral("\u2028软换行后"), 2);

    c.insertBlock();
    doc.applyParagraphStyle(c, 0);
    QTextTable *table = doc.insertTable(c, 3, 3);
    table->mergeCells(0, 0, 1, 2);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    doc.insertText(cell, QStringLiteral("合并单元格"), 0, QStringLiteral("cell-tag"));
    QTextTableCellFormat cf = table->cellAt(1, 1).format().toTableCellFormat();
    cf.setBackground(QColor(250, 250, 200));
    cf.setLeftBorder(0);
    cf.setTopBorder(2);
    cf.setRightBorder(0);
    cf.setBottomBorder(1);
    cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    table->cellAt(1, 1).setFormat(cf);
    QTextCursor nestedAt = table->cellAt(2, 2).firstCursorPosition();
    QTextTable *nested = doc.insertTable(nestedAt, 2, 1);
    QTextCursor inner = nested->cellAt(1, 0).firstCursorPosition();
    doc.insertText(inner, QStringLiteral("嵌套"), 1, QStringLiteral("nested-tag"));
    for (DocumentItem &item : doc.items(EditorArea::Body))
        if (item.isTable())
            item.setTag(QStringLiteral("datagroup-uid"));

    c.movePosition(QTextCursor::End);
    doc.insertText(c, QStringLiteral("第一项"), 0);
    c.createList(QTextListFormat::ListDecimal);
    c.insertBlock();
    doc.insertText(c, QStringLiteral("第二项"), 0);
    QTextBlockFormat noWrap;
    noWrap.setNonBreakableLines(true);
    c.mergeBlockFormat(noWrap);
    c.insertBlock();
    QTextBlockFormat plain = styles->blockFormat(0);
    c.setBlockFormat(plain);
    doc.insertHorizontalLine(c);
    QTextBlockFormat pageBreak = c.blockFormat();
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(pageBreak);
    doc.insertText(c, QStringLiteral("新页内容"), 0);
}

void appendParagraphs(PageDocument &doc, int count)
{
    QTextCursor c(doc.area(EditorArea::Body));
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    for (int i = 0; i < count; ++i) {
        if (i > 0 || c.block().length() > 1)
            c.insertBlock();
        doc.insertText(c, QStringLiteral("第%1行 病程记录内容").arg(i + 1), 0);
    }
    c.endEditBlock();
}

void buildPages(PageDocument &doc, int pages)
{
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("病历页眉"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("病历页脚"), 0);
    appendParagraphs(doc, 1);
    while (doc.pageCount() < pages)
        appendParagraphs(doc, 1);
}
}
