/*
 * Builds the whole window in its constructor: a title band, a row of command buttons and a body
 * that is either a set of tabs or an empty frame. The content depends on the current program
 * profile, the signed-in person, the operation log and the services handed in, so these must be in
 * place before the window is made. Later changes to them add or remove no buttons. The first show
 * event then brings up the news where the profile asks for it.
 */
#include "frame/placeholdermainwindow.h"

#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "core/ui/Frm_Backup.h"
#include "core/ui/Frm_News.h"
#include "core/ui/namedwidget.h"
#include "frame/buttonenterkey.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Changes one role in a copy of the widget's palette and sets the copy back, so the other roles
// keep their colours.
void paint(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
}

PlaceholderMainWindow::PlaceholderMainWindow(const ProgramServices &services, QWidget *owner)
    : QDialog(owner)
{
    const QString title = ProgramProfile::current().title;
    setObjectName(QStringLiteral("fm_main"));
    // A profile without a title falls back to the login caption; the band's title label repeats
    // whichever was chosen.
    setWindowTitle(title.isEmpty() ? LoginProfile::current().caption : title);
    resize(1024, 768);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("pnl_title"));
    // A plain child frame does not fill itself with its Window colour unless told to, and the
    // light labels would then stand on the dialog's own background.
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
    // Read once here and copied into the command handlers below. Without a data module or a person
    // it is empty and the user label stays blank.
    const QString card = DMod && DMod->Person ? DMod->Person->GZKH : QString();
    if (DMod && DMod->Person) {
        const CPerson &person = *DMod->Person;
        user = person.Name;
        if (!person.DeptName.isEmpty())
            user += QStringLiteral("  ") + person.DeptName;
    }
    lbl_user = new QLabel(user, band);
    lbl_user->setObjectName(QStringLiteral("lbl_user"));
    paint(lbl_user, QPalette::WindowText, QColor(0xdc, 0xe8, 0xf5));

    lbl_patient = new QLabel(band);
    lbl_patient->setObjectName(QStringLiteral("lbl_patient"));
    paint(lbl_patient, QPalette::WindowText, Qt::white);

    btn_exit = new QPushButton(QStringLiteral("退出"), band);
    btn_exit->setObjectName(QStringLiteral("btn_exit"));
    // Push buttons in a dialog are auto-default unless this is switched off, and Enter in an input
    // box could then close the window.
    btn_exit->setAutoDefault(false);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::accept);

    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(20, 12, 16, 12);
    bandLayout->setSpacing(24);
    bandLayout->addWidget(lbl_title);
    bandLayout->addStretch();
    bandLayout->addWidget(lbl_patient);
    bandLayout->addWidget(lbl_user);
    bandLayout->addWidget(btn_exit);

    auto *commands = new QFrame(this);
    commands->setObjectName(QStringLiteral("pnl_commands"));
    auto *row = new QHBoxLayout(commands);
    row->setContentsMargins(16, 8, 16, 8);
    const ProgramProfile &profile = ProgramProfile::current();
    // The buttons differ in what they hand to openBackup: automatic backup passes mode 1, manual
    // backup mode 0, and restore mode 0 with the restore page in front.
    switch (profile.backupCommands) {
    case ProgramProfile::BackupCommands::One:
        btn_backup = addCommand(row, QStringLiteral("btn_backup"), QStringLiteral("备份与还原"));
        connect(btn_backup, &QPushButton::clicked, this, [this] { openBackup(0, false); });
        break;
    case ProgramProfile::BackupCommands::AutomaticManualRestore:
        btn_autobackup = addCommand(row, QStringLiteral("btn_autobackup"), QStringLiteral("自动备份"));
        btn_manualbackup = addCommand(row, QStringLiteral("btn_manualbackup"), QStringLiteral("手动备份"));
        btn_restore = addCommand(row, QStringLiteral("btn_restore"), QStringLiteral("还原数据库"));
        connect(btn_autobackup, &QPushButton::clicked, this, [this] { openBackup(1, false); });
        connect(btn_manualbackup, &QPushButton::clicked, this, [this] { openBackup(0, false); });
        connect(btn_restore, &QPushButton::clicked, this, [this] { openBackup(0, true); });
        break;
    case ProgramProfile::BackupCommands::None:
        break;
    }
    if (TEmrRz::current()) {
        btn_ShowRz = addCommand(row, QStringLiteral("btn_ShowRz"), QStringLiteral("操作日志"));
        connect(btn_ShowRz, &QPushButton::clicked, this, [] {
            // Asked for again at the click, since the log that was there when the button was made
            // may have gone by then.
            if (TEmrRz *log = TEmrRz::current())
                log->ShowLog();
        });
    }
    if (profile.showsNews) {
        btn_emrinfo = addCommand(row, QStringLiteral("btn_emrinfo"), QStringLiteral("病历资讯"));
        connect(btn_emrinfo, &QPushButton::clicked, this, [this] { Tfm_emrinfo::ShowOnDemand(m_news, this); });
    }
    for (const ProgramServices::Command &command : services.commands) {
        QPushButton *button = addCommand(row, command.name, command.caption);
        // The handler holds its own copies of run, right and card, so it needs nothing from
        // services after the constructor. An empty right skips the check; otherwise the command
        // runs only if CheckPower returns true.
        connect(button, &QPushButton::clicked, this, [this, run = command.run, right = command.right, card] {
            if (right.isEmpty() || CheckPower(card, right))
                run(this);
        });
    }
    row->addStretch();
    // The stretch is an item of the row too: a count of 1 means no command was added and hides the
    // row, while a single button makes it 2.
    commands->setVisible(row->count() > 1);

    // The window's own buttons; the pages keep the keys their makers give them.
    ButtonEnterKey::Install(this);

    QWidget *body = nullptr;
    if (services.pages.isEmpty()) {
        auto *frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        body = frame;
    } else {
        pgc_pages = new QTabWidget(this);
        for (const ProgramServices::Page &page : services.pages) {
            // A maker must return a widget, because its name is set at once. It gets this window
            // while the constructor is still running: the band and the commands exist, the outer
            // layout does not. Adding the tab passes the page to the tab widget.
            QWidget *widget = page.make(this);
            widget->setObjectName(page.name);
            pgc_pages->addTab(widget, page.caption);
        }
        body = pgc_pages;
    }
    // The body has the same name in both forms, and it replaces any name given before.
    body->setObjectName(QStringLiteral("pnl_body"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(commands);
    // Only the body has a stretch factor, so it takes the spare height while the band and the
    // commands keep theirs.
    layout->addWidget(body, 1);
}

// Makes a button that Enter in an input box does not trigger and appends it to the row, so the
// order of the calls is the order on screen.
QPushButton *PlaceholderMainWindow::addCommand(QHBoxLayout *row, const QString &name, const QString &caption)
{
    auto *button = makeNamed<QPushButton>(this, name, caption);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// Runs the backup form modally; it lives on the stack and is gone when this returns.
void PlaceholderMainWindow::openBackup(int mode, bool restorePage)
{
    Tfm_Backup form(this, mode);
    // A disabled restore page is not brought forward, and the form opens on the page it chose
    // itself.
    if (restorePage && form.stbsht1->isEnabled())
        form.spgcntrl->setCurrentWidget(form.stbsht1);
    form.exec();
}

// The news window comes up by itself once, when the main window first shows.
void PlaceholderMainWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before the news is opened, so a show event that arrives meanwhile, or a later one after
    // hiding, does not open it a second time.
    m_shown = true;
    if (ProgramProfile::current().showsNews && DMod)
        m_news = Tfm_emrinfo::ShowAutomatically(DMod->ConKind, this);
}
