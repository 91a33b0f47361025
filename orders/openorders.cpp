#include "orders/openorders.h"

#include "orders/Frm_YiZhu.h"

#include "platform/messageservice.h"
#include "core/datamodule/tdmod.h"

void OpenOrderWindow(QWidget *owner)
{
    if (DMod->ZhuYuanNo.trimmed().isEmpty()) {
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("请先在病人列表中选择病人"));
        return;
    }
    Tfm_YiZhu window(owner, DMod->RuYuanCount.toInt(), DMod->ZhuYuanNo);
    if (window.IsReady())
        window.exec();
}
