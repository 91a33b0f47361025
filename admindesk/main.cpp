#include "admindesk/dictionaries/Frm_ICD10.h"
#include "admindesk/dictionaries/Frm_YaoPinList.h"
#include "admindesk/dictionaries/Frm_zlgf.h"
#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/datamodule/tdmod.h"
#include "document/Frm_Edt_EasyElenment.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"
#include "lookups/Frm_EasySet.h"
#include "platform/messageservice.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "templates/subtemplates/Frm_submbxj.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    Tfm_MbSubSx::namePickerHook() = [](QWidget *owner, QString *name) {
        admindesk::Tfm_ICD10 picker(owner, QStringLiteral("子模板设计"));
        if (picker.exec() != QDialog::Accepted)
            return false;
        *name = picker.ResultText;
        return true;
    };
    PlaceholderExtensions::addCommand(QStringLiteral("btn_GroupEdt"), QStringLiteral("元素组编辑"), [](QWidget *window) {
        Tfm_GroupEdt(window).exec();
    });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_EasyElement"), QStringLiteral("简单元素编辑器"),
                                      [](QWidget *window) { Tfm_Edt_EasyElenment(window, false).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_HisInterfaceSet"), QStringLiteral("数据接口配置"),
                                      [](QWidget *) {
                                          if (!DMod->HisInterface) {
                                              MessageService::inform(QStringLiteral("提示："),
                                                                     QStringLiteral("请先进行HIS接口配置！"));
                                              return;
                                          }
                                          TFm_HisInterfaceSet(nullptr).exec();
                                      });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"),
                                      [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                                      [](QWidget *window) { TFm_SubMbXj(window).exec(); });
    for (const QString &title : {QStringLiteral("职位"), QStringLiteral("职称"), QStringLiteral("职业")})
        PlaceholderExtensions::addCommand(QStringLiteral("btn_EasySet_") + title, title,
                                          [title](QWidget *window) { Tfm_EasySet(window, title).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_YaoPinList"), QStringLiteral("药品库管理"), [](QWidget *) {
        if (CheckPower(DMod->Person->GZKH, QStringLiteral("知识库维护权限")))
            admindesk::Tfm_YaoPinList(nullptr).exec();
    });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_ICD10"), QStringLiteral("ICD_10编码"),
                                      [](QWidget *) { admindesk::Tfm_ICD10(nullptr).exec(); });
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zlgf"), QStringLiteral("常见疾病诊疗规范"),
                                      [](QWidget *) { admindesk::Tfm_zlgf(nullptr).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"));
}
