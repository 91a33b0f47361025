/*
 * Prints and previews a record from copies, so the document being edited is not altered for paper.
 * A full print or preview loads SRichViewEdit2 from the body stream, while a continued print loads
 * SRichViewEdit3 and clips away what lies above the line the user placed. The painting routines
 * add page numbers, the continued mark and, on screen, the line itself. ContinueLineMode says that
 * the line is being placed; PrintingContinued is set only during a continued print and tells the
 * painting code to leave the line's page without labels.
 */
#include "editor/record/Frm_EditSub.h"

#include "editor/record/recordprintdialog.h"

#include "core/access/cemrerror.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kError = QStringLiteral("错误：");

// Where the printer's output goes; tests point it at a PDF file through the print dialog's seam.
QPrinter &printer()
{
    // Built on the first call and then kept, so the print dialog and the print that follows use
    // the same object and its settings.
    static QPrinter p(QPrinter::HighResolution);
    return p;
}

} // namespace

// The labels read their font, margin and page count from the body editor, whichever editor is
// being painted.
void Tfm_EditSub::drawPageLabels(PageEditor *editor, QPainter *painter, int pageNo, const QRectF &pageRect)
{
    Q_UNUSED(editor);
    const PageDocument *body = SRichViewEdit1->document();
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::black);
    painter->setFont(body->styles()->charFormat(0).font());
    const QFontMetrics metrics(painter->font());
    if (ShowPageNumbers) {
        // With a first page number of 3 the offset is 2, so page 1 shows 3. Pages whose result is
        // 0 or less get no number.
        const int shown = pageNo + PageNumberOffset;
        if (shown > 0) {
            QString text = QStringLiteral("第 ") + QString::number(shown) + QStringLiteral(" 页");
            if (PageNumberStyle == 2)
                text = QStringLiteral("共 ") + QString::number(SRichViewEdit1->pageCount()) + QStringLiteral(" 页")
                       + QStringLiteral("   ") + text;
            const int x = (int(pageRect.left()) + int(pageRect.right()) - metrics.horizontalAdvance(text)) / 2;
            // y is the top of the text, 15 pixels below the start of the bottom margin. drawText
            // expects the baseline, hence the added ascent.
            const int y = int(pageRect.bottom()) - int(PageSetup::mmToPixels(body->pageSetup().bottomMm)) + 15;
            painter->drawText(QPoint(x, y + metrics.ascent()), text);
        }
    }
    if (ShowContinuedMark && pageNo > 1) {
        const QString text = QStringLiteral("(续页)");
        // Puts the mark towards the right: with edges 0 and 794 and a text width of 44, x is 750 *
        // 6 / 7 = 642, where centring would give 375.
        const int x = ((int(pageRect.left()) + int(pageRect.right()) - metrics.horizontalAdvance(text)) * 6) / 7;
        const int y = int(pageRect.top()) + 30;
        painter->drawText(QPoint(x, y + metrics.ascent()), text);
    }
    painter->restore();
}

// Draws only in the pass after the page content, so the veil, line and labels lie on top of it.
void Tfm_EditSub::paintPage(PageEditor *editor, QPainter *painter, int pageNo, const QRectF &pageRect, bool before)
{
    if (before)
        return;
    PageNumberOffset = SRichViewEdit1->document()->pageSetup().firstPageNumber - 1;
    if (editor == SRichViewEdit1 && ContinueLineMode && pageNo == SRichViewEdit1->currentPage()) {
        // Adding 0.5 before the cast rounds to the nearest pixel; with the page top at 0 and the
        // line at 100, y is 101.
        const int y = int(pageRect.top() + ContinueLineY + 1 + 0.5);
        painter->save();
        // What lies above the line is veiled on screen: it has been printed before.
        painter->fillRect(QRectF(pageRect.left(), pageRect.top(), pageRect.width(), y - pageRect.top()),
                          QColor(128, 128, 128, 90));
        QPen pen(Qt::red);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawLine(QPointF(pageRect.left(), y), QPointF(pageRect.right(), y));
        painter->restore();
    }
    // A first page number other than 1 turns numbering on by itself, even if the menu left it off.
    if (PageNumberOffset != 0)
        ShowPageNumbers = true;
    drawPageLabels(editor, painter, pageNo, pageRect);
}

void Tfm_EditSub::paintContinuation(QPainter *painter, int pageNo, const QRectF &pageRect, bool before)
{
    if (before)
        return;
    // The line's page of a continued print carries nothing but what lies below the line (the
    // print clip leaves the rest out); every other page prints as the page shows it.
    if (PrintingContinued && pageNo == SRichViewEdit1->currentPage()) {
        // Reaching this page ends the placing mode. Tfm_Edit::PrintContinued reads the flag after
        // the print to decide whether editing can resume.
        ContinueLineMode = false;
        return;
    }
    PageNumberOffset = SRichViewEdit1->document()->pageSetup().firstPageNumber - 1;
    if (PageNumberOffset != 0)
        ShowPageNumbers = true;
    drawPageLabels(SRichViewEdit3, painter, pageNo, pageRect);
}

// Replaces the copy's content with the current body and removes background and hover colours from
// its styles. The reformat comes last, so that callers can read a page count that fits the new
// content.
void Tfm_EditSub::loadPrintCopy(PageEditor &copy)
{
    DocumentStream::load(*copy.document(), BodyStream());
    StyleTable *styles = copy.document()->styles();
    for (int no = 0; no < styles->textStyleCount(); ++no) {
        TextStyle style = styles->textStyle(no);
        if (!style.backColor.isValid() && !style.hoverBackColor.isValid())
            continue;
        style.backColor = QColor();
        style.hoverBackColor = QColor();
        styles->setTextStyle(no, style);
    }
    copy.reformat();
}

// Returns true only if pages were really sent; a cancelled dialog and a failed print both give
// false, and the caller counts prints by this.
bool Tfm_EditSub::Print()
{
    bool printed = false;
    loadPrintCopy(*SRichViewEdit2);
    const int pages = SRichViewEdit2->pageCount();
    const RecordPrintDialog::Choice choice =
        RecordPrintDialog::ask(this, printer(), 1, pages, 1, pages, RecordPrintDialog::Range::AllPages);
    if (choice.accepted) {
        int from = 1, to = pages;
        if (choice.range == RecordPrintDialog::Range::Selection) {
            // "Selection" here means the page the user is on in the visible editor, not selected
            // text.
            from = to = SRichViewEdit1->currentPage();
        } else if (choice.range == RecordPrintDialog::Range::PageNumbers) {
            from = choice.from;
            to = choice.to;
        }
        PagePrinter::preparePrinter(*SRichViewEdit2, printer());
        printed = PagePrinter::print(*SRichViewEdit2, printer(), from, to);
        if (!printed)
            CEmrError::ShowError(kError, QStringLiteral("请安装打印机！"));
    }
    SRichViewEdit2->reformat();
    return printed;
}

void Tfm_EditSub::Preview()
{
    loadPrintCopy(*SRichViewEdit2);
    PagePrinter::preview(*SRichViewEdit2, this);
    SRichViewEdit2->reformat();
}

// Needs the line to be in place, so it refuses to run outside ContinueLineMode. PrintingContinued
// is cleared again on the way out, also when the dialog is cancelled.
bool Tfm_EditSub::PrintContinued()
{
    if (!ContinueLineMode) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请调整续打线！"));
        return false;
    }
    bool printed = false;
    PrintingContinued = true;
    loadPrintCopy(*SRichViewEdit3);
    // The document's first item; the empty paragraph a table cannot stand before is none.
    for (DocumentItem item : SRichViewEdit3->document()->items(EditorArea::Body)) {
        if (item.isText() && item.text().isEmpty() && !item.isEmptyItem())
            continue;
        if (item.isTable())
            item.setTableBorders(0, 0);
        break;
    }
    // Removing the borders changes the layout, so pages must be counted after this.
    SRichViewEdit3->reformat();
    const int pages = SRichViewEdit3->pageCount();
    const int linePage = SRichViewEdit1->currentPage();
    const RecordPrintDialog::Choice choice =
        RecordPrintDialog::ask(this, printer(), 0, pages, linePage, pages, RecordPrintDialog::Range::PageNumbers);
    if (choice.accepted) {
        int from = 1, to = pages;
        if (choice.range == RecordPrintDialog::Range::Selection) {
            from = to = SRichViewEdit1->currentPage();
        } else if (choice.range == RecordPrintDialog::Range::PageNumbers) {
            from = choice.from;
            // The last page is never before the first: 5 to 3 prints page 5 alone.
            to = qMax(choice.from, choice.to);
        }
        // The copy's leading table lost its borders, which moves the text up a little: the line
        // follows the text it was placed at.
        double lineY = ContinueLineY;
        // A negative position means there is no text to follow, and the line stays where it was.
        // Otherwise it shifts by the caret's difference: a caret recorded at 100 and now at 95
        // moves a line at 300 to 295. The position is capped to stay inside the copy.
        if (ContinueLinePosition >= 0) {
            QTextCursor at(SRichViewEdit3->document()->area(EditorArea::Body));
            at.setPosition(
                qMin(ContinueLinePosition, SRichViewEdit3->document()->area(EditorArea::Body)->characterCount() - 1));
            SRichViewEdit3->setTextCursor(at);
            lineY += SRichViewEdit3->caretPageY() - ContinueLineCaretY;
        }
        const double bottom = PageSetup::mmToPixels(SRichViewEdit1->document()->pageSetup().bottomMm);
        // Only a page range that starts on the line's page is cut at the line; other choices print
        // that page whole.
        const bool blankLinePage = choice.range == RecordPrintDialog::Range::PageNumbers && from == linePage;
        SRichViewEdit3->setPrintClip([blankLinePage, linePage, lineY, bottom](int pageNo, const QRectF &rect) {
            QPainterPath path;
            // The clip runs from just above the line to the bottom margin. With a page height of
            // 1000, a margin of 80 and the line at 301, it starts at 300, is 620 high and ends at
            // 920.
            if (blankLinePage && pageNo == linePage)
                path.addRect(
                    QRectF(rect.left(), rect.top() + lineY - 1, rect.width(), rect.height() - bottom - (lineY - 1)));
            else
                path.addRect(rect);
            return path;
        });
        // With the flag off, paintContinuation labels the line's page like the others and leaves
        // ContinueLineMode on.
        if (!blankLinePage)
            PrintingContinued = false;
        PagePrinter::preparePrinter(*SRichViewEdit3, printer());
        printed = PagePrinter::print(*SRichViewEdit3, printer(), from, to);
        if (!printed)
            CEmrError::ShowError(kError, QStringLiteral("请安装打印机！"));
        // Dropped at once, so that the clip does not affect later output from this editor.
        SRichViewEdit3->setPrintClip({});
    }
    SRichViewEdit3->reformat();
    PrintingContinued = false;
    return printed;
}
