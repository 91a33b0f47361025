#include "doctordesk/delegation/opendelegation.h"

#include "doctordesk/delegation/Frm_AccForm.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

void ShowDelegation(QWidget *)
{
    TQuery query;
    const int rows = DMod->DataBase->ExecSql(
        query,
        QStringLiteral("select ZhuYuanNo from EMR_DOC_EMR_INFO where ZhuZhiYiShengUid = :card"
                       " and PeopleEmrState = :state"),
        {{QStringLiteral(":card"), DMod->Person->GZKH}, {QStringLiteral(":state"), QStringLiteral("在院")}});
    if (query.Failed())
        return;
    if (rows == 0) {
        MessageService::inform(QString(), QStringLiteral("对不起你暂时没有病人在院"));
        return;
    }
    TAccForm form(nullptr);
    form.exec();
}
