/*
 * Takes the admission from the context, stops with a message when its inpatient number is blank,
 * and otherwise runs the window modally if it reports itself ready.
 */
#include "orders/openorders.h"

#include "orders/Frm_YiZhu.h"

#include "platform/messageservice.h"
#include "core/datamodule/documentcontext.h"

void OpenOrderWindow(QWidget *owner, const DocumentContext &context, SqlSession &his)
{
    const DocumentAdmission admission = context.Admission();
    if (admission.zhuYuanNo.trimmed().isEmpty()) {
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("请先在病人列表中选择病人"));
        return;
    }
    Tfm_YiZhu window(owner, context, his, admission.ruYuanCount.toInt(), admission.zhuYuanNo);
    if (window.IsReady())
        window.exec();
}
