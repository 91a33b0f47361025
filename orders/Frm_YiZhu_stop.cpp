/*
 * A double-click on a sheet row cancels or stops the order it shows. askStopState turns the click
 * into a state code, storeState writes that code to the order table, and after a successful write
 * the loaded order and the grid follow. Both sheets take the same path and differ in the list, the
 * table and the grid. Since the database goes first, a failed update leaves the loaded order as it
 * was.
 */
#include "orders/Frm_YiZhu.h"

#include "orders/Frm_yzcl.h"
#include "orders/ordergrid.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QRadioButton>

void Tfm_YiZhu::AdvStringGrid1DblClickCell(int row, int)
{
    // Row 0 has no order behind it: the lists are indexed by row - 1, so grid row 1 is
    // LongTermLoaded[0].
    if (!Dictionaries || row == 0)
        return;
    const QString state = askStopState(row, Dictionaries->LongTermLoaded.size());
    if (state.isEmpty())
        return;
    TCzDate &order = Dictionaries->LongTermLoaded[row - 1];
    if (!storeState(true, order.HH, state))
        return;
    order.ZT = state;
    order.TZYS = m_userName;
    AdvStringGrid1->viewport()->update();
}

void Tfm_YiZhu::AdvStringGrid2DblClickCell(int row, int)
{
    if (!Dictionaries || row == 0)
        return;
    const QString state = askStopState(row, Dictionaries->TemporaryLoaded.size());
    if (state.isEmpty())
        return;
    LzDate &order = Dictionaries->TemporaryLoaded[row - 1];
    if (!storeState(false, order.HH, state))
        return;
    order.ZT = state;
    order.TZYS = m_userName;
    AdvStringGrid2->viewport()->update();
}

QString Tfm_YiZhu::askStopState(int row, int loadedLines)
{
    // With 3 loaded lines, rows 1 to 3 pass; row 4 gives 3 >= 3 and is refused, which keeps the
    // callers' index in range.
    if (row - 1 >= loadedLines) {
        MessageService::inform(QString(), QStringLiteral("该医嘱未生效，请先存盘"));
        return QString();
    }
    Tfm_yzcl dialog(this);
    dialog.exec();
    if (!dialog.Confirmed)
        return QString();
    return dialog.RadioButton1->isChecked() ? QStringLiteral("C") : QStringLiteral("T");
}

// The state, the server's time and the doctor go to the line at once on both sheets.
bool Tfm_YiZhu::storeState(bool longTerm, int hh, const QString &state)
{
    TQuery query;
    // LOGNO is a text column in both order tables, so the admission count is bound as a string.
    m_his.ExecSql(query,
                  QStringLiteral("update %1 set ZT = :zt, TZSJ = %2, TZYS = :tzys where HH = :hh and ZYH = :zyh "
                                 "and LOGNO = :logno")
                      .arg(longTerm ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD"), m_his.LocalTimeNow()),
                  {{QStringLiteral(":zt"), state},
                   {QStringLiteral(":tzys"), m_userName},
                   {QStringLiteral(":hh"), hh},
                   {QStringLiteral(":zyh"), InpatientNo},
                   {QStringLiteral(":logno"), QString::number(AdmissionCount)}},
                  false);
    if (!query.Failed())
        return true;
    if (query.FailedStage() == TQuery::Stage::Execute)
        MessageService::inform(QString(), query.ErrorText());
    return false;
}
