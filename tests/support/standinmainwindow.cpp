/*
 * Builds a dialog whose one button accepts it, and Services() makes that dialog the product of the
 * main window factory.
 */
#include "tests/support/standinmainwindow.h"

#include <QPushButton>
#include <QVBoxLayout>

StandInMainWindow::StandInMainWindow(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_main"));
    btn_exit = new QPushButton(QStringLiteral("退出"), this);
    btn_exit->setObjectName(QStringLiteral("btn_exit"));
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::accept);
    (new QVBoxLayout(this))->addWidget(btn_exit);
}

ProgramServices StandInMainWindow::Services(ProgramServices services)
{
    // Each call of the factory makes a new window without an owner.
    services.makeMainWindow = [] { return std::make_unique<StandInMainWindow>(); };
    return services;
}
