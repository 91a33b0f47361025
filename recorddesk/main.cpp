#include "chart/chartlauncher.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"
#include "templates/management/Frm_basembedt.h"
#include "patients/patientlistpage.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_twd"), QStringLiteral("体温单"), [](QWidget *window) {
        ChartLauncher::OpenChart(window, ChartLauncher::Mode::Hosted);
    });
    PlaceholderExtensions::addCommand(
        QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"), [](QWidget *window) { Tfm_ICD10(window).exec(); },
        QStringLiteral("编码管理权限"));
    PlaceholderExtensions::addCommand(QStringLiteral("btn_GroupEdt"), QStringLiteral("元素组编辑"), [](QWidget *window) {
        Tfm_GroupEdt(window).exec();
    });
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    PlaceholderExtensions::addCommand(QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"),
                                      [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"));
}
