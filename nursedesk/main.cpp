#include "editor/dialogs/Frm_ICD10.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "patients/patientlistpage.h"
#include "templates/subtemplates/Frm_submbxj.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    Tfm_MiBao::Install(services);
    services.commands.append({QStringLiteral("btn_yplist"), QStringLiteral("药品资料库"),
                              [](QWidget *window) { Tfm_YaoPinList(window).exec(); }});
    services.commands.append({QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"),
                              [](QWidget *window) { Tfm_ICD10(window).exec(); }});
    services.commands.append({QStringLiteral("btn_zlgf"), QStringLiteral("常见疾病诊疗规划"),
                              [](QWidget *window) { Tfm_zlgf(window).exec(); }});
    ProgramParts::AddGroupEditing(services);
    services.pages.append({QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage});
    services.commands.append(ProgramParts::TemplateManagement());
    services.commands.append({QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                              [](QWidget *window) { TFm_SubMbXj(window).exec(); }});
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"), services);
}
