/*
 * Handles page set-up, default margins and printing for the page editor. Page set-up fills a
 * choice from the current page, lets the installed dialog change it, and applies the result to a
 * copy that is then handed to the document. Both print methods settle a page range and copy count
 * and pass them to printPages, which hides back colours for the length of the job where the
 * profile asks for it. The range last accepted in a print dialog is kept through the document
 * context.
 */
#include "document/services/cemr.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "document/documentdialogs.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/pageruler.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <cmath>

namespace {

void refreshRulers(PageRuler *horizontal, PageRuler *vertical)
{
    if (horizontal)
        horizontal->refresh();
    if (vertical)
        vertical->refresh();
}

// The inverse of listPapers, so the two must keep the same order: A4 is 1 here and listPapers[1]
// there. Papers outside the list, Kai16 and Custom among them, give -1.
int listIndexOf(PageSetup::Paper paper)
{
    switch (paper) {
    case PageSetup::Paper::A3: return 0;
    case PageSetup::Paper::A4: return 1;
    case PageSetup::Paper::A5: return 2;
    case PageSetup::Paper::B3: return 3;
    case PageSetup::Paper::B4: return 4;
    case PageSetup::Paper::B5: return 5;
    default: return -1;
    }
}

const PageSetup::Paper listPapers[] = {PageSetup::Paper::A3, PageSetup::Paper::A4, PageSetup::Paper::A5,
                                       PageSetup::Paper::B3, PageSetup::Paper::B4, PageSetup::Paper::B5};

// The built-in paper whose size the page has as it lies, else Custom.
PageSetup::Paper paperOfSize(double width, double height)
{
    // Either way round matches, so 210 by 297 and 297 by 210 are both A4. The comparison is exact,
    // which works because the caller passes whole millimetres.
    for (PageSetup::Paper paper : {PageSetup::Paper::A3, PageSetup::Paper::A4, PageSetup::Paper::A5,
                                   PageSetup::Paper::B3, PageSetup::Paper::B4, PageSetup::Paper::B5,
                                   PageSetup::Paper::Kai16}) {
        const QSizeF size = PageSetup::paperSizeMm(paper);
        if ((size.width() == width && size.height() == height) || (size.width() == height && size.height() == width))
            return paper;
    }
    return PageSetup::Paper::Custom;
}

// Gives -1 when the template number is not an integer, there is no database, no row is found or
// the column is null.
int storedCustomSize(TDataBase *db, const QString &templateNo)
{
    bool isNumber = false;
    const int gsbh = templateNo.trimmed().toInt(&isNumber);
    if (!isNumber || !db)
        return -1;
    TQuery query;
    if (db->ExecSql(query, QStringLiteral("select CustPageNo from Emr_BlGSNew where GSBH = :gsbh"),
                    {{QStringLiteral(":gsbh"), gsbh}}) == 0 || query.IsNull(QStringLiteral("CustPageNo")))
        return -1;
    return query.AsInteger(QStringLiteral("CustPageNo"));
}

void storeCustomSize(TDataBase *db, const QString &templateNo, int id)
{
    bool isNumber = false;
    const int gsbh = templateNo.trimmed().toInt(&isNumber);
    if (!isNumber || !db)
        return;
    TQuery query;
    db->ExecSql(query, QStringLiteral("update Emr_BlGSNew set CustPageNo = :id where GSBH = :gsbh"),
                {{QStringLiteral(":id"), id}, {QStringLiteral(":gsbh"), gsbh}}, false);
}

// The outputs are written only on success, so the caller's values stand when false is returned.
bool customSizeOf(TDataBase *db, int id, int *w, int *h)
{
    if (!db)
        return false;
    TQuery query;
    if (db->ExecSql(query, QStringLiteral("select W, H from EMR_CustPageSet where id = :id"), {{QStringLiteral(":id"), id}}) == 0)
        return false;
    *w = query.AsInteger(QStringLiteral("W"));
    *h = query.AsInteger(QStringLiteral("H"));
    return true;
}

// The paper of the page set-up dialog's list, for the programs that take the paper from it.
void applyListedPaper(TDataBase *db, PageSetup &setup, const DocumentDialogs::PageChoice &choice,
                      const QString &templateNo)
{
    // Indices 0 to 5 are the listed papers and 6 is the fixed custom size; any other index falls
    // through to the stored size named by customId.
    const int index = choice.paperIndex;
    if (index >= 0 && index < 6) {
        if (setup.paper != listPapers[index])
            setup.setPaper(listPapers[index]);
        return;
    }
    if (index == 6) {
        // A page that is already Custom keeps its own size; 184 by 260 is set only when coming
        // from another paper.
        if (setup.paper != PageSetup::Paper::Custom)
            setup.setCustomSize(184, 260);
        return;
    }
    const int id = choice.customId;
    int w = 0;
    int h = 0;
    // An id without a stored size leaves both the page and the template's record as they were.
    if (!customSizeOf(db, id, &w, &h))
        return;
    setup.setCustomSize(w, h);
    // Recorded so that storedCustomSize can preselect this size the next time the dialog opens for
    // the template.
    if (!templateNo.isEmpty())
        storeCustomSize(db, templateNo, id);
}

// The page editor's document printed with its text styles' back colours hidden where the program
// prints so.
class BackColorsHidden {
public:
    BackColorsHidden(CEmr &emr, PageEditor &editor) : m_emr(emr), m_editor(editor)
    {
        // The flag is read once and kept, so the destructor restores exactly when the constructor
        // has hidden.
        m_active = emr.Context().Profile().pagePrinting.printHidesBackColors;
        if (m_active)
            m_emr.HideStyleBackColors(m_editor, *m_editor.document()->styles());
    }
    ~BackColorsHidden()
    {
        if (m_active)
            m_emr.RestoreStyleBackColors(m_editor);
    }

private:
    CEmr &m_emr;
    PageEditor &m_editor;
    bool m_active = false;
};

void printPages(CEmr &emr, PageEditor &editor, QPrinter &printer, int from, int to, int copies)
{
    // This must stay a named local: an unnamed temporary would be destroyed at the end of the
    // statement and bring the colours back before printing starts.
    const BackColorsHidden hidden(emr, editor);
    if (!PagePrinter::print(editor, printer, from, to, copies))
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请安装打印机！"));
}

// The kept range is an int reached through a pointer in the context. Without that pointer the
// dialog starts at all pages, and keepRange stores nothing.
QAbstractPrintDialog::PrintRange keptRange(const DocumentContext &context)
{
    return context.printRange ? QAbstractPrintDialog::PrintRange(*context.printRange) : QAbstractPrintDialog::AllPages;
}

void keepRange(const DocumentContext &context, QPrinter &printer)
{
    if (context.printRange)
        *context.printRange = int(printer.printRange());
}

void prepareDialog(QPrintDialog &dialog)
{
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // setOptions replaces the whole set, so options not named here, such as PrintCurrentPage, are
    // off.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile);
}

}

QString CEmr::MarginText(double mm)
{
    // Rounds to two decimals, halves upwards: 25.404 becomes 2540.9 before floor, then 2540, and
    // shows as 25.4. Fifteen significant digits hide the binary noise of the multiplication, and
    // 'g' drops trailing zeros.
    return QString::number(std::floor(mm * 100 + 0.5) * 0.01, 'g', 15);
}

void CEmr::SetDefaultMargins(PageEditor &editor, PageRuler *horizontal, PageRuler *vertical)
{
    ::PageSetup setup = editor.document()->pageSetup();
    setup.leftMm = 15;
    setup.topMm = 20;
    setup.rightMm = 15;
    setup.bottomMm = 20;
    editor.document()->setPageSetup(setup);
    // The layout is redone with the new margins before the rulers are refreshed.
    editor.reformat();
    refreshRulers(horizontal, vertical);
}

void CEmr::PageSetup(PageEditor &editor, PageRuler *horizontal, PageRuler *vertical, const QString &templateNo)
{
    const auto &pageSetup = DocumentDialogs::installed().pageSetup;
    if (!pageSetup)
        return;
    // Painting stays off until the last line of the method, so a return added in between would
    // leave the editor without updates.
    editor.setUpdatesEnabled(false);
    // The leading :: is needed because inside CEmr the plain name PageSetup finds this method, not
    // the type.
    const ::PageSetup page = editor.document()->pageSetup();
    DocumentDialogs::PageChoice choice;
    choice.left = MarginText(page.leftMm);
    choice.right = MarginText(page.rightMm);
    choice.top = MarginText(page.topMm);
    choice.bottom = MarginText(page.bottomMm);
    choice.orientation = page.orientation == ::PageSetup::Orientation::Portrait ? 0 : 1;
    // The size boxes start with the page's own size, so that OK alone keeps it.
    choice.width = QString::number(qRound(page.widthMm));
    choice.height = QString::number(qRound(page.heightMm));
    choice.paperIndex = listIndexOf(page.paper);
    // Kai16 also has index -1, hence the separate test for Custom before a stored size is looked
    // up.
    if (choice.paperIndex < 0 && page.paper == ::PageSetup::Paper::Custom && !templateNo.isEmpty())
        choice.customId = storedCustomSize(db(), templateNo);

    // The choice carries values both ways: filled above, changed by the dialog, read below. A
    // false result leaves the page untouched.
    if (pageSetup(m_context, choice)) {
        refreshRulers(horizontal, vertical);
        ::PageSetup setup = page;
        // Margins become whole millimetres, halves upwards: "25.4" gives 25 and "25.5" gives 26.
        setup.leftMm = std::floor(choice.left.trimmed().toDouble() + 0.5);
        setup.rightMm = std::floor(choice.right.trimmed().toDouble() + 0.5);
        setup.topMm = std::floor(choice.top.trimmed().toDouble() + 0.5);
        setup.bottomMm = std::floor(choice.bottom.trimmed().toDouble() + 0.5);
        const auto orientation = choice.orientation != 0 ? ::PageSetup::Orientation::Landscape
                                                         : ::PageSetup::Orientation::Portrait;
        // With setupSetsPaper the list decides the paper and the width and height boxes are not
        // read; otherwise the boxes decide and the paper is worked out from them.
        if (m_context.Profile().pagePrinting.setupSetsPaper) {
            if (orientation != setup.orientation)
                setup.setOrientation(orientation);
            applyListedPaper(db(), setup, choice, templateNo);
        } else {
            setup.orientation = orientation;
            setup.widthMm = choice.width.trimmed().toInt();
            setup.heightMm = choice.height.trimmed().toInt();
            setup.paper = paperOfSize(setup.widthMm, setup.heightMm);
        }
        QString error;
        // The document sees the changed copy only here. If it refuses, its reason is shown and the
        // layout is not redone.
        if (editor.document()->setPageSetup(setup, &error))
            editor.reformat();
        else
            CEmrError::ShowError(QStringLiteral("错误："), error);
        refreshRulers(horizontal, vertical);
    }
    editor.setUpdatesEnabled(true);
}

void CEmr::Print(PageEditor &editor, QPrinter &printer, bool showDialog)
{
    const int pages = editor.pageCount();
    // Without a dialog the whole document is printed once, and the kept range is neither read nor
    // changed.
    if (!showDialog) {
        printPages(*this, editor, printer, 1, pages, 1);
        return;
    }
    printer.setPrintRange(QPrinter::PrintRange(keptRange(m_context)));
    QPrintDialog dialog(&printer, &editor);
    prepareDialog(dialog);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    dialog.setPrintRange(keptRange(m_context));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached only after acceptance, so a cancelled dialog does not alter the kept range.
    keepRange(m_context, printer);
    printer.setDocName(QString());
    const int copies = qMax(1, printer.copyCount());
    switch (printer.printRange()) {
    // Both choices print just the page the editor is on; selected text plays no part.
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        printPages(*this, editor, printer, editor.currentPage(), editor.currentPage(), copies);
        break;
    case QPrinter::PageRange:
        printPages(*this, editor, printer, printer.fromPage(), printer.toPage(), copies);
        break;
    case QPrinter::AllPages:
        printPages(*this, editor, printer, 1, pages, copies);
        break;
    }
}

void CEmr::PrintFrom(PageEditor &editor, QPrinter &printer, bool showDialog, int firstPage)
{
    const int pages = editor.pageCount();
    if (!showDialog) {
        printPages(*this, editor, printer, 1, pages, 1);
        return;
    }
    printer.setPrintRange(QPrinter::PageRange);
    QPrintDialog dialog(&printer, &editor);
    prepareDialog(dialog);
    dialog.setMinMax(1, pages);
    // The start is clamped to the document: with 12 pages, a firstPage of 15 gives 12 and 0 gives
    // 1.
    dialog.setFromTo(qBound(1, firstPage, pages), pages);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    printer.setCopyCount(1);
    // One copy is printed whatever the box says.
    if (auto *copies = dialog.findChild<QSpinBox *>(QStringLiteral("copies")))
        copies->setEnabled(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Print shares this value, so its next dialog opens with the range chosen here, while this
    // method itself starts at a page range each time.
    keepRange(m_context, printer);
    switch (printer.printRange()) {
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        printPages(*this, editor, printer, editor.currentPage(), editor.currentPage(), 1);
        break;
    case QPrinter::PageRange:
        printPages(*this, editor, printer, printer.fromPage(), printer.toPage(), 1);
        break;
    case QPrinter::AllPages:
        printPages(*this, editor, printer, 1, pages, 1);
        break;
    }
}
