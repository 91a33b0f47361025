#include "chart/chartlauncher.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "patients/patientlistpage.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    services.commands.append({QStringLiteral("btn_twd"), QStringLiteral("体温单"), [](QWidget *window) {
                                  ChartLauncher::OpenChart(window, ChartLauncher::Mode::Hosted);
                              }});
    services.commands.append({QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"),
                              [](QWidget *window) { Tfm_ICD10(window).exec(); }, QStringLiteral("编码管理权限")});
    ProgramParts::AddGroupEditing(services);
    services.pages.append({QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage});
    services.commands.append(ProgramParts::TemplateManagement());
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"), services);
}
