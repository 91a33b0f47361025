/*
 * Runs the database upgrade behind a small progress window and tells the login whether it may go
 * on. The constructor starts a one-shot timer, which fires once exec has an event loop running;
 * Timer1Timer then runs SchemaUpgrade with this window as its progress receiver. The upgrade
 * reports back through Status, Advance and Pump while that call is still in progress. An abort
 * sets m_terminated, which the login hook reads after the window has closed.
 */
#include "core/ui/Frm_Ver.h"

#include "core/access/cemrerror.h"
#include "core/access/loginhooks.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/upgrade/migrationrunner.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// Dereferences DMod and its DataBase at once, so the data module must exist before this
// constructor is used.
Tfm_Ver::Tfm_Ver(QWidget *owner, const QString &databaseVersion)
    : Tfm_Ver(owner, databaseVersion, *DMod->DataBase)
{
}

Tfm_Ver::Tfm_Ver(QWidget *owner, const QString &databaseVersion, TDataBase &db)
    : QDialog(owner), m_db(db), m_databaseVersion(databaseVersion)
{
    // build creates Timer1, so it has to come before the connect.
    build();
    connect(Timer1, &QTimer::timeout, this, &Tfm_Ver::Timer1Timer);
    Timer1->start();
}

void Tfm_Ver::build()
{
    setObjectName(QStringLiteral("fm_Ver"));
    setWindowTitle(QStringLiteral("版本升级"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumWidth(321);
    ProgressBar1->setFixedHeight(16);
    // The window grows with a status line longer than its first width.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(Label1);
    layout->addSpacing(16);
    layout->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(426, 101);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
}

void Tfm_Ver::InstallLoginHook()
{
    // The result is taken from Terminated, not from how the window was closed: closing it by hand
    // after a missing migration file still returns true.
    loginHooks().runUpgrade = [](QWidget *owner, const QString &databaseVersion) {
        Tfm_Ver window(owner, databaseVersion);
        window.exec();
        return !window.Terminated();
    };
}

void Tfm_Ver::Timer1Timer()
{
    Timer1->stop();
    SchemaUpgrade upgrade(m_db, *this, m_databaseVersion);
    m_result = upgrade.Run();
    switch (m_result) {
    case SchemaUpgrade::Result::MigrationFileMissing:
        // Nothing was done; the user closes the window and the login goes on.
        return;
    case SchemaUpgrade::Result::Aborted:
        m_terminated = true;
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("升级失败,程序即将退出！"));
        break;
    // Failed single steps end like a full success: the bar fills, the window closes and the login
    // goes on.
    case SchemaUpgrade::Result::Upgraded:
    case SchemaUpgrade::Result::StepsFailed:
        ProgressBar1->setValue(ProgressBar1->maximum());
        break;
    case SchemaUpgrade::Result::NothingToDo:
        break;
    }
    accept();
}

bool Tfm_Ver::SaveVersion()
{
    SchemaUpgrade upgrade(m_db, *this, m_databaseVersion);
    return upgrade.SaveVersion();
}

void Tfm_Ver::RunUpdateTable(const QString &databaseVersion)
{
    MigrationRunner runner(m_db, *this);
    // Other outcomes leave m_terminated as it was, so an earlier abort is not cleared here.
    if (runner.Run(databaseVersion) == SchemaUpgrade::Outcome::Aborted)
        m_terminated = true;
}

bool Tfm_Ver::IsUpdateApplied(const QString &id)
{
    return MigrationRunner(m_db, *this).IsUpdateApplied(id);
}

void Tfm_Ver::Status(const QString &text)
{
    Label1->setText(text);
}

// Like a stepping progress bar: past the end it starts again from the beginning.
void Tfm_Ver::Advance()
{
    // With the range 0 to 100, a step from 100 gives 101 and the bar returns to 0.
    const int next = ProgressBar1->value() + 1;
    ProgressBar1->setValue(next > ProgressBar1->maximum() ? ProgressBar1->minimum() : next);
}

void Tfm_Ver::Pump()
{
    // The upgrade runs inside a timer slot on the GUI thread, so without this call the label and
    // bar would not repaint. User input is held back, so the window cannot be closed halfway
    // through a step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
