/*
 * Builds the option panel and handles traced changes, in which altered text stays visible in a
 * marked style. TraceEdit lets MarkTracedChange mark the text and then writes a trail row, while
 * styleConversion supplies the red style the painter recognises. The trace hints are looked up in
 * the same database.
 */
#include "editor/nursing/Frm_edt_bl.h"

#include "editor/record/oldtracepainter.h"
#include "editor/record/optionpanel.h"
#include "editor/record/recordsql.h"
#include "editor/record/tracedchange.h"

#include "document/elementcommands.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QDateTime>

namespace {

constexpr int kTraceConversion = 119;
const QString kOldTrace = QStringLiteral("OLDTRACE");

} // namespace

void Tfm_Edt_Bl::buildOptionPanel()
{
    // The editor, m_doc and m_elements must exist already, as the panel takes references to them.
    OptionPanel::Look look;
    look.leastSize = QSize(276, 233);
    look.checkPage = QStringLiteral("Mut_page");
    look.singlePage = QStringLiteral("Sing_page");
    look.compact = true;
    look.movable = true;
    ShowSelTab = new OptionPanel(this, *SRichViewEdit1, *m_doc, *m_elements, look);

    SRichViewEdit1->setTextRunPainter(OldTracePainter(SRichViewEdit1));
    SRichViewEdit1->setItemHintHandler(
        [db = m_context.database](const QString &hint) { return RecordSql::TraceHint(db, hint); });
}

// Maps a style number to the one that replaces it. An invalid style or an unknown code comes back
// unchanged. A traced style is reused when one matches, so tracing the same style twice adds one
// table entry, and tracing an already traced style adds none.
int Tfm_Edt_Bl::styleConversion(int styleNo, int code)
{
    StyleTable *styles = SRichViewEdit1->document()->styles();
    if (!styles->isValidTextStyle(styleNo))
        return styleNo;
    if (code == CEmr::JustifyConversion)
        return CEmr::WidenedStyle(*styles, styleNo);
    if (code != kTraceConversion)
        return styleNo;
    TextStyle style = styles->textStyle(styleNo);
    style.color = Qt::red;
    style.name = kOldTrace;
    style.standard = false;
    // An equal style must also bear the name: the struck-out painter goes by it.
    for (int i = 0; i < styles->textStyleCount(); ++i) {
        const TextStyle &existing = styles->textStyle(i);
        if (existing.sameLook(style) && existing.name == style.name)
            return i;
    }
    return styles->appendTextStyle(style);
}

void Tfm_Edt_Bl::TraceEdit()
{
    // The active area's cursor is the edited cell's when the caret is in a table.
    const QString id = MarkTracedChange(SRichViewEdit1, this, QStringLiteral("OK"), QStringLiteral("Cancel"));
    if (id.isEmpty() || !m_context.database)
        return;
    NursingRecordSql::Trace trace;
    trace.id = id;
    trace.userName = m_context.User().name;
    trace.userCard = m_context.User().workNumber;
    // The admission is the record's own, so the row stays with it even if another patient has
    // since been selected.
    trace.zyh = m_admission.zyh;
    trace.ruyuancount = m_admission.ruyuancount;
    trace.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    trace.recordNo = Saved ? RecordNo : QString();
    trace.kind = RecordKind;
    // Only a row that was really written is remembered for numbering.
    if (NursingRecordSql::AppendTrace(m_context.database, trace) && !Saved)
        m_unnumberedTraces << id;
}
