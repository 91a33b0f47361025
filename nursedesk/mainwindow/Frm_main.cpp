/*
 * Builds the program's main window and links its parts: a bar of captions, a left pane with record
 * tree and patient details, and a stack whose two pages are the patient list and the record
 * editor. The constructor creates the widgets first, then connects them, and only then calls
 * FormCreate, which gives them their first contents. Changes in the list or the editor come back
 * as signals handled here. Leaving runs through done, where the editor can refuse. DMod supplies
 * the shared data and must exist before the window is made.
 */
#include "nursedesk/mainwindow/Frm_main.h"
#include "frame/statusclock.h"

#include "nursedesk/mainwindow/hoverlabel.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/sidepaneltab.h"
#include "frame/windowmessages.h"
#include "patients/Frm_BrList.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The position in this list is the row number in advstrngrd1, and the length sets its row count
// and height.
const QStringList kGridLabels{QStringLiteral("姓名"),   QStringLiteral("性别"),     QStringLiteral("主治医生"),
                              QStringLiteral("住院号"), QStringLiteral("病区"),     QStringLiteral("病案号"),
                              QStringLiteral("床位"),   QStringLiteral("入院日期"), QStringLiteral("诊断")};

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// A caption of the top bar with its transparent click label lying over it.
HoverLabel *captionPair(QWidget *bar, QHBoxLayout *row, const QString &captionName, const QString &clickName,
                        const QString &caption, QLabel **captionLabel)
{
    auto *cell = new QWidget(bar);
    auto *stack = new QStackedLayout(cell);
    // StackAll keeps both labels visible at once; the default mode would show just the current
    // one.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *label = makeNamed<QLabel>(cell, captionName, caption);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    auto *click = new HoverLabel(label, cell);
    click->setObjectName(clickName);
    stack->addWidget(label);
    stack->addWidget(click);
    // The current widget of the stack is raised to the front, so the click label and not the
    // caption gets the mouse.
    stack->setCurrentWidget(click);
    // The width comes from the 15-pixel font set above and leaves 12 pixels on each side of the
    // centred text; a size hint taken before setFont would measure another font.
    cell->setMinimumSize(label->sizeHint().width() + 24, 40);
    row->addWidget(cell);
    *captionLabel = label;
    return click;
}

} // namespace

Tfm_main::Tfm_main(const StationHooks &station, QWidget *owner) : QDialog(owner), m_station(station)
{
    setObjectName(QStringLiteral("fm_main"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Cleared before the list and the editor are made, so neither starts on a value left from
    // earlier.
    DMod->ZhuYuanNo.clear();

    // These builders make widgets that the layouts below only place, so pl_Top, RzStatusBar1 and
    // pl_left have to exist first.
    buildTopBar();
    buildMenus();
    buildStatusBar();
    buildLeftPane();

    nb_main = new QStackedWidget(this);
    nb_main->setObjectName(QStringLiteral("nb_main"));
    Pl_BrList = makeNamed<QWidget>(nb_main, QStringLiteral("Pl_BrList"));
    auto *listLayout = new QVBoxLayout(Pl_BrList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    Pl_BrEdt = makeNamed<QWidget>(nb_main, QStringLiteral("Pl_BrEdt"));
    auto *editLayout = new QHBoxLayout(Pl_BrEdt);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(0);
    // The order fixes the page numbers: 0 is the list, 1 the editor, and the setCurrentIndex(0)
    // calls rely on it.
    nb_main->addWidget(Pl_BrList);
    nb_main->addWidget(Pl_BrEdt);
    BrList = new Tfm_BrList(Pl_BrList, *DMod, ProgramProfile::current());
    listLayout->addWidget(BrList);
    Editor = new Tfm_Edt_Bl(Pl_BrEdt, TDMod::DocumentContextOf(DMod));
    editLayout->addWidget(Editor, 1);
    // Needs Pl_BrEdt as parent; added to the row after the editor, the tab stands at its right.
    buildSubTemplatePanel();
    editLayout->addWidget(AdvToolPanelTab1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(pl_left);
    body->addWidget(nb_main, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pl_Top);
    layout->addLayout(body, 1);
    layout->addWidget(RzStatusBar1);

    // Direct connections: the window has acted on each change when the call that told it returns.
    connect(BrList, &Tfm_BrList::patientChanged, this, &Tfm_main::patientChanged, Qt::DirectConnection);
    connect(BrList, &Tfm_BrList::patientCleared, this, &Tfm_main::clearTree, Qt::DirectConnection);
    connect(Editor, &Tfm_Edt_Bl::showPatientList, this, [this] { nb_main->setCurrentIndex(0); },
            Qt::DirectConnection);
    connect(Editor, &Tfm_Edt_Bl::recordsChanged, this, &Tfm_main::BuildRecordTree, Qt::DirectConnection);

    connectCommands();
    // Writes to the status panes and switches nb_main, so it needs the finished widgets.
    FormCreate();
    ListenTo(nullptr);
    startCardReader();
}

Tfm_main::~Tfm_main()
{
    // After a close through done this has already been called once, so stopCardReader must accept
    // a second call.
    stopCardReader();
}

void Tfm_main::buildTopBar()
{
    pl_Top = makeNamed<QWidget>(this, QStringLiteral("pl_Top"));
    pl_Top->setFixedHeight(56);
    // Without this the window colour set below would not be painted, since a child widget
    // otherwise leaves its background to its parent.
    pl_Top->setAutoFillBackground(true);
    QPalette palette = pl_Top->palette();
    palette.setColor(QPalette::Window, QColor(0xe4, 0xee, 0xf6));
    pl_Top->setPalette(palette);
    auto *row = new QHBoxLayout(pl_Top);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    auto *title = new QLabel(ProgramProfile::current().title, pl_Top);
    title->setObjectName(QStringLiteral("lbl_title"));
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    row->addWidget(title);
    row->addStretch(1);
    // Each call gives back the click label and puts the caption label under it into the last
    // argument: Label12 lies over Label7, and so on to Label16 over Label11.
    Label12 = captionPair(pl_Top, row, QStringLiteral("Label7"), QStringLiteral("Label12"), QStringLiteral("病人管理"),
                          &Label7);
    Label13 = captionPair(pl_Top, row, QStringLiteral("Label8"), QStringLiteral("Label13"), QStringLiteral("模板管理"),
                          &Label8);
    Label14 = captionPair(pl_Top, row, QStringLiteral("Label9"), QStringLiteral("Label14"), QStringLiteral("知识库"),
                          &Label9);
    Label15 = captionPair(pl_Top, row, QStringLiteral("Label10"), QStringLiteral("Label15"), QStringLiteral("系统管理"),
                          &Label10);
    Label16 = captionPair(pl_Top, row, QStringLiteral("Label11"), QStringLiteral("Label16"), QStringLiteral("退  出"),
                          &Label11);
    // Adds to the same row as the captions, so the order of calls is the order on screen.
    auto pictureButton = [this, row](const QString &name, const QString &tip, QStyle::StandardPixmap picture) {
        auto *button = makeNamed<QToolButton>(pl_Top, name);
        button->setToolTip(tip);
        button->setIcon(style()->standardIcon(picture));
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        row->addWidget(button);
        return button;
    };
    row->addSpacing(12);
    btn1 = pictureButton(QStringLiteral("btn1"), QStringLiteral("体温单"), QStyle::SP_FileDialogContentsView);
    btn2 = pictureButton(QStringLiteral("btn2"), QStringLiteral("子模板设计"), QStyle::SP_FileDialogNewFolder);
}

void Tfm_main::buildMenus()
{
    // The menus are only made here; nothing shows until one is popped up, as popUpBelow does under
    // a label.
    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    N1 = menuItem(AdvPopupMenu1, QStringLiteral("N1"), QStringLiteral("药品资料库"));
    N331 = menuItem(AdvPopupMenu1, QStringLiteral("N331"), QStringLiteral("ICD-10国际编码"));
    N2 = menuItem(AdvPopupMenu1, QStringLiteral("N2"), QStringLiteral("常见疾病诊疗规划"));

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    MenuItem1 = menuItem(AdvPopupMenu2, QStringLiteral("MenuItem1"), QStringLiteral("科室病区设置"));
    MenuItem2 = menuItem(AdvPopupMenu2, QStringLiteral("MenuItem2"), QStringLiteral("口令设置"));
    AdvPopupMenu2->addSeparator();
    MenuItem3 = menuItem(AdvPopupMenu2, QStringLiteral("MenuItem3"), QStringLiteral("基本元素设置"));
    N4 = menuItem(AdvPopupMenu2, QStringLiteral("N4"), QStringLiteral("业务活动设置"));
    N5 = menuItem(AdvPopupMenu2, QStringLiteral("N5"), QStringLiteral("职位设置"));
    N6 = menuItem(AdvPopupMenu2, QStringLiteral("N6"), QStringLiteral("职称设置"));
    N10 = menuItem(AdvPopupMenu2, QStringLiteral("N10"), QStringLiteral("职业设置"));
    N7 = menuItem(AdvPopupMenu2, QStringLiteral("N7"), QStringLiteral("医院名称设置"));
    AdvPopupMenu2->addSeparator();
    N11 = menuItem(AdvPopupMenu2, QStringLiteral("N11"), QStringLiteral("用户组设置"));
    N12 = menuItem(AdvPopupMenu2, QStringLiteral("N12"), QStringLiteral("备份与还原"));

    TreePopMenu = new QMenu(this);
    TreePopMenu->setObjectName(QStringLiteral("TreePopMenu"));
    N8 = menuItem(TreePopMenu, QStringLiteral("N8"), QStringLiteral("删除病历"));
}

void Tfm_main::buildLeftPane()
{
    pl_left = makeNamed<QWidget>(this, QStringLiteral("pl_left"));
    pl_left->setFixedWidth(230);
    TreeView1 = makeNamed<QTreeWidget>(pl_left, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the tree emit customContextMenuRequested on a right click instead of handling the menu
    // itself.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel2 = makeNamed<QWidget>(pl_left, QStringLiteral("Panel2"));
    auto *buttonRow = new QHBoxLayout(Panel2);
    buttonRow->setContentsMargins(0, 2, 0, 2);
    suiImageButton6 = makeNamed<QPushButton>(Panel2, QStringLiteral("suiImageButton6"), QStringLiteral("新建病历"));
    suiImageButton6->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    buttonRow->addWidget(suiImageButton6);
    spnl1 = makeNamed<QWidget>(pl_left, QStringLiteral("spnl1"));
    auto *info = new QVBoxLayout(spnl1);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    auto *infoTitle = new QLabel(QStringLiteral("病人信息"), spnl1);
    infoTitle->setObjectName(QStringLiteral("lbl_spnl1"));
    advstrngrd1 = new QTableWidget(int(kGridLabels.size()), 2, spnl1);
    advstrngrd1->setObjectName(QStringLiteral("advstrngrd1"));
    advstrngrd1->horizontalHeader()->hide();
    advstrngrd1->verticalHeader()->hide();
    advstrngrd1->verticalHeader()->setDefaultSectionSize(22);
    // 70 and 150 make 220, which fits the 226 pixels left of the 230-pixel pane after its margins
    // of 2 on each side.
    advstrngrd1->setColumnWidth(0, 70);
    advstrngrd1->setColumnWidth(1, 150);
    advstrngrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advstrngrd1->setSelectionMode(QAbstractItemView::NoSelection);
    // Nine rows of 22 pixels and 4 more give 202, so the rows fit without scrolling.
    advstrngrd1->setFixedHeight(22 * int(kGridLabels.size()) + 4);
    for (int row = 0; row < kGridLabels.size(); ++row) {
        advstrngrd1->setItem(row, 0, new QTableWidgetItem(kGridLabels.at(row)));
        // The value cells get an item too, because item() gives null for a cell that never had
        // one.
        advstrngrd1->setItem(row, 1, new QTableWidgetItem);
    }
    info->addWidget(infoTitle);
    info->addWidget(advstrngrd1);
    auto *column = new QVBoxLayout(pl_left);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(TreeView1, 1);
    column->addWidget(Panel2);
    column->addWidget(spnl1);
}

void Tfm_main::buildSubTemplatePanel()
{
    AdvToolPanelTab1 = new SidePanelTab(Qt::RightEdge, Pl_BrEdt);
    AdvToolPanelTab1->setObjectName(QStringLiteral("AdvToolPanelTab1"));
    AdvToolPanel1 = makeNamed<QWidget>(AdvToolPanelTab1, QStringLiteral("AdvToolPanel1"));
    AdvToolPanel1->setMinimumWidth(220);
    auto *subMb = makeNamed<QWidget>(AdvToolPanel1, QStringLiteral("pl_subMb"));
    auto *panel3 = makeNamed<QWidget>(subMb, QStringLiteral("Panel3"));
    auto *label = new QLabel(QStringLiteral("子模板名称"), panel3);
    AdvEdit1 = makeNamed<QLineEdit>(panel3, QStringLiteral("AdvEdit1"));
    label->setBuddy(AdvEdit1);
    suiButton1 = makeNamed<QPushButton>(panel3, QStringLiteral("suiButton1"), QStringLiteral("隐藏"));
    auto *search = new QHBoxLayout(panel3);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(label);
    search->addWidget(AdvEdit1, 1);
    search->addWidget(suiButton1);
    tv1 = makeNamed<QTreeWidget>(subMb, QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    // With editing off, a double click is free to open or close a branch.
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->setExpandsOnDoubleClick(true);
    auto *subLayout = new QVBoxLayout(subMb);
    subLayout->setContentsMargins(2, 2, 2, 2);
    subLayout->addWidget(panel3);
    subLayout->addWidget(tv1, 1);
    auto *panelLayout = new QVBoxLayout(AdvToolPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(subMb);
    AdvToolPanelTab1->addPanel(AdvToolPanel1, QStringLiteral("子模板"));
}

void Tfm_main::buildStatusBar()
{
    RzStatusBar1 = makeNamed<QStatusBar>(this, QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPane1 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane1"));
    RzStatusPane2 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane2"), QStringLiteral("系统时间:"));
    RzClockStatus1 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzClockStatus1"));
    RzStatusPane3 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane3"));
    // Panes 1 and 3 have the same stretch and share the spare width, so the clock and its caption
    // stay between them at their own size.
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    RzStatusBar1->addWidget(RzStatusPane2);
    RzStatusBar1->addWidget(RzClockStatus1);
    RzStatusBar1->addWidget(RzStatusPane3, 1);
    m_clock = StartStatusClock(RzClockStatus1);
}

void Tfm_main::FormCreate()
{
    // In this mode the status bar goes without the program title and the window title without the
    // version.
    const bool plain = DMod->Free == 2;
    RzStatusPane3->setText(plain ? QString() : ProgramProfile::current().title);
    TUISet &skin = TUISet::Instance();
    if (skin.IsLoaded())
        skin.SetMainUI(this, RzStatusPane3);
    // + binds tighter than ?:, so the version belongs to the second case alone; the plain title is
    // just "EMR ".
    setWindowTitle(plain ? QStringLiteral("EMR ") : QStringLiteral("EMR V") + DMod->Version);
    resize(1024, 737);
    const CPerson &person = *DMod->Person;
    RzStatusPane1->setText(QStringLiteral("工作人员:") + person.Name + QStringLiteral("  工作科室:") + person.DeptName);
    nb_main->setCurrentIndex(0);
    ShowPatientInfo();
    RefreshSubTemplates();
}

// A refusal returns without reaching QDialog::done, which leaves the window open and a running
// exec() waiting.
void Tfm_main::done(int result)
{
    // Esc, the title-bar close and "退出" all end here: unsaved input in the editor is asked about first.
    if (!m_closed && Editor && !Editor->MayClose())
        return;
    if (!m_closed) {
        // Set before the rest, so a call arriving during stopCardReader or hide neither asks the
        // user again nor repeats the cleanup; it goes straight to QDialog::done.
        m_closed = true;
        stopCardReader();
        hide();
    }
    QDialog::done(result);
}

void Tfm_main::ListenTo(WindowMessages *messages)
{
    // A caller may pass its own source of messages; null picks the one of the program's channel,
    // and if there is none either, no barcodes are forwarded to the window.
    if (!messages)
        messages = WindowMessages::OfChannel(DMod->ProgramChannel(), this);
    if (!messages)
        return;
    messages->ForwardBarcodes(this, [this](const QString &barcode) { SelectPatientByBarcode(barcode); });
}

void Tfm_main::popUpBelow(QMenu *menu, QWidget *label)
{
    // (0, height) is the label's lower left corner, turned into screen coordinates as popup wants
    // them. popup returns at once, so the choice arrives later through the chosen action's signal.
    menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}
