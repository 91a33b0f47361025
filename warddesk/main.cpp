#include "chart/chartlauncher.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "editor/nursing/nursinghostpage.h"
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
    PlaceholderExtensions::addCommand(QStringLiteral("btn_twdDateEdt"), QStringLiteral("体温单数据编辑"),
                                      [](QWidget *window) { ChartLauncher::OpenEntry(window); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_GroupEdt"), QStringLiteral("元素组编辑"), [](QWidget *window) {
        Tfm_GroupEdt(window).exec();
    });
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    PlaceholderExtensions::addPage(QStringLiteral("pg_records"), QStringLiteral("护理记录"), MakeNursingRecordPage);
    PlaceholderExtensions::addCommand(QStringLiteral("btn_addhljl"), QStringLiteral("添加护理记录"), AddNursingRecord);
    PlaceholderExtensions::addCommand(
        QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"), [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); },
        QStringLiteral("护理模板管理权限"));
    return ProgramEntry::Run(argc, argv, QStringLiteral("warddesk"));
}
