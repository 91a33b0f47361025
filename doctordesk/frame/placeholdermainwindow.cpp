/*
 * Builds a simple main window as a dialog: a coloured band with title, user and exit button above
 * an empty framed body that takes the remaining height. The constructor reads the profiles and
 * DMod once, so later changes to them do not show.
 */
#include "placeholdermainwindow.h"

#include "cperson.h"
#include "loginprofile.h"
#include "programprofile.h"
#include "tdmod.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Works on a copy of the widget's palette, so its other colours are kept.
void paint(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
}

PlaceholderMainWindow::PlaceholderMainWindow(QWidget *owner)
    : QDialog(owner)
{
    const QString title = ProgramProfile::current().title;
    setObjectName(QStringLiteral("fm_main"));
    // An empty program title falls back to the login caption. lbl_title reads windowTitle() below,
    // so this must come first.
    setWindowTitle(title.isEmpty() ? LoginProfile::current().caption : title);
    resize(1024, 768);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("pnl_title"));
    // A child widget does not fill its background by default; without this the band's colour would
    // not show.
    band->setAutoFillBackground(true);
    paint(band, QPalette::Window, QColor(0x1f, 0x5a, 0x96));
    lbl_title = new QLabel(windowTitle(), band);
    lbl_title->setObjectName(QStringLiteral("lbl_title"));
    QFont titleFont = lbl_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    lbl_title->setFont(titleFont);
    paint(lbl_title, QPalette::WindowText, Qt::white);

    QString user;
    // Without a signed-in person the label stays empty. The department is added only if it is set,
    // so no trailing spaces appear.
    if (DMod && DMod->Person) {
        const CPerson &person = *DMod->Person;
        user = person.Name;
        if (!person.DeptName.isEmpty())
            user += QStringLiteral("  ") + person.DeptName;
    }
    lbl_user = new QLabel(user, band);
    lbl_user->setObjectName(QStringLiteral("lbl_user"));
    paint(lbl_user, QPalette::WindowText, QColor(0xdc, 0xe8, 0xf5));

    btn_exit = new QPushButton(QStringLiteral("退出"), band);
    btn_exit->setObjectName(QStringLiteral("btn_exit"));
    // Buttons in a QDialog are auto-default, so otherwise the Enter key could press this one and
    // close the window.
    btn_exit->setAutoDefault(false);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::accept);

    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(20, 12, 16, 12);
    bandLayout->setSpacing(24);
    bandLayout->addWidget(lbl_title);
    bandLayout->addStretch();
    bandLayout->addWidget(lbl_user);
    bandLayout->addWidget(btn_exit);

    auto *body = new QFrame(this);
    body->setObjectName(QStringLiteral("pnl_body"));
    body->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(body, 1);
}
