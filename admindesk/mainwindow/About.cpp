/*
 * Builds the small modal box that shows the version text handed in by its caller, with one button
 * that closes it.
 */
#include "admindesk/mainwindow/About.h"

#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfm_about::Tfm_about(QWidget *owner, const QString &version) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_about"));
    setWindowTitle(QStringLiteral("关于系统"));
    setMinimumSize(354, 201);
    lblver = makeNamed<QLabel>(this, QStringLiteral("lblver"), QStringLiteral("系统管理工作站版本：") + version);
    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("确定"));
    // Enter presses this button from elsewhere in the dialog too, and accept() then ends the
    // caller's exec().
    suiButton1->setDefault(true);
    connect(suiButton1, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(suiButton1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 68, 24, 16);
    layout->addWidget(lblver);
    layout->addStretch(1);
    layout->addLayout(buttons);
}
