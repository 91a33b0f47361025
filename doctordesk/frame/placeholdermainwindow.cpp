#include "placeholdermainwindow.h"

#include "loginprofile.h"
#include "programprofile.h"

#include <QPushButton>
#include <QVBoxLayout>

PlaceholderMainWindow::PlaceholderMainWindow(QWidget *owner)
    : QDialog(owner)
{
    const QString title = ProgramProfile::current().title;
    setObjectName(QStringLiteral("fm_main"));
    setWindowTitle(title.isEmpty() ? LoginProfile::current().caption : title);
    resize(1024, 768);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btn_exit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(exit, 0, Qt::AlignRight);
}
