/*
 * Signs a user in and stays behind the program's main window until that closes. The constructor
 * checks the schema version, builds the controls and lets FormCreate prepare skin, updater and
 * policy; a failed upgrade or missing skin sets m_ended, and showEvent then closes the window.
 * Enter or Button2 leads through bu_okClick and LoginCheck to showMainWindow, which blocks while
 * the main window runs. Closing goes through done, which runs the backup check and releases the
 * log once. LoginProfile decides which of these steps a program takes.
 */
#include "frame/Frm_login.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/loginhooks.h"
#include "core/access/temryhrz.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "core/upgrade/schemaupgrade.h"
#include "frame/Frm_AQGZKL.h"
#include "frame/Frm_FirstRun.h"
#include "frame/Frm_Waiting.h"
#include "frame/logincheck.h"
#include "frame/windowmessages.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QComboBox>
#include <QCompleter>
#include <climits>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

Tfm_login *fm_login = nullptr;

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");
const QString kMainModule = QStringLiteral("主窗体");

// The look without skin pictures: a header band over a centred credentials panel.
constexpr int kPlainWidth = 560;
constexpr int kHeadHeight = 104;
constexpr int kPanelWidth = 425;
constexpr int kPanelMargin = 28;
constexpr int kGap = 22;

// The colour shows only because auto-fill is switched on: without it Qt leaves a child widget's
// own background unpainted and the parent shows through.
void fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Goes through DMod at each call, so DMod and its DataBase must exist before a login window is
// constructed.
TDataBase &database()
{
    return *DMod->DataBase;
}

QLabel *redLabel(const QString &text, QWidget *parent, const QString &name, int left, int top)
{
    auto *label = makeNamed<QLabel>(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: red; font-size: 12px; background: transparent;"));
    label->move(left, top);
    // Placed over the skin picture, out of any layout: the caption takes its text's width.
    label->adjustSize();
    return label;
}

// Outside programs start only when they are present in the program folder; nothing waits for them.
void startOutside(const QString &name, const QStringList &arguments)
{
    // A missing file is passed over silently. The program folder is also the working directory, so
    // relative paths in the started program resolve there.
    const QFileInfo file(ProgramFolder::file(name));
    if (file.isFile() && file.isExecutable())
        QProcess::startDetached(file.absoluteFilePath(), arguments, file.absolutePath());
}

}

Tfm_login::Tfm_login(const ProgramServices &services, QWidget *owner)
    : QDialog(owner), m_services(services)
{
    // Set first, so that code called from this constructor, such as the upgrade hook, can already
    // reach the window through fm_login.
    fm_login = this;
    const LoginProfile profile = LoginProfile::current();
    setObjectName(QStringLiteral("fm_login"));
    setWindowTitle(profile.caption);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);

    // Programs that keep no log leave m_log null, so each later use tests it.
    if (profile.writesOperationLog) {
        m_log = MakeOperationLog();
        m_log->SetWorkStation(ProgramProfile::current().workstation);
    }
    GetConfigManage();
    // Runs before any control exists: the upgrade hook receives a window with little more than its
    // title, flags and font. A failure sets m_ended but does not stop the construction, so the
    // control pointers are still filled.
    checkVersion();

    setFixedSize(1024, 768);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, 1024, 768);
    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setGeometry(0, 283, 425, 321);
    img1 = new QLabel(pnl1);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setScaledContents(true);
    img1->setGeometry(0, 0, 425, 321);
    lbl1 = redLabel(profile.cardLabel, pnl1, QStringLiteral("lbl1"), 60, 90);
    lbl2 = redLabel(profile.passwordLabel, pnl1, QStringLiteral("lbl2"), 60, 130);
    Label5 = redLabel(profile.nameLabel, pnl1, QStringLiteral("Label5"), 60, 170);
    co_gzkh = new QComboBox(pnl1);
    co_gzkh->setObjectName(QStringLiteral("co_gzkh"));
    co_gzkh->setEditable(true);
    co_gzkh->setInsertPolicy(QComboBox::NoInsert);
    // Listed cards are offered, never written into the box: the card checked is the card typed.
    co_gzkh->completer()->setCompletionMode(QCompleter::PopupCompletion);
    co_gzkh->setGeometry(140, 86, 200, 22);
    ed_gzkl = new QLineEdit(pnl1);
    ed_gzkl->setObjectName(QStringLiteral("ed_gzkl"));
    ed_gzkl->setEchoMode(QLineEdit::Password);
    ed_gzkl->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    ed_gzkl->setGeometry(140, 126, 200, 22);
    edt_gzry = new QLineEdit(pnl1);
    edt_gzry->setObjectName(QStringLiteral("edt_gzry"));
    edt_gzry->setGeometry(140, 166, 200, 22);
    Button2 = new QPushButton(QStringLiteral("确定"), pnl1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(140, 210, 80, 26);
    Button3 = new QPushButton(QStringLiteral("退出"), pnl1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(240, 210, 80, 26);
    for (QPushButton *button : {Button2, Button3}) {
        // Enter is handled by eventFilter and enterIn. A default button would let QDialog click it
        // as well when the key gets past the filter, as it can from the completion list.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (profile.recoveryLink)
        addRecoveryLinks();
    if (profile.passwordButton) {
        btn1 = new QPushButton(QStringLiteral("修改密码"), pnl1);
        btn1->setObjectName(QStringLiteral("btn1"));
        btn1->setAutoDefault(false);
        btn1->setGeometry(140, 246, 180, 26);
        connect(btn1, &QPushButton::clicked, this, &Tfm_login::btn1Click);
        btn1->installEventFilter(this);
    }
    // The name box comes last: co_gzkhExit fills it from the card, so it is no step of signing in.
    setTabOrder(co_gzkh, ed_gzkl);
    setTabOrder(ed_gzkl, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, edt_gzry);
    for (QWidget *w : {static_cast<QWidget *>(co_gzkh), static_cast<QWidget *>(ed_gzkl),
                       static_cast<QWidget *>(edt_gzry), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button3)})
        w->installEventFilter(this);
    // The card box's keys reach its line edit, not the combo box.
    co_gzkh->lineEdit()->installEventFilter(this);
    // While the completion list of the card box is open, it hands Enter to the line edit past any
    // filter: the line edit's own signal moves on then.
    connect(co_gzkh->lineEdit(), &QLineEdit::returnPressed, this, [this] { enterIn(co_gzkh->lineEdit()); });

    // A password belongs to the card it was typed for, so a change of the card text empties the
    // box. Selecting an entry in code, as FormShow does, triggers this too.
    connect(co_gzkh, &QComboBox::currentTextChanged, ed_gzkl, &QLineEdit::clear);
    // The filter swallows Enter, so the name is looked up when the focus leaves the card box,
    // which enterIn brings about by moving to the password.
    connect(co_gzkh->lineEdit(), &QLineEdit::editingFinished, this, &Tfm_login::co_gzkhExit);
    connect(Button2, &QPushButton::clicked, this, &Tfm_login::bu_okClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);

    if (WindowMessages *messages = WindowMessages::OfChannel(DMod->ProgramChannel(), this))
        connect(messages, &WindowMessages::received, this, &Tfm_login::WndProc);

    firstStartTip();
    // Made once, without a parent, and shared through the global pointer, so a later login window
    // reuses it. It has to exist before the window can close, because runBackup uses it directly.
    if (!fm_Waiting)
        fm_Waiting = new Tfm_Waiting;
    FormCreate();
    // With no picture in either label the window draws its own look; an ended window skips this,
    // as it closes once shown. applyBranding has to come second, because applyDefaultLook makes
    // the pnl_head it recolours.
    if (!m_ended && Image1->pixmap().isNull() && img1->pixmap().isNull()) {
        applyDefaultLook();
        if (profile.looksByFree)
            applyBranding(DMod->Free);
    }
}

void Tfm_login::addRecoveryLinks()
{
    // The recovery form comes with the nurse station's password module; until then the link is off.
    const bool recovery = static_cast<bool>(m_services.recoverPassword);
    const QString forgotten = QStringLiteral("忘记工作口令?");
    // Without a recovery service the text holds no anchor, so linkActivated cannot fire.
    LinkLabel1 = new QLabel(recovery ? QStringLiteral("<a href=\"recover\">%1</a>").arg(forgotten) : forgotten, pnl1);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setGeometry(140, 250, 120, 20);
    LinkLabel1->setEnabled(recovery);
    connect(LinkLabel1, &QLabel::linkActivated, this, [this]() {
        if (m_services.recoverPassword)
            m_services.recoverPassword(this);
    });

    // The maker's page is a setting; only a web address is opened, never a file or a program.
    const QUrl site(GetIniFile().ReadString(QStringLiteral("Option"), QStringLiteral("WebSite"), QString()).trimmed(),
                    QUrl::StrictMode);
    // StrictMode makes a malformed address invalid instead of correcting it. A rejected address
    // leaves Label1 hidden and without text.
    const bool web = site.isValid() && !site.host().isEmpty()
                     && (site.scheme() == QLatin1String("https") || site.scheme() == QLatin1String("http"));
    Label1 = new QLabel(pnl1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(270, 250, 150, 20);
    Label1->setVisible(web && DMod->Free == 0);
    if (!web)
        return;
    // Both parts are escaped because they go into rich text, where a quote or ampersand in the
    // address would be read as markup. A click opens the captured site, not the address the signal
    // carries.
    Label1->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(site.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                                 site.host().toHtmlEscaped()));
    Label1->setToolTip(site.toString());
    connect(Label1, &QLabel::linkActivated, this, [site]() { QDesktopServices::openUrl(site); });
}

void Tfm_login::applyDefaultLook()
{
    // The credentials keep their places relative to each other; the panel closes around them.
    QRect content;
    // Unites the places of the controls in use. img1 is left out because it fills the panel,
    // hidden controls because they would add empty room. isVisible would not do here: it is false
    // for every child until the window is shown.
    for (QWidget *w : pnl1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != img1 && !w->isHidden())
            content |= w->geometry();
    }
    // Centres the block sideways and puts its top 28 below the panel's edge. With just the three
    // rows and two buttons, and short labels, the content spans x 60 to 340 and y 86 to 236: the
    // shift is (425 - 280) / 2 - 60 = 12 across and 28 - 86 = -58 down.
    const QPoint shift((kPanelWidth - content.width()) / 2 - content.left(), kPanelMargin - content.top());
    // Hidden controls are moved too, so they keep their place beside the others if they are shown
    // later.
    for (QWidget *w : pnl1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != img1)
            w->move(w->pos() + shift);
    }
    // A content height of 150 gives a panel of 150 + 56 = 206 and a window of 104 + 206 + 44 =
    // 354.
    const int panelHeight = content.height() + 2 * kPanelMargin;
    setFixedSize(kPlainWidth, kHeadHeight + panelHeight + 2 * kGap);
    fillBackground(this, QColor(0xf3, 0xf6, 0xfa));
    Image1->setGeometry(rect());

    pnl_head = new QFrame(this);
    pnl_head->setObjectName(QStringLiteral("pnl_head"));
    pnl_head->setGeometry(0, 0, kPlainWidth, kHeadHeight);
    fillBackground(pnl_head, QColor(0x1f, 0x5a, 0x96));
    lbl_caption = new QLabel(windowTitle(), pnl_head);
    lbl_caption->setObjectName(QStringLiteral("lbl_caption"));
    QFont captionFont = font();
    captionFont.setPixelSize(24);
    captionFont.setBold(true);
    lbl_caption->setFont(captionFont);
    setTextColour(lbl_caption, Qt::white);
    lbl_hospital = new QLabel(knownHospitalName(), pnl_head);
    lbl_hospital->setObjectName(QStringLiteral("lbl_hospital"));
    QFont hospitalFont = font();
    hospitalFont.setPixelSize(15);
    lbl_hospital->setFont(hospitalFont);
    setTextColour(lbl_hospital, QColor(0xdc, 0xe8, 0xf5));
    const bool withHospital = !lbl_hospital->text().isEmpty();
    lbl_hospital->setVisible(withHospital);
    // With a hospital name the caption takes 22 to 58 of the band and the name 62 to 86. Alone,
    // the caption starts at (104 - 36) / 2 = 34, the middle of the band.
    lbl_caption->setGeometry(32, withHospital ? 22 : 34, kPlainWidth - 64, 36);
    lbl_hospital->setGeometry(32, 62, kPlainWidth - 64, 24);

    pnl1->setGeometry((kPlainWidth - kPanelWidth) / 2, kHeadHeight + kGap, kPanelWidth, panelHeight);
    pnl1->setFrameShape(QFrame::StyledPanel);
    fillBackground(pnl1, Qt::white);
    img1->setGeometry(0, 0, kPanelWidth, panelHeight);

    auto *border = new QFrame(this);
    border->setObjectName(QStringLiteral("frm_border"));
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order of the two calls matters: the border goes to the bottom, then Image1 below it, so
    // the picture cannot cover the border and both stay behind the panel and the header.
    border->lower();
    Image1->lower();
}

// The branding variant dresses the drawn look: 0 the standard band, 1 a plain one without the
// maker's link, any other the site's own: a neutral band and the panel picture the site puts in
// "data/Loginsub.JPG" (the panel stays white without it).
void Tfm_login::applyBranding(int variant)
{
    if (variant == 0)
        return;
    fillBackground(pnl_head, variant == 1 ? QColor(0x1d, 0x6f, 0x5f) : QColor(0x3c, 0x46, 0x50));
    if (variant == 1)
        return;
    const QPixmap panel(ProgramFolder::file(QStringLiteral("data/Loginsub.JPG")));
    if (!panel.isNull())
        img1->setPixmap(panel);
}

// The name the data module read, or the one of the hospital table; the settings' placeholders
// do not count.
QString Tfm_login::knownHospitalName() const
{
    QString name = DMod->HospitalName.trimmed();
    if (name.isEmpty() && database().TableExists(QStringLiteral("EMR_HOSPITALSET")))
        name = DMod->GetHospitalName();
    if (name == QLatin1String("XX") || name == QLatin1String("xxxx"))
        return QString();
    return name;
}

Tfm_login::~Tfm_login()
{
    // Another login window may have taken the pointer since; it is cleared only while it still
    // names this one.
    if (fm_login == this)
        fm_login = nullptr;
}

void Tfm_login::checkVersion()
{
    const LoginProfile profile = LoginProfile::current();
    const ProgramProfile &program = ProgramProfile::current();
    // FileOnly programs look at the schema only with the local database file, ConKind 2; otherwise
    // they leave before a version is read.
    if (profile.upgrade == LoginProfile::Upgrade::FileOnly && DMod->ConKind != 2)
        return;
    TDataBase &db = database();
    QString version;
    if (profile.upgrade != LoginProfile::Upgrade::FirstRow) {
        version = SchemaUpgrade::DatabaseVersion(db, program.product);
    } else if (db.TableExists(QStringLiteral("ver"))) {
        // The row with the lowest id decides. Without the table or a row, version stays empty and
        // is compared like that.
        TQuery query;
        if (db.ExecSql(query, QStringLiteral("select ver from ver order by id")) > 0)
            version = query.AsString(QStringLiteral("ver"));
    }
    // A failed upgrade ends the program like a failed start: the window closes at once.
    if (SchemaUpgrade::VersionBefore(version, program.version) && loginHooks().runUpgrade
        && !loginHooks().runUpgrade(this, version))
        m_ended = true;
}

// The tip named the built-in card and password; it is no longer shown, but the request is still
// answered so it does not stay pending.
void Tfm_login::firstStartTip()
{
    const QString key = LoginProfile::current().firstStartTipKey;
    if (key.isEmpty() || DMod->ConKind != 2)
        return;
    IniFile &ini = GetIniFile();
    // Only an existing TS section is answered; without one the settings stay as they were.
    if (ini.SectionExists(QStringLiteral("TS")))
        ini.WriteString(QStringLiteral("TS"), key, QStringLiteral("0"));
}

void Tfm_login::FormCreate()
{
    // After a failed upgrade no skin, updater or policy is set up. m_policy then stays null, which
    // is why bu_okClick returns first on m_ended.
    if (m_ended)
        return;
    const LoginProfile profile = LoginProfile::current();
    if (profile.usesSkin) {
        TUISet &skin = TUISet::Instance();
        // Tested before startUpdater, so a program that cannot run does not launch the updater
        // either.
        if (!skin.IsLoaded()) {
            MessageService::inform(QString(), QString::fromUtf8(TUISet::MissingText()));
            m_ended = true;
            return;
        }
        skin.SetLoginUI(Image1, img1, this);
    }
    startUpdater();
    m_policy = std::make_unique<TEmrYHRZ>(database());
}

void Tfm_login::startUpdater()
{
    // Where the mode counts, the local file (ConKind 2) goes with selfmend.exe and a server with
    // Update.exe. UpdateOnServer starts nothing in file mode; SelfmendAlways ignores the mode.
    switch (LoginProfile::current().updater) {
    case LoginProfile::Updater::SelfmendOnFileElseUpdate:
        if (DMod->ConKind == 2)
            startOutside(QStringLiteral("selfmend.exe"), {QStringLiteral("0")});
        else
            startOutside(QStringLiteral("Update.exe"), {});
        break;
    case LoginProfile::Updater::UpdateOnServer:
        if (DMod->ConKind != 2)
            startOutside(QStringLiteral("Update.exe"), {});
        break;
    case LoginProfile::Updater::SelfmendAlways:
        startOutside(QStringLiteral("selfmend.exe"), {});
        break;
    case LoginProfile::Updater::None:
        break;
    }
}

void Tfm_login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_ended) {
        // Deferred to the event loop: QDialog::exec shows the window before it enters its own
        // loop, so a reject from inside showEvent would come too early to end it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Only the first showing fills the card list and asks for the first-run settings; a second one
    // would add the cards again.
    if (!m_shown) {
        m_shown = true;
        centre();
        FormShow();
        // Typing starts in the card box, whatever took the focus while the window was made.
        co_gzkh->setFocus(Qt::OtherFocusReason);
        if (LoginProfile::current().firstRunSettings)
            QTimer::singleShot(0, this, &Tfm_login::firstRun);
    }
}

void Tfm_login::firstRun()
{
    IniFile &ini = GetIniFile();
    // Called from a timer, so the window may have closed in the meantime. A missing FirstRun key
    // reads as true, which makes new settings count as a first run.
    if (m_closed || !ini.ReadBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), true))
        return;
    bool confirmed = false;
    if (m_services.runFirstSettings) {
        confirmed = m_services.runFirstSettings(this);
    } else {
        Tfm_FirstRun settings(this);
        confirmed = settings.exec() == QDialog::Accepted;
    }
    // Written only after confirmation, so a cancelled dialog comes back at the next start.
    if (confirmed)
        ini.WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
}

void Tfm_login::FormShow()
{
    TQuery query;
    database().GetUserCards(query);
    for (query.First(); !query.Eof(); query.Next())
        co_gzkh->addItem(query.AsString(QStringLiteral("GZKH")));
    // Adding the first item to an empty combo box selects it; -1 takes that back, so the box
    // starts blank.
    co_gzkh->setCurrentIndex(-1);
    if (!LoginProfile::current().remembersCard)
        return;
    IniFile &ini = GetIniFile();
    const QString last = ini.ReadString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"), QString());
    if (!ini.SectionExists(QStringLiteral("LastLoginInfo")) || last.isEmpty())
        return;
    // The remembered card is used only while EMR_YHB still has it. The same query brings the name,
    // so the name box is filled without waiting for co_gzkhExit.
    TQuery user;
    if (database().ExecSql(user, QStringLiteral("select XM from EMR_YHB where GZKH = :gzkh"),
                           {{QStringLiteral(":gzkh"), last}}) == 0)
        return;
    // The match is exact, case included: "AB1" does not select "ab1".
    co_gzkh->setCurrentIndex(co_gzkh->findText(last, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    edt_gzry->setText(user.AsString(QStringLiteral("XM")));
    ed_gzkl->clear();
}

void Tfm_login::co_gzkhExit()
{
    TQuery query;
    // A card that is not found empties the name box, so the previous card's name does not stay
    // beside it.
    database().GetUserName(query, co_gzkh->currentText().trimmed());
    edt_gzry->setText(query.RecordCount() > 0 ? query.AsString(QStringLiteral("姓名")) : QString());
}

bool Tfm_login::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Escape closes from any watched control and Enter goes to enterIn. Both are consumed here, so
    // neither the control nor QDialog acts on the same key again.
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (!enter)
        return QDialog::eventFilter(watched, event);
    enterIn(watched);
    return true;
}

void Tfm_login::enterIn(QObject *watched)
{
    const LoginProfile profile = LoginProfile::current();
    auto *button = qobject_cast<QPushButton *>(watched);
    // This test stands before the click below, so signing in wins when a profile sets both
    // enterOnButtonLogsIn and enterMovesNext.
    if (button && profile.enterOnButtonLogsIn) {
        bu_okClick();
        return;
    }
    // Enter in the password box signs in, in every program.
    if (watched == ed_gzkl) {
        bu_okClick();
        return;
    }
    if (profile.enterMovesNext && button) {
        button->click();
        return;
    }
    // From the card box Enter goes to the password box (the next in the tab order).
    if (profile.enterMovesNext && watched != co_gzkh && watched != co_gzkh->lineEdit())
        focusNextChild();
    else
        ed_gzkl->setFocus();
}

void Tfm_login::bu_okClick()
{
    if (m_ended)
        return;
    const LoginProfile profile = LoginProfile::current();
    // Only the card is trimmed; the password is handed to the check as typed, blanks included.
    const QString card = co_gzkh->currentText().trimmed();
    CPerson &person = *DMod->Person;
    LoginCheck check(database(), person, *m_policy, profile, ProgramProfile::current().loginColumn);
    switch (check.Check(card, ed_gzkl->text())) {
    case LoginCheck::Outcome::Locked:
        CEmrError::ShowError(kError, QStringLiteral("账号已锁定！"));
        return;
    case LoginCheck::Outcome::NotAllowed:
        CEmrError::ShowError(kError, profile.refusal);
        return;
    // Both outcomes show the same text, so the message does not tell them apart.
    case LoginCheck::Outcome::WrongPassword:
    case LoginCheck::Outcome::NotLoaded:
        CEmrError::ShowError(kError, profile.wrongPassword);
        return;
    case LoginCheck::Outcome::Expired:
        CEmrError::ShowError(kError, QStringLiteral("账号已超出有效期！"));
        return;
    case LoginCheck::Outcome::MustChange: {
        CEmrError::ShowError(kInfo, QStringLiteral("初始密码未修改！\t\n\t\n请先修改初始密码！"));
        // The change dialog opens at once, and an accepted change is recorded under the card the
        // dialog reports. This login still does not go on: the box is emptied and the user signs
        // in again.
        TF_AQGZKL dialog(this, m_services.setSecurityQuestion);
        dialog.SetMustChange(card);
        if (dialog.exec() == QDialog::Accepted)
            m_policy->SetPasswordChanged(dialog.ChangedCard(), true);
        ed_gzkl->clear();
        return;
    }
    case LoginCheck::Outcome::Admitted:
        break;
    }
    if (profile.savesRightsGroupFile)
        saveRightsGroupFile(card);
    // Emptied before the main window opens: showMainWindow returns only when that closes, and the
    // password would stay in the box all that time.
    ed_gzkl->clear();
    showMainWindow();
}

void Tfm_login::saveRightsGroupFile(const QString &card)
{
    // Two lookups: EMR_YHB gives the card's yhzbh, and EMR_YHZB the qxs text stored under it. If
    // either finds nothing, the method returns before it touches the file.
    TQuery query;
    if (database().ExecSql(query, QStringLiteral("select yhzbh from EMR_YHB where GZKH = :gzkh"),
                           {{QStringLiteral(":gzkh"), card}}) == 0)
        return;
    const QString group = query.AsString(QStringLiteral("yhzbh"));
    if (group.isEmpty())
        return;
    TQuery rights;
    if (database().ExecSql(rights, QStringLiteral("select qxs from EMR_YHZB where yhzbh = :yhzbh"),
                           {{QStringLiteral(":yhzbh"), group}}) == 0)
        return;
    QDir().mkpath(ProgramFolder::file(QStringLiteral("Data")));
    // Truncate matters when the new text is shorter than the last one: the old tail would
    // otherwise remain after it.
    QFile file(ProgramFolder::file(QStringLiteral("Data/temp.xml")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(rights.AsString(QStringLiteral("qxs")).toUtf8());
}

void Tfm_login::showMainWindow()
{
    const LoginProfile profile = LoginProfile::current();
    // A reference, not a copy: the exit entry below names whoever this object holds once the main
    // window has closed.
    const CPerson &person = *DMod->Person;
    if (m_log) {
        m_log->SetModule(kMainModule);
        m_log->WriteLog(QStringLiteral("登录"), QStringLiteral("登录主窗体"), person.Name, person.GZKH);
    }
    std::unique_ptr<QDialog> main = m_services.makeMainWindow();
    // Moved above the screen, not hidden, because hiding a QDialog ends its exec loop and this
    // window must outlast the main one. centre brings it back for the next login.
    move(x(), -5000);
    if (profile.marksPresence && m_services.setOnline)
        m_services.setOnline(person.GZKH, true);
    main->exec();
    main.reset();
    // Tested again, since FormClose frees the log if the login window was closed while the main
    // window ran.
    if (m_log) {
        m_log->SetModule(kMainModule);
        m_log->WriteLog(QStringLiteral("退出"), QStringLiteral("退出主窗体"), person.Name, person.GZKH);
    }
    centre();
}

void Tfm_login::btn1Click()
{
    TF_AQGZKL dialog(this, m_services.setSecurityQuestion);
    // The card comes from DMod->Person, not from the text in co_gzkh.
    dialog.SetCard(DMod->Person->GZKH);
    dialog.exec();
}

void Tfm_login::centre()
{
    // On an available area of 1920 x 1040 at the origin, a 1024 x 768 window goes to 959 - 511 =
    // 448 and 519 - 383 = 136. Without a screen the position stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfm_login::done(int result)
{
    // The flag is set before the two steps, not after them: runBackup processes events, so another
    // close request can arrive during the backup and must not start a second one.
    if (!m_closed) {
        m_closed = true;
        FormCloseQuery();
        FormClose();
    }
    QDialog::done(result);
}

void Tfm_login::FormCloseQuery()
{
    const LoginProfile profile = LoginProfile::current();
    // The file that runBackup copies belongs to local mode. The hook is tested here because
    // runBackup calls it without a test of its own.
    if (m_ended || DMod->ConKind != 2 || !loginHooks().backupFile)
        return;
    // These programs know no period: AutoBackup alone decides. The branch returns in every case,
    // so it takes precedence over backupAtClose.
    if (profile.backupAtCloseOnFlag) {
        if (!DMod->AutoBackup)
            return;
        TQuery query;
        if (database().ExecSql(query, QStringLiteral("select backupdbpath from Emr_Backup order by id")) > 0)
            runBackup(query.AsString(QStringLiteral("backupdbpath")));
        return;
    }
    if (!profile.backupAtClose)
        return;
    TQuery query;
    if (database().ExecSql(query, QStringLiteral("select id, isautobackup, autobackuptimes, autobackupbegintime, "
                                                 "backupdbpath from Emr_Backup order by id")) == 0)
        return;
    if (query.AsInteger(QStringLiteral("isautobackup")) == 0)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // daysTo counts calendar days, not spans of 24 hours. With autobackuptimes 7 and a last backup
    // on the 1st at 23:00, the 7th gives 6 and is skipped, while the 8th at 01:00 gives 7 and is
    // due. An invalid last time counts as due.
    const QDateTime last = query.AsDateTime(QStringLiteral("autobackupbegintime"));
    if (last.isValid() && last.daysTo(now) < query.AsInteger(QStringLiteral("autobackuptimes")))
        return;
    // A new period starts only with a backup that exists.
    if (!runBackup(query.AsString(QStringLiteral("backupdbpath"))))
        return;
    TQuery update;
    // now was taken before the copying, so the new period counts from the start of the backup.
    database().ExecSql(update, QStringLiteral("update Emr_Backup set autobackupbegintime = :now where id = :id"),
                       {{QStringLiteral(":now"), database().DateTimeValue(now)},
                        {QStringLiteral(":id"), query.AsInteger(QStringLiteral("id"))}},
                       false);
}

// Copies the database file to today's backup in the folder while the wait window shows the
// progress. A folder that is not set makes no backup.
bool Tfm_login::runBackup(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QString source = ProgramFolder::file(QStringLiteral("emr.mdb"));
    // The name holds nothing but the date, so a second backup on the same day has the same target.
    const QString target = QDir(folder.trimmed())
                               .filePath(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".mdb"));
    fm_Waiting->Label1->setText(QStringLiteral("正在备份数据库，请稍候.."));
    // Events are processed once so that the window can be painted before the copying begins. The
    // bar goes back to 0 because BackupProgress only adds to the value it finds.
    fm_Waiting->show();
    QCoreApplication::processEvents();
    fm_Waiting->ProgressBar1->setValue(0);
    const bool copied = loginHooks().backupFile(source, target, [this](int maximum) { BackupProgress(maximum); });
    fm_Waiting->hide();
    return copied;
}

void Tfm_login::FormClose()
{
    m_log.reset();
    // showMainWindow marks the person online; the mark is taken back here, when the login window
    // closes, not when the main window does.
    if (LoginProfile::current().marksPresence && m_services.setOnline && !m_ended)
        m_services.setOnline(DMod->Person->GZKH, false);
}

void Tfm_login::BackupProgress(int maximum)
{
    // A message can arrive once the channel is connected, which the constructor does before it
    // makes fm_Waiting.
    if (!fm_Waiting)
        return;
    // The maximum goes first because QProgressBar ignores a value outside its range. At 3 of 10 a
    // call moves the bar to 4; at 10 of 10 it changes nothing.
    fm_Waiting->ProgressBar1->setMaximum(maximum);
    fm_Waiting->ProgressBar1->setValue(fm_Waiting->ProgressBar1->value() + 1);
}

void Tfm_login::WndProc(int message, qint64 parameter)
{
    const LoginProfile profile = LoginProfile::current();
    switch (message) {
    case BackupProgressMessage:
        // The 64-bit parameter is clamped before the cast: -5 becomes 0 and 3000000000 becomes
        // 2147483647 instead of wrapping.
        if (profile.progressMessages)
            BackupProgress(int(qBound<qint64>(0, parameter, qint64(INT_MAX))));
        break;
    case BackupMade:
        // An empty restoredText turns off the handling of both backup messages, not just the one
        // for a restore.
        if (profile.restoredText.isEmpty())
            break;
        // An automatic backup is only reported; after a manual one or a restore the database is
        // reopened too.
        if (DMod->AutoBackup) {
            MessageService::inform(kInfo, QStringLiteral("自动备份成功！"));
            break;
        }
        MessageService::inform(kInfo, QStringLiteral("手动备份成功！"));
        reopenDatabase();
        break;
    case BackupRestored:
        if (profile.restoredText.isEmpty())
            break;
        MessageService::inform(kInfo, profile.restoredText);
        reopenDatabase();
        break;
    default:
        break;
    }
}

// A backup program closes the connection before it copies the file; it is opened again after.
void Tfm_login::reopenDatabase()
{
    // A connection that is still up is left alone; otherwise it is made in the mode DMod holds.
    if (!database().isConnected())
        database().Connect(DMod->ConKind);
}
