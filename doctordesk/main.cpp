#include "chart/chartlauncher.h"
#include "core/datamodule/tdmod.h"
#include "doctordesk/departmentrefresh.h"
#include "document/Frm_datagroupdaocr.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "editor/record/Frm_PrintHistory.h"
#include "editor/record/recordhostpage.h"
#include "editor/reports/Frm_BGmain.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "orders/openorders.h"
#include "patients/patientlistpage.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addCommand(QStringLiteral("btn_twd"), QStringLiteral("体温单"), [](QWidget *window) {
        ChartLauncher::OpenChart(window, ChartLauncher::Mode::Modal);
    });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_yplist"), QStringLiteral("药品资料库"),
                                      [](QWidget *window) { Tfm_YaoPinList(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"),
                                      [](QWidget *window) { Tfm_ICD10(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zlgf"), QStringLiteral("常见疾病诊疗规划"),
                                      [](QWidget *window) { Tfm_zlgf(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_bgck"), QStringLiteral("查看电子报告单"),
                                      [](QWidget *window) { TBG_Fmain(window, DMod->ZhuYuanNo).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_datagroupdaocr"), QStringLiteral("典型病例导入导出"),
                                      [](QWidget *window) { Tfm_datagroupdaocr(window).exec(); });
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    PlaceholderExtensions::addCommand(QStringLiteral("btn_yz"), QStringLiteral("医嘱"),
                                      [](QWidget *window) { OpenOrderWindow(window); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_brlb"), QStringLiteral("刷新科室病人"), btn_brlbClick);
    PlaceholderExtensions::addPage(QStringLiteral("pg_records"), QStringLiteral("病历"), MakeRecordPage);
    PlaceholderExtensions::addCommand(QStringLiteral("btn_printhistory"), QStringLiteral("打印记录查询"),
                                      [](QWidget *window) { Tfm_PrintHistory(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"),
                                      [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                                      [](QWidget *window) { TFm_SubMbXj(window).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"));
}
