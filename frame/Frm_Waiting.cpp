/*
 * Builds the small fixed-size wait window, a text above a progress bar that callers set directly,
 * and defines the shared pointer to it, null at start.
 */
#include "frame/Frm_Waiting.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

Tfm_Waiting *fm_Waiting = nullptr;

Tfm_Waiting::Tfm_Waiting(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_Waiting"));
    setWindowTitle(QStringLiteral("请稍后"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(387, 226);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(337);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
}

void Tfm_Waiting::keyPressEvent(QKeyEvent *event)
{
    // F1 sets the bar back to zero and stops there; other keys keep QDialog's handling, so Escape
    // still closes.
    if (event->key() == Qt::Key_F1) {
        ProgressBar1->setValue(0);
        return;
    }
    QDialog::keyPressEvent(event);
}
