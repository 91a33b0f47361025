/*
 * Runs the local database compaction behind a wait window and tells the user how it ended. The
 * window is the shared fm_Waiting if there is one, otherwise a temporary one that this function
 * owns. Because the shared window is used elsewhere, its text, bar and modality are saved first
 * and put back afterwards. A missing file ends without a message.
 */
#include "doctordesk/compaction/compactlocaldatabase.h"

#include "doctordesk/compaction/localcompaction.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "frame/Frm_Waiting.h"
#include "platform/messageservice.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <memory>

void CompactLocalDatabase(QWidget *parent)
{
    if (!DMod || !DMod->DataBase || !DMod->DataBase->isSqlite())
        return;
    std::unique_ptr<Tfm_Waiting> own;
    Tfm_Waiting *waiting = fm_Waiting;
    if (!waiting) {
        own = std::make_unique<Tfm_Waiting>(parent);
        waiting = own.get();
    }
    const QString text = waiting->Label1->text();
    // isHidden reads the bar's own flag, so the answer is right even while the window itself is
    // not on screen.
    const bool barShown = !waiting->ProgressBar1->isHidden();
    const Qt::WindowModality modality = waiting->windowModality();
    waiting->Label1->setText(QStringLiteral("正在压缩数据库，请稍候.."));
    waiting->ProgressBar1->hide();
    // Events run while the copy is made; the windows behind take no input meanwhile.
    waiting->setWindowModality(Qt::ApplicationModal);
    waiting->show();
    QCoreApplication::processEvents();

    const LocalCompaction::Result result = LocalCompaction::Run(*DMod->DataBase);

    // Qt applies a changed modality only when a window is next shown, so the window is hidden
    // before the old value returns.
    waiting->hide();
    waiting->setWindowModality(modality);
    waiting->Label1->setText(text);
    waiting->ProgressBar1->setVisible(barShown);
    switch (result) {
    case LocalCompaction::Result::Done:
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("压缩完成"));
        break;
    case LocalCompaction::Result::Failed:
        MessageService::warn(QStringLiteral("提示"), QStringLiteral("压缩失败"));
        break;
    case LocalCompaction::Result::NoFile:
        break;
    }
}
