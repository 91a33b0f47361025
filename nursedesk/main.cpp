#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "core/access/loginhooks.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/Frm_SetFirst.h"
#include "patients/patientlistpage.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    Tfm_MiBao::Install();
    loginHooks().runFirstSettings = [](QWidget *owner) { return Tfm_SetFirst(owner).exec() == QDialog::Accepted; };
    PlaceholderExtensions::addCommand(QStringLiteral("btn_yplist"), QStringLiteral("药品资料库"),
                                      [](QWidget *window) { Tfm_YaoPinList(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"),
                                      [](QWidget *window) { Tfm_ICD10(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zlgf"), QStringLiteral("常见疾病诊疗规划"),
                                      [](QWidget *window) { Tfm_zlgf(window).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_GroupEdt"), QStringLiteral("元素组编辑"), [](QWidget *window) {
        Tfm_GroupEdt(window).exec();
    });
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    PlaceholderExtensions::addCommand(QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"),
                                      [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                                      [](QWidget *window) { TFm_SubMbXj(window).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
