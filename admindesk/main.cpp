#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "core/datamodule/tdmod.h"
#include "document/Frm_Edt_EasyElenment.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"
#include "platform/messageservice.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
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
    PlaceholderExtensions::addCommand(
        QStringLiteral("btn_mbgl"), QStringLiteral("模板管理"), [](QWidget *) { Tfm_BaseMbEdt(nullptr).exec(); },
        QStringLiteral("模板管理权限"));
    PlaceholderExtensions::addCommand(QStringLiteral("btn_zmb"), QStringLiteral("子模板设计"),
                                      [](QWidget *window) { TFm_SubMbXj(window).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"));
}
