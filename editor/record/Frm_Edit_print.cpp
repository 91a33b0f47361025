/*
 * Decides who may print a record, starts the print and keeps a count of prints per user and
 * record. Both print commands follow the same path: the right is checked, the page prints, and the
 * count goes up only if the page reports success. The continued print also depends on the line
 * mode, which the page itself may end while printing, so the menu text and the read-only state are
 * set again afterwards.
 */
#include "editor/record/Frm_Edit.h"

#include "editor/record/Frm_EditSub.h"
#include "editor/record/recordsql.h"

#include "core/access/cemrerror.h"
#include "core/access/rights.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QDateTime>

// Tries the widest right last. The patient's own doctor may always print; a user of the patient's
// department needs the department right, and anyone else the hospital-wide one. Without a database
// the answer is no.
bool Tfm_Edit::mayPrint(const TTabInfo *tab)
{
    if (!m_context.database)
        return false;
    QString doctor, department;
    RecordSql::PatientDoctorAndDepartment(m_context.database, tab->ZhuYuanNo, tab->RuYuanCount, &doctor, &department);
    const QString card = m_context.User().workNumber;
    if (card == doctor)
        return true;
    if (m_context.User().deptNo == department && CheckPower(card, QStringLiteral("病历打印管理权限")))
        return true;
    return CheckPower(card, QStringLiteral("全院病历打印管理权限"));
}

// Keeps one count per user and record, raising an existing row or adding one that starts at 1.
void Tfm_Edit::countPrint(const TTabInfo *tab)
{
    TDataBase *db = m_context.database;
    if (!db)
        return;
    const QString user = m_context.User().name;
    // A stored record is counted by its number, a new one by its name until it is stored.
    const bool stored = tab->IsNewRecord == 0;
    SqlParams key{{QStringLiteral(":user"), user}};
    QString where;
    if (stored) {
        where = QStringLiteral("PrintBlNo = :no and PrintRy = :user");
        key << SqlParam{QStringLiteral(":no"), tab->DocNo.toInt()};
    } else {
        where = QStringLiteral("PrintBlNo is null and PrintBlName = :name and PrintRy = :user");
        key << SqlParam{QStringLiteral(":name"), tab->RecordName};
    }
    TQuery query;
    const int rows = db->ExecSql(
        query, QStringLiteral("select PrintID, PrintCount from EMR_PrintHistory where ") + where + " order by PrintID",
        key);
    // A failed query must stop here, or it could be taken for "no rows" and add a second row for
    // the same record.
    if (query.Failed())
        return;
    const QVariant now = db->DateTimeValue(QDateTime::currentDateTime());
    // For a new record this is a null integer, so the inserted row is one that the "PrintBlNo is
    // null" condition finds on the next print.
    const QVariant number = stored ? QVariant(tab->DocNo.toInt()) : QVariant(QMetaType(QMetaType::Int));
    if (rows == 0) {
        SerialCodes::Insert(*db, QStringLiteral("EMR_PrintHistory"), QStringLiteral("PrintID"), 6, false,
                            QStringLiteral("insert into EMR_PrintHistory (PrintID, PrintRy, PrintBlName, "
                                           "PrintTime, PrintCount, PrintBlNo) values (:serial, :user, :name, "
                                           ":time, '1', :no)"),
                            {{QStringLiteral(":user"), user},
                             {QStringLiteral(":name"), tab->RecordName},
                             {QStringLiteral(":time"), now},
                             {QStringLiteral(":no"), number}});
        return;
    }
    bool ok = false;
    // The count is handled as text: "3" is read as 3 and written back as "4". Text that is not a
    // number is reported and the row stays as it is.
    const int count = query.AsString(QStringLiteral("PrintCount")).trimmed().toInt(&ok);
    if (!ok) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("'")
                                                           + query.AsString(QStringLiteral("PrintCount"))
                                                           + QStringLiteral("' 不是有效的整数"));
        return;
    }
    RecordSql::Exec(m_context.database, QStringLiteral("update EMR_PrintHistory set PrintTime = :time, PrintCount = :count, "
                                   "PrintBlName = :name where PrintID = :id"),
                    {{QStringLiteral(":time"), now},
                     {QStringLiteral(":count"), QString::number(count + 1)},
                     {QStringLiteral(":name"), tab->RecordName},
                     {QStringLiteral(":id"), query.AsString(QStringLiteral("PrintID"))}});
}

// A refused right ends the command silently, without printing or counting.
void Tfm_Edit::PrintCurrent()
{
    TTabInfo *tab = CurrentTab();
    if (!tab || !mayPrint(tab))
        return;
    if (tab->Page->Print())
        countPrint(tab);
}

// The page is read-only while the line is placed; leaving the mode gives back the tab's own
// Editable state. The menu text names what the next click will do.
void Tfm_Edit::ToggleContinueLine()
{
    TTabInfo *tab = CurrentTab();
    if (!tab)
        return;
    Tfm_EditSub *page = tab->Page;
    page->ContinueLineMode = !page->ContinueLineMode;
    if (page->ContinueLineMode) {
        page->SetReadOnly(true);
        N43->setText(QStringLiteral("返回编辑"));
    } else {
        page->SetReadOnly(!tab->Editable);
        N43->setText(QStringLiteral("调整续打线"));
    }
    page->Editor()->viewport()->update();
}

void Tfm_Edit::PrintContinued()
{
    TTabInfo *tab = CurrentTab();
    if (!tab || !mayPrint(tab))
        return;
    Tfm_EditSub *page = tab->Page;
    if (page->PrintContinued())
        countPrint(tab);
    // Runs whether or not anything was printed. If the line's page was printed from the line down,
    // the mode is now off, so the entry offers placing the line again and the page returns to its
    // normal state; after a cancelled dialog the mode is still on.
    N43->setText(page->ContinueLineMode ? QStringLiteral("返回编辑") : QStringLiteral("调整续打线"));
    if (!page->ContinueLineMode)
        page->SetReadOnly(!tab->Editable);
}
