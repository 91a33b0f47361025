/*
 * Shows a first-run notice and reports the answer only through the dialog result.
 */
#include "frame/Frm_FirstRun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfm_FirstRun::Tfm_FirstRun(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_FirstRun"));
    setWindowTitle(QStringLiteral("基本设置"));
    lbl_note = new QLabel(QStringLiteral("这是本程序在此计算机上的首次运行。\n确认后，以后启动时不再显示本窗口。"), this);
    lbl_note->setObjectName(QStringLiteral("lbl_note"));
    bu_ok = new QPushButton(QStringLiteral("确定"), this);
    bu_ok->setObjectName(QStringLiteral("bu_ok"));
    bu_cancel = new QPushButton(QStringLiteral("取消"), this);
    bu_cancel->setObjectName(QStringLiteral("bu_cancel"));
    // Nothing is stored here, so the opener has to act on Accepted itself if the notice is to stay
    // away on later starts. Cancel, like Escape or closing the window, gives Rejected.
    connect(bu_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bu_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(lbl_note);
    layout->addLayout(buttons);
}
