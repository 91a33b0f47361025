/*
 * Runs the two prints. The continuation print uses the visible editor with a clip that cuts the
 * line's page, while the full print normally goes through the hidden copy, so its changes for
 * paper do not touch the document being edited.
 */
#include "editor/nursingprint/nursingprinting.h"

#include "core/access/cemrerror.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"

#include <QPainterPath>

namespace {

// The visible editor prints with the line's page cut to what lies below the line for as long as
// a continuation print runs.
class ContinuationState {
public:
    ContinuationState(PageEditor &editor, bool &printing, std::function<QPainterPath(int, const QRectF &)> clip)
        : m_editor(editor), m_printing(printing)
    {
        m_printing = true;
        m_editor.setPrintClip(std::move(clip));
    }
    // Runs on every way out of the block, so neither the clip nor the flag outlives the print.
    ~ContinuationState()
    {
        m_editor.setPrintClip({});
        m_printing = false;
    }

private:
    PageEditor &m_editor;
    bool &m_printing;
};

}

void NursingPrinting::N42Click()
{
    if (!m_line.IsAdjusting()) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请调整续打线！"));
        return;
    }
    // Kept in a member because the paint hook compares each printed page with it.
    m_linePage = m_editor.currentPage();
    const double bottomMargin = PageSetup::mmToPixels(m_editor.document()->pageSetup().bottomMm);
    const int linePage = m_linePage;
    // A copy, so the clip keeps its position whatever happens to the member while printing.
    const ContinuationLine line = m_line;
    {
        const ContinuationState state(m_editor, m_continuationPrinting,
                                      [line, linePage, bottomMargin](int pageNo, const QRectF &rect) {
                                          QPainterPath path;
                                          // With the line on page 3, page 3 is cut and page 4
                                          // keeps its full rectangle.
                                          if (pageNo == linePage)
                                              return line.PrintedPart(rect, bottomMargin);
                                          path.addRect(rect);
                                          return path;
                                      });
        repaint();
        CEmr emr(m_context);
        emr.PrintFrom(m_editor, m_printer, true, linePage);
    }
    repaint();
}

void NursingPrinting::N28Click()
{
    // Without a discharge test there is no question, and for a discharged patient a refusal prints
    // nothing.
    if (m_dischargeTest && m_dischargeTest()
        && !CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("病人已归档，是否打印?")))
        return;
    CEmr emr(m_context);
    if (!m_pageNumberStyles) {
        emr.Print(m_editor, m_printer, true);
        return;
    }
    QString error;
    // Saving and reloading gives the copy a document of its own, including unsaved edits; a failed
    // load ends here before anything is printed.
    if (!DocumentStream::load(*m_copy->document(), DocumentStream::save(*m_editor.document()), &error)) {
        CEmrError::ShowError(QStringLiteral("错误："), error);
        return;
    }
    m_copy->reformat();
    // Works on the copy's styles, so the visible editor keeps its background colours.
    emr.HideStyleBackColors(*m_copy, *m_copy->document()->styles());
    PagePrinter::preparePrinter(*m_copy, m_copyPrinter);
    emr.Print(*m_copy, m_copyPrinter, true);
    m_copy->reformat();
}
