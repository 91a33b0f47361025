#include "chart/chartlauncher.h"
#include "editor/nursing/nursinghostpage.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "patients/patientlistpage.h"
#include "templates/chooser/Frm_addbl.h"

namespace {

bool chooseTemplate(QWidget *owner, QString *gsbh, QString *ywhdno)
{
    Tfm_AddBl chooser(owner);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    *gsbh = chooser.GSBH;
    *ywhdno = chooser.YWHDNO;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    services.commands.append({QStringLiteral("btn_twd"), QStringLiteral("体温单"), [](QWidget *window) {
                                  ChartLauncher::OpenChart(window, ChartLauncher::Mode::Hosted);
                              }});
    services.commands.append({QStringLiteral("btn_twdDateEdt"), QStringLiteral("体温单数据编辑"),
                              [](QWidget *window) { ChartLauncher::OpenEntry(window); }});
    ProgramParts::AddGroupEditing(services);
    services.pages.append({QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage});
    services.pages.append({QStringLiteral("pg_records"), QStringLiteral("护理记录"),
                           [](QWidget *window) { return MakeNursingRecordPage(window, chooseTemplate); }});
    services.commands.append({QStringLiteral("btn_addhljl"), QStringLiteral("添加护理记录"), AddNursingRecord});
    services.commands.append(ProgramParts::TemplateManagement(QStringLiteral("护理模板管理权限")));
    return ProgramEntry::Run(argc, argv, QStringLiteral("warddesk"), services);
}
