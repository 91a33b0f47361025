/*
 * Makes the page's own patient the document's patient and ensures that the working groups are that
 * patient's, or a newly built set when none are stored.
 */
#include "doctordesk/panels/pagepatientgroups.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/tdoc.h"
#include "editor/record/Frm_EditSub.h"

void LoadPagePatientGroups(Tfm_EditSub &page)
{
    TDoc &doc = page.Doc();
    doc.SetPatient(page.PatientNo, page.PatientCount);
    // Stays false without a database too, so the working document is then built anew as well.
    bool stored = false;
    if (DMod && DMod->DataBase) {
        TQuery query;
        stored = DMod->DataBase->ExecSql(query,
                                         QStringLiteral("select ZhuYuanNo from EMR_DataGroupInfo "
                                                        "where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                                         {{QStringLiteral(":zyh"), page.PatientNo},
                                          {QStringLiteral(":count"), page.PatientCount.toInt()}})
                 > 0;
    }
    // SetPatient loaded the stored groups; without a row it left the working document as it was.
    if (!stored)
        doc.BuildDataGroupXml();
}
