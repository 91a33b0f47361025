/*
 * Builds doctordesk's main window, starts its message service on the first show and takes it down
 * once on closing. The constructor makes the tool bar, menus, status bar and record list first,
 * then hosts the patient list and the editor as pages 0 and 1 of nb_main and joins them by signals
 * that rebuild the tree and the patient data. FormCreate then fits the tool bar to the module
 * switches and the back end. The patient, the user and the connection are shared through DMod.
 * Closing by button, title bar or accept passes through done, which runs FormClose a single time.
 */
#include "doctordesk/mainwindow/Frm_main.h"
#include "frame/statusclock.h"

#include "core/ui/namedwidget.h"
#include "doctordesk/messages/temr_message.h"
#include "doctordesk/panels/datagrouppanel.h"
#include "doctordesk/panels/recordpanels.h"
#include "doctordesk/panels/subtemplatepanel.h"
#include "doctordesk/panels/typicalcasepanel.h"

#include "core/access/cperson.h"
#include "core/access/tmenucontrol.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "core/ui/Frm_News.h"
#include "editor/record/Frm_Edit.h"
#include "frame/sidepaneltab.h"
#include "frame/windowmessages.h"
#include "patients/Frm_BrList.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A label's index is its row in advstrngrd1 and the size of the list is the row count, so moving
// or adding a label shifts the rows that the values in column 1 stand beside.
const QStringList kGridLabels{
    QStringLiteral("姓         名:"), QStringLiteral("年         龄:"), QStringLiteral("主治医生:"),
    QStringLiteral("住  院   号:"), QStringLiteral("病         区:"), QStringLiteral("病  案   号:"),
    QStringLiteral("床         位:"), QStringLiteral("入院日期:"), QStringLiteral("诊         断:"),
    QStringLiteral("入院次数:")};

// The caption doubles as the tool tip. addWidget wraps the button in an action of the bar, and it
// is this action that setShown looks up later.
QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption, QStyle::StandardPixmap picture)
{
    auto *button = makeNamed<QToolButton>(bar, name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(bar->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// No member keeps a separator; it is found again by its object name. A name changed in the table
// of buildToolBar has to change in FormCreate as well.
QAction *separator(QToolBar *bar, const QString &name)
{
    QAction *action = bar->addSeparator();
    action->setObjectName(name);
    return action;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// A tool-bar widget is hidden through its action.
void setShown(QToolBar *bar, QWidget *button, bool shown)
{
    // The bar lays out its actions, so hiding the button alone would not reliably take it off the
    // bar. A button that is not on this bar changes nothing.
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == button)
            action->setVisible(shown);
}

// The overload for separators goes by name; a name that matches no action has no effect and gives
// no sign of it.
void setShown(QToolBar *bar, const QString &separatorName, bool shown)
{
    for (QAction *action : bar->actions())
        if (action->objectName() == separatorName)
            action->setVisible(shown);
}

} // namespace

// Most widget members have no initial value, so the order of the steps counts: buildMenus hangs
// menus on buttons that buildToolBar made, and the layouts further down take the tool bar, the
// record tab and the status bar ready built.
Tfm_main::Tfm_main(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_main"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ProgramProfile::current().title);
    // A new window starts without a current admission. This comes before the hosted forms are
    // constructed, since they work on the same DMod.
    DMod->ZhuYuanNo.clear();

    buildToolBar();
    buildMenus();
    buildStatusBar();
    buildRecordList();

    nb_main = new QStackedWidget(this);
    nb_main->setObjectName(QStringLiteral("nb_main"));
    Pl_BrList = new QWidget(nb_main);
    Pl_BrList->setObjectName(QStringLiteral("Pl_BrList"));
    auto *listLayout = new QVBoxLayout(Pl_BrList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    Pl_BrEdt = new QWidget(nb_main);
    Pl_BrEdt->setObjectName(QStringLiteral("Pl_BrEdt"));
    auto *editLayout = new QHBoxLayout(Pl_BrEdt);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(0);
    AdvToolPanelTab1 = new SidePanelTab(Qt::RightEdge, Pl_BrEdt);
    AdvToolPanelTab1->setObjectName(QStringLiteral("AdvToolPanelTab1"));
    // The order of these two calls fixes the page numbers: 0 is the patient list, 1 the editor.
    // setCurrentIndex is called with these numbers as literals.
    nb_main->addWidget(Pl_BrList);
    nb_main->addWidget(Pl_BrEdt);

    BrList = new Tfm_BrList(Pl_BrList, *DMod, ProgramProfile::current());
    listLayout->addWidget(BrList);
    Frame = new Tfm_Edit(Pl_BrEdt, TDMod::DocumentContextOf(DMod));
    editLayout->addWidget(Frame, 1);
    editLayout->addWidget(AdvToolPanelTab1);
    // The panels work on Frame, so the editor has to exist first. The tabs are added in the order
    // 1, 4, 3, which is not the numbering of the members.
    const RecordPanels panels = MakeRecordPanels(*Frame, AdvToolPanelTab1);
    AdvToolPanel1 = panels.subTemplates;
    AdvToolPanel3 = panels.dataGroups;
    AdvToolPanel4 = panels.typicalCases;
    AdvToolPanelTab1->addPanel(AdvToolPanel1, QStringLiteral("插入子模板"));
    AdvToolPanelTab1->addPanel(AdvToolPanel4, QStringLiteral("选择典型病例"));
    AdvToolPanelTab1->addPanel(AdvToolPanel3, QStringLiteral("调用数据组"));
    // The panel asks to be put away: the tab is unlocked before it rolls in, the same order
    // RecordListIn uses for the record list.
    connect(AdvToolPanel1, &SubTemplatePanel::hideRequested, this, [this] {
        AdvToolPanelTab1->setLocked(false);
        AdvToolPanelTab1->rollIn();
    });

    // The record list stands beside nb_main and not in one of its pages, so the tree and the
    // patient data stay in place when the pages switch.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(AdvToolPanelTab2);
    body->addWidget(nb_main, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvToolBar1);
    layout->addLayout(body, 1);
    layout->addWidget(RzStatusBar1);

    // Connected once both forms exist, so a signal raised inside their constructors is not seen
    // here. A changed patient rebuilds the tree, a cleared one empties it, and both refresh the
    // admission data.
    connect(BrList, &Tfm_BrList::patientChanged, this, [this] {
        BuildRecordTree();
        ShowPatientInfo();
    });
    connect(BrList, &Tfm_BrList::patientCleared, this, [this] {
        clearTree();
        ShowPatientInfo();
    });
    connect(Frame, &Tfm_Edit::showPatientList, this, [this] { nb_main->setCurrentIndex(0); });
    connect(Frame, &Tfm_Edit::recordsChanged, this, &Tfm_main::BuildRecordTree);
    connect(Frame, &Tfm_Edit::selectRecordNode, this, &Tfm_main::SelectRecordNode);

    // connectCommands needs the buttons, the menu actions and AdvToolPanel4, and FormCreate fills
    // and hides widgets, so both wait until everything is built. Listening to the channel comes
    // last, so that a barcode meets a complete window.
    connectCommands();
    RecordListOut();
    FormCreate();
    ListenTo(nullptr);
}

// Defined here and not in the header because m_modules is a unique_ptr to a class the header only
// declares; deleting it needs the full type.
Tfm_main::~Tfm_main() = default;

void Tfm_main::buildToolBar()
{
    AdvToolBar1 = new QToolBar(this);
    AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
    AdvToolBar1->setIconSize(QSize(24, 24));
    // The buttons in their order, each with the separator that follows it (none where it is "").
    const struct {
        QToolButton *Tfm_main::*button;
        const char *name;
        QString caption;
        QStyle::StandardPixmap picture;
        const char *separatorAfter;
    } buttons[] = {
        {&Tfm_main::AdvToolBarButton9, "AdvToolBarButton9", QStringLiteral("医生工作站"), QStyle::SP_ComputerIcon,
         "AdvToolBarSeparator3"},
        {&Tfm_main::btn_brlb, "btn_brlb", QStringLiteral("刷新科室病人"), QStyle::SP_BrowserReload, ""},
        {&Tfm_main::btn_mbgl, "btn_mbgl", QStringLiteral("模板管理"), QStyle::SP_FileDialogDetailedView,
         "AdvToolBarSeparator4"},
        {&Tfm_main::btn_datagroup, "btn_datagroup", QStringLiteral("典型病例导入导出"), QStyle::SP_DriveFDIcon,
         "AdvToolBarSeparator7"},
        {&Tfm_main::btn_zsk, "btn_zsk", QStringLiteral("知识库"), QStyle::SP_FileDialogInfoView, "AdvToolBarSeparator6"},
        {&Tfm_main::btn_yz, "btn_yz", QStringLiteral("医嘱"), QStyle::SP_FileIcon, "AdvToolBarSeparator5"},
        {&Tfm_main::btn_xtgl, "btn_xtgl", QStringLiteral("系统管理"), QStyle::SP_DesktopIcon, "AdvToolBarSeparator2"},
        {&Tfm_main::btn_zmb, "btn_zmb", QStringLiteral("子模板设计"), QStyle::SP_FileDialogNewFolder,
         "AdvToolBarSeparator1"},
        {&Tfm_main::btn_gztx, "btn_gztx", QStringLiteral("工作提醒"), QStyle::SP_MessageBoxInformation,
         "AdvToolBarSeparator11"},
        {&Tfm_main::btn_emrinfo, "btn_emrinfo", QStringLiteral("资料库"), QStyle::SP_DirHomeIcon, "AdvToolBarSeparator8"},
        {&Tfm_main::btn_ckbg, "btn_ckbg", QStringLiteral("查看电子报告单"), QStyle::SP_FileDialogContentsView,
         "AdvToolBarSeparator9"},
        {&Tfm_main::btn_Close, "btn_Close", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, ""},
    };
    // Each entry names its member by a pointer to member, so the loop both creates the button and
    // stores it in the right field. The order of the table is the order on the bar.
    for (const auto &entry : buttons) {
        this->*entry.button = toolButton(AdvToolBar1, QLatin1String(entry.name), entry.caption, entry.picture);
        // Tests the first character: "" begins with the terminating zero, so btn_brlb is followed
        // directly by btn_mbgl, and nothing follows btn_Close.
        if (*entry.separatorAfter)
            separator(AdvToolBar1, QLatin1String(entry.separatorAfter));
    }
}

// Needs the buttons of buildToolBar. The actions get their handlers in connectCommands, and
// FormCreate later hides some of them.
void Tfm_main::buildMenus()
{
    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    N1 = menuItem(AdvPopupMenu1, QStringLiteral("N1"), QStringLiteral("药品资料库"));
    N331 = menuItem(AdvPopupMenu1, QStringLiteral("N331"), QStringLiteral("ICD-10国际编码"));
    N2 = menuItem(AdvPopupMenu1, QStringLiteral("N2"), QStringLiteral("常见疾病诊疗规划"));

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    N7 = menuItem(AdvPopupMenu2, QStringLiteral("N7"), QStringLiteral("医院名称设置"));
    N12 = menuItem(AdvPopupMenu2, QStringLiteral("N12"), QStringLiteral("备份与还原"));
    N15 = menuItem(AdvPopupMenu2, QStringLiteral("N15"), QStringLiteral("密码设置"));
    N3 = menuItem(AdvPopupMenu2, QStringLiteral("N3"), QStringLiteral("打印记录查询"));
    N4 = menuItem(AdvPopupMenu2, QStringLiteral("N4"), QStringLiteral("病历修改记录"));
    mniN5 = menuItem(AdvPopupMenu2, QStringLiteral("mniN5"), QStringLiteral("病人授权管理"));
    N5 = menuItem(AdvPopupMenu2, QStringLiteral("N5"), QStringLiteral("压缩数据库"));
    N9 = menuItem(AdvPopupMenu2, QStringLiteral("N9"), QStringLiteral("病历修改记录"));

    TreePopMenu = new QMenu(this);
    TreePopMenu->setObjectName(QStringLiteral("TreePopMenu"));
    N8 = menuItem(TreePopMenu, QStringLiteral("N8"), QStringLiteral("删除病历"));
    N13 = menuItem(TreePopMenu, QStringLiteral("N13"), QStringLiteral("续写病历"));
    N14 = menuItem(TreePopMenu, QStringLiteral("N14"), QStringLiteral("合并病历"));
    N6 = menuItem(TreePopMenu, QStringLiteral("N6"), QStringLiteral("重命名病历"));

    // Both buttons share one menu. With InstantPopup a press opens the menu and the button's own
    // action is not triggered, which is why connectCommands has no clicked handler for them.
    for (QToolButton *button : {btn_zsk, btn_emrinfo}) {
        button->setMenu(AdvPopupMenu1);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    btn_xtgl->setMenu(AdvPopupMenu2);
    btn_xtgl->setPopupMode(QToolButton::InstantPopup);
    // The menu held the mouse, so its button never heard it leave: once the menu has closed, a
    // button the mouse is no longer over is drawn up again, also under a window the menu opened.
    for (QToolButton *button : {btn_zsk, btn_emrinfo, btn_xtgl}) {
        // The shared menu gets one connection for each of its two buttons, and each handler checks
        // only its own button. The button is also the context object, so the connection ends with
        // it.
        connect(button->menu(), &QMenu::aboutToHide, button, [button] {
            // aboutToHide comes before the menu is gone. The zero timer puts the check off until
            // control is back in the event loop, and it is dropped if the button is destroyed
            // first.
            QTimer::singleShot(0, button, [button] {
                if (!button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
                    button->setAttribute(Qt::WA_UnderMouse, false);
                    button->update();
                }
            });
        });
    }
}

void Tfm_main::buildStatusBar()
{
    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    // This pane and RzStatusPane3 are added with stretch 1 and share the spare width equally; the
    // clock and its caption keep their own size between them.
    RzStatusPane1 = new QLabel(RzStatusBar1);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane2 = new QLabel(QStringLiteral("系统时间:"), RzStatusBar1);
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzClockStatus1 = new QLabel(RzStatusBar1);
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    RzStatusPane3 = new QLabel(RzStatusBar1);
    RzStatusPane3->setObjectName(QStringLiteral("RzStatusPane3"));
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    RzStatusBar1->addWidget(RzStatusPane2);
    RzStatusBar1->addWidget(RzClockStatus1);
    RzStatusBar1->addWidget(RzStatusPane3, 1);
    // Stays empty in normal running; FormShow writes to it when the message service does not
    // start.
    RzMessagePort = new QLabel(RzStatusBar1);
    RzMessagePort->setObjectName(QStringLiteral("RzMessagePort"));
    RzStatusBar1->addWidget(RzMessagePort);
    m_clock = StartStatusClock(RzClockStatus1);
}

// Has to run before the constructor lays out the window body, which takes AdvToolPanelTab2, and
// before FormCreate, which fills the grid.
void Tfm_main::buildRecordList()
{
    AdvToolPanelTab2 = new SidePanelTab(Qt::LeftEdge, this);
    AdvToolPanelTab2->setObjectName(QStringLiteral("AdvToolPanelTab2"));
    AdvToolPanel2 = new QWidget(AdvToolPanelTab2);
    AdvToolPanel2->setObjectName(QStringLiteral("AdvToolPanel2"));
    AdvToolPanel2->setMinimumWidth(209);
    suiImageButton6 = new QToolButton(AdvToolPanel2);
    suiImageButton6->setObjectName(QStringLiteral("suiImageButton6"));
    suiImageButton6->setText(QStringLiteral("添加病历"));
    suiImageButton6->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    suiImageButton6->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    suiImageButton6->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TreeView1 = new QTreeWidget(AdvToolPanel2);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the tree would not emit customContextMenuRequested, and
    // TreeView1MouseDown would not be called.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    spnl1 = new QWidget(AdvToolPanel2);
    spnl1->setObjectName(QStringLiteral("spnl1"));
    // The height is matched to the grid: ten labels at 22 pixels a row take 220 of the 257, which
    // leaves 37 for the title and the frame. A further label needs 22 more, or the grid has to
    // scroll.
    spnl1->setFixedHeight(257);
    auto *infoLayout = new QVBoxLayout(spnl1);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    auto *infoTitle = new QLabel(QStringLiteral("病人信息"), spnl1);
    infoTitle->setObjectName(QStringLiteral("lbl_spnl1"));
    advstrngrd1 = new QTableWidget(int(kGridLabels.size()), 2, spnl1);
    advstrngrd1->setObjectName(QStringLiteral("advstrngrd1"));
    advstrngrd1->horizontalHeader()->hide();
    advstrngrd1->verticalHeader()->hide();
    advstrngrd1->verticalHeader()->setDefaultSectionSize(22);
    advstrngrd1->setColumnWidth(0, 70);
    advstrngrd1->horizontalHeader()->setStretchLastSection(true);
    advstrngrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advstrngrd1->setSelectionMode(QAbstractItemView::NoSelection);
    infoLayout->addWidget(infoTitle);
    infoLayout->addWidget(advstrngrd1, 1);
    auto *column = new QVBoxLayout(AdvToolPanel2);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(suiImageButton6);
    column->addWidget(TreeView1, 1);
    column->addWidget(spnl1);
    AdvToolPanelTab2->addPanel(AdvToolPanel2, QStringLiteral("病历列表"));

    // The lambda drops the column that itemClicked also passes, since the command needs the node
    // alone.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1Click(node); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, &Tfm_main::TreeView1MouseDown);
    connect(suiImageButton6, &QToolButton::clicked, this, &Tfm_main::suiImageButton6Click);
}

// Runs once, at the end of construction, and settles what depends on the user, the module switches
// and the connection. The database and the person in DMod must be set by then, as both are
// dereferenced without a test.
void Tfm_main::FormCreate()
{
    TUISet &skin = TUISet::Instance();
    if (skin.IsLoaded())
        skin.SetMainUI(this, RzStatusPane3);
    // Appends to the title the constructor has set; a second run would append the version twice.
    setWindowTitle(windowTitle() + DMod->Version);
    DMod->RecordOpen = false;
    // The switches are loaded for this program's workstation before the first IsOn below asks for
    // one.
    m_modules = std::make_unique<TMenuControl>(ProgramProfile::current().workstation);
    m_modules->Load(*DMod->DataBase);
    resize(1024, 737);
    const CPerson &person = *DMod->Person;
    RzStatusPane1->setText(QStringLiteral("工作人员:") + person.Name + QStringLiteral("  工作科室:") + person.DeptName);
    ShowPatientInfo();
    // A new QTableWidget has no items in its cells. Each row gets its label in column 0 and an
    // empty item in column 1 that can take a value.
    for (int row = 0; row < kGridLabels.size(); ++row) {
        advstrngrd1->setItem(row, 0, new QTableWidgetItem(kGridLabels.at(row)));
        advstrngrd1->setItem(row, 1, new QTableWidgetItem);
    }

    const bool orders = m_modules->IsOn(TMenuControl::Orders);
    const bool reminders = m_modules->IsOn(TMenuControl::WorkReminders);
    const bool subTemplates = m_modules->IsOn(TMenuControl::SubTemplates);
    const bool system = m_modules->IsOn(TMenuControl::SystemAdministration);
    // A back end with ConKind 2 alone shows btn_emrinfo and the menu items N7, N9, N12 and N5.
    const bool localFile = DMod->ConKind == 2;
    // A button goes together with the separator before it, not the one after it. With orders off,
    // btn_yz and AdvToolBarSeparator6 vanish and AdvToolBarSeparator5 stays, so one line still
    // parts btn_zsk from btn_xtgl and no two lines meet.
    setShown(AdvToolBar1, btn_yz, orders);
    setShown(AdvToolBar1, QStringLiteral("AdvToolBarSeparator6"), orders);
    setShown(AdvToolBar1, btn_gztx, reminders);
    setShown(AdvToolBar1, btn_zmb, subTemplates);
    setShown(AdvToolBar1, QStringLiteral("AdvToolBarSeparator2"), subTemplates);
    setShown(AdvToolBar1, btn_xtgl, system);
    setShown(AdvToolBar1, QStringLiteral("AdvToolBarSeparator5"), system);
    // Hidden whatever the switches say, so btn_zmb and btn_gztx stand together; this is also why
    // btn_gztx has no separator switched with it above.
    setShown(AdvToolBar1, QStringLiteral("AdvToolBarSeparator1"), false);
    // The department refresh and the report viewer stay within reach where they can work: the refresh
    // with the HIS interface switched on, the viewer always (it tells itself when a link is missing).
    setShown(AdvToolBar1, btn_brlb, DMod->HisInterface);
    setShown(AdvToolBar1, btn_emrinfo, localFile);
    setShown(AdvToolBar1, QStringLiteral("AdvToolBarSeparator11"), localFile);
    for (QAction *item : {N7, N9, N12, N5})
        item->setVisible(localFile);
    // N4 has the same caption and runs the same command as N9, so at most one of the two is on the
    // menu.
    N4->setVisible(false);
}

void Tfm_main::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also come when the window is restored or shown again; the work of FormShow
    // belongs to the first one only.
    if (m_shown)
        return;
    // Set before the call, so that a show event raised while FormShow changes the window state
    // ends at the test above.
    m_shown = true;
    FormShow();
}

// Called once, from the first show event. What it opens is closed again in FormClose.
void Tfm_main::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    nb_main->setCurrentIndex(0);
    // The pointer is kept so that FormClose can remove the window before the main window itself
    // goes.
    m_news = Tfm_emrinfo::ShowAutomatically(DMod->ConKind, this);
    // The quality-control messages of the signed-in doctor reach him while he works here.
    m_messages = new TEmr_Message(this);
    // A failed start does not stop the program: the status bar says so, and the object stays until
    // FormClose like a started one.
    if (!m_messages->Start())
        RzMessagePort->setText(m_messages->PortTakenText());
}

// accept and reject both end here, so this is the one place where the closing work is tied in.
void Tfm_main::done(int result)
{
    if (!m_closed) {
        // Set before FormClose, so that a close event arriving while the dialog finishes is let
        // through by closeEvent and does not ask the user again.
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

void Tfm_main::FormClose()
{
    // The window disappears first, then its helpers are torn down out of sight. m_modules is null
    // from here on.
    hide();
    m_modules.reset();
    delete m_news;
    m_news = nullptr;
    // The object is a child of this window; deleting it now takes it out of the parent's list, so
    // it is not deleted a second time. Receiving thus ends with the closing and not with the later
    // destruction.
    delete m_messages;
    m_messages = nullptr;
}

void Tfm_main::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        QDialog::closeEvent(event);
        return;
    }
    // The title bar's close button is turned into the exit command. The event is refused first, so
    // the window stays open if the user answers no; on yes, accept leads to done.
    event->ignore();
    btn_CloseClick();
}

// Escape does not leave the doctor's workstation.
void Tfm_main::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject, which reaches done without the question
    // btn_CloseClick asks about an open record.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfm_main::RecordListIn()
{
    AdvToolPanelTab2->setLocked(false);
    AdvToolPanelTab2->rollIn();
}

void Tfm_main::RecordListOut()
{
    // The mirror image of RecordListIn: here the panel is rolled out before the lock goes on,
    // there the lock comes off before the panel rolls in.
    AdvToolPanelTab2->rollOut(AdvToolPanel2);
    AdvToolPanelTab2->setLocked(true);
}

void Tfm_main::ListenTo(WindowMessages *messages)
{
    // Null stands for the program's own channel. If that yields nothing either, the window simply
    // works without messages.
    if (!messages)
        messages = WindowMessages::OfChannel(DMod->ProgramChannel(), this);
    if (!messages)
        return;
    messages->ForwardBarcodes(this, [this](const QString &barcode) { SelectPatientByBarcode(barcode); });
    // Message 4010 rolls the record list in and 4011 rolls it out; other numbers are ignored. The
    // connection ends with the window. A further call of ListenTo adds its source to the earlier
    // one and does not replace it, so passing the same object twice runs this handler twice.
    connect(messages, &WindowMessages::received, this, [this](int message, qint64) {
        if (message == 4010)
            RecordListIn();
        else if (message == 4011)
            RecordListOut();
    });
}
