/*
 * Settles the discharge time of an admission from the HIS, the user or both. QueryHisDischarge
 * opens the configured interface, asks for the admission with three bound conditions and turns the
 * outcome into a HisDischarge value, showing the message itself on failure. ChooseDischargeTime
 * receives that question and the time dialog as callbacks, so it holds just the decision which
 * answer counts and when the user is asked.
 */
#include "patients/his/hisdischarge.h"

#include "core/access/cemrerror.h"
#include "core/db/tquery.h"
#include "patients/his/hispatientinterface.h"
#include "platform/messageservice.h"

#include <QDateTime>

namespace {

void showFailure(const QString &text)
{
    MessageService::ask({QStringLiteral("提示"), text, MessageIcon::Critical, {MessageButton::Ok}});
}

}

HisDischarge QueryHisDischarge(TDataBase &emr, const QString &zhuYuanNo, const QString &ruYuanCount,
                               QDateTime *when)
{
    HisPatientInterface link(emr);
    QString error;
    QString state;
    QString number;
    QString count;
    // The order is fixed: ReadKind reads from the database OpenInterface connected, OpenHis uses
    // the connection values ReadKind stored, and Expression searches by the interface number it
    // read. The chain stops at the first failure, so error holds that step's text.
    if (!link.OpenInterface(&error) || !link.ReadKind(QStringLiteral("BRXX"), &error) || !link.OpenHis(&error)
        || !link.Expression(QStringLiteral("PEOPLEEMRSTATE"), &state, &error)
        || !link.Expression(QStringLiteral("ZHUYUANNO"), &number, &error)
        || !link.Expression(QStringLiteral("RUYUANCOUNT"), &count, &error)) {
        showFailure(error);
        return HisDischarge::Failed;
    }
    const SqlStatement conditions{state + QStringLiteral(" = :state and ") + number + QStringLiteral(" = :zyh and ")
                                      + count + QStringLiteral(" = :count"),
                                  {{QStringLiteral(":state"), QStringLiteral("出院")},
                                   {QStringLiteral(":zyh"), zhuYuanNo},
                                   {QStringLiteral(":count"), ruYuanCount}}};
    const SqlStatement statement = link.Query(conditions);
    TQuery query;
    link.His().ExecSqlQuiet(query, statement.text, statement.params);
    if (query.Failed()) {
        showFailure(query.ErrorText());
        return HisDischarge::Failed;
    }
    if (query.IsEmpty())
        return HisDischarge::NotDischarged;
    *when = query.AsDateTime(QStringLiteral("CHUYUANDATE"));
    if (!when->isValid()) {
        showFailure(QStringLiteral("收费系统里面的出院日期不正确"));
        return HisDischarge::Failed;
    }
    return HisDischarge::Discharged;
}

bool ChooseDischargeTime(TDataBase &emr, int conKind, const std::function<HisDischarge(QDateTime *)> &query,
                         const std::function<bool(QDateTime *)> &askTime, QDateTime *when)
{
    if (conKind == 2 || !HisPatientInterface::HasJkRow(emr))
        return askTime(when);
    QDateTime his;
    switch (query(&his)) {
    case HisDischarge::Failed:
        return false;
    case HisDischarge::NotDischarged:
        if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("收费系统里面还没有办理出院，是否继续办理出院?")))
            return false;
        return askTime(when);
    case HisDischarge::Discharged:
        break;
    }
    // Cuts the time to whole seconds: 10:15:30.250 becomes 10:15:30.
    his.setTime(QTime(his.time().hour(), his.time().minute(), his.time().second()));
    // A discharge dated today is taken without a question. For another date the user may open the
    // time dialog; declining keeps the HIS time.
    if (his.date() == QDate::currentDate()) {
        *when = his;
        return true;
    }
    const QString text = QStringLiteral("收费系统里面的出院日期为'") + his.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral("'，是否更改?");
    if (CEmrError::Confirm(QStringLiteral("提示"), text))
        return askTime(when);
    *when = his;
    return true;
}
