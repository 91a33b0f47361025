/*
 * Opens the delegation form only if the signed-in doctor has a patient in hospital. A failed
 * lookup returns without a message of its own, an empty one gives a notice.
 */
#include "doctordesk/delegation/opendelegation.h"

#include "doctordesk/delegation/Frm_AccForm.h"
#include "doctordesk/delegation/delegationstore.h"

#include "core/datamodule/tdmod.h"
#include "platform/messageservice.h"

void ShowDelegation(QWidget *)
{
    QList<DelegationStore::Admission> admissions;
    if (!DelegationStore::InHospital(*DMod->DataBase, DMod->Person->GZKH, &admissions))
        return;
    if (admissions.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("对不起你暂时没有病人在院"));
        return;
    }
    TAccForm form(nullptr);
    form.exec();
}
