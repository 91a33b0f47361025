#include "admindesk/datagroups/Frm_datagroup.h"
#include "admindesk/dictionaries/Frm_ICD10.h"
#include "admindesk/dictionaries/Frm_YaoPinList.h"
#include "admindesk/dictionaries/Frm_zlgf.h"
#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "admindesk/mainwindow/menudispatch.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "document/Frm_Edt_EasyElenment.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "lookups/Frm_EasySet.h"
#include "platform/messageservice.h"
#include "templates/business/Frm_Ywhdedt.h"
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "templates/subtemplates/Frm_submbxj.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    Tfm_MbSubSx::namePickerHook() = [](QWidget *owner, QString *name) {
        admindesk::Tfm_ICD10 picker(owner, QStringLiteral("子模板设计"));
        if (picker.exec() != QDialog::Accepted)
            return false;
        *name = picker.ResultText;
        return true;
    };
    ProgramParts::AddGroupEditing(services);
    services.commands.append({QStringLiteral("btn_EasyElement"), QStringLiteral("简单元素编辑器"),
                              [](QWidget *window) { Tfm_Edt_EasyElenment(window, false).exec(); }});
    services.commands.append({QStringLiteral("btn_HisInterfaceSet"), QStringLiteral("数据接口配置"), [](QWidget *) {
                                  if (!DMod->HisInterface) {
                                      MessageService::inform(QStringLiteral("提示："), QStringLiteral("请先进行HIS接口配置！"));
                                      return;
                                  }
                                  TFm_HisInterfaceSet(nullptr).exec();
                              }});
    services.commands.append(ProgramParts::TemplateManagement(QStringLiteral("模板管理权限")));
    services.commands.append({QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                              [](QWidget *window) { TFm_SubMbXj(window).exec(); }});
    const auto codeTable = [](const QString &title) {
        return [title](QWidget *owner) { Tfm_EasySet(owner, title).exec(); };
    };
    const struct {
        QString code;
        QString caption;
        MenuDispatch::Opener open;
    } items[] = {
        {QStringLiteral("0105"), QStringLiteral("职位"), codeTable(QStringLiteral("职位"))},
        {QStringLiteral("0106"), QStringLiteral("职称"), codeTable(QStringLiteral("职称"))},
        {QStringLiteral("0107"), QStringLiteral("职业"), codeTable(QStringLiteral("职业"))},
        {QStringLiteral("0401"), QStringLiteral("药品库管理"), [](QWidget *owner) { admindesk::Tfm_YaoPinList(owner).exec(); }},
        {QStringLiteral("0402"), QStringLiteral("ICD_10编码"), [](QWidget *owner) { admindesk::Tfm_ICD10(owner).exec(); }},
        {QStringLiteral("0403"), QStringLiteral("常见疾病诊疗规范"), [](QWidget *owner) { admindesk::Tfm_zlgf(owner).exec(); }},
        {QStringLiteral("0306"), QStringLiteral("业务活动记录编辑"), [](QWidget *owner) { Tfm_Ywhdedt(owner).exec(); }},
        {QStringLiteral("0307"), QStringLiteral("数据组管理"), [](QWidget *owner) { admindesk::Tfm_datagroup(owner).exec(); }},
    };
    for (const auto &item : items) {
        MenuDispatch::Bind(item.code, item.open);
        // Until the main window's menu offers them, the placeholder window runs the codes.
        services.commands.append({QStringLiteral("btn_item") + item.code, item.caption, [code = item.code](QWidget *window) {
                                      MenuDispatch::DispatchMenuItem(code, window,
                                                                     {DMod->Person->GZKH, DMod->ConKind, DMod->HisInterface});
                                  }});
    }
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"), services);
}
