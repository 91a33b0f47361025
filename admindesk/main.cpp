#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "core/datamodule/tdmod.h"
#include "document/Frm_Edt_EasyElenment.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "platform/messageservice.h"
#include "templates/subtemplates/Frm_submbxj.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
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
    services.commands.append(ProgramParts::TemplateManagement());
    services.commands.append({QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                              [](QWidget *window) { TFm_SubMbXj(window).exec(); }});
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"), services);
}
