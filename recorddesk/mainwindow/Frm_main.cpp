/*
 * Builds the main window and keeps it in step with the current admission, which is held in the
 * shared data module. The constructor makes the tool bar, left column, pages and status bar, lays
 * them out, fills the texts and starts to listen for barcodes; the first query waits for the first
 * show event. After that, a hosted list that changes the admission signals admissionChanged, which
 * refreshes the tree and the patient panel. Pages are chosen by number, so the order in which
 * buildPages adds them must match the indexes used here and in the command methods.
 */
#include "recorddesk/mainwindow/Frm_main.h"
#include "frame/statusclock.h"

#include "recorddesk/query/Frm_BrInfo.h"
#include "recorddesk/reports/wordreports.h"

#include "chart/Frm_twd.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/profile/programprofile.h"
#include "core/datamodule/tuiset.h"
#include "core/ui/namedwidget.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/windowmessages.h"
#include "patients/Frm_BrList.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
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

// Label i becomes the caption of row i in advstrngrd1, so the fourth entry, at index 3, stands in
// row 3. Code that writes values by row number has to follow a change of this order.
const QStringList kGridLabels{QStringLiteral("姓    名:"), QStringLiteral("性    别:"), QStringLiteral("主治医生:"),
                              QStringLiteral("住 院 号:"), QStringLiteral("病    区:"), QStringLiteral("病 案 号:"),
                              QStringLiteral("床    位:"), QStringLiteral("入院时间:"), QStringLiteral("诊    断:")};

// Adds a captioned button to the bar and returns it, so that the caller can connect its click or
// give it a menu.
QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption, QStyle::StandardPixmap picture)
{
    auto *button = makeNamed<QToolButton>(bar, name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(bar->style()->standardIcon(picture));
    // The style is set on the button itself because a tool bar does not apply its own button style
    // to a tool button added with addWidget.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// A page's number is the count of pages added before it. Callers put their form in through the
// layout made here, whose zero margins let the form fill the page.
QWidget *page(QStackedWidget *pages, const QString &name)
{
    auto *widget = makeNamed<QWidget>(pages, name);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(widget);
    return widget;
}

} // namespace

// DMod and its DataBase must exist before this runs: both are dereferenced here and kept as
// references for the window's life.
Tfm_main::Tfm_main(QWidget *owner) : QDialog(owner), m_module(*DMod), m_db(*DMod->DataBase)
{
    setObjectName(QStringLiteral("fm_main"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("病案管理工作站"));
    // An admission left in the shared module would pass for the current one. With the number
    // cleared, havePatient refuses until an admission is chosen.
    m_module.ZhuYuanNo.clear();
    m_module.RuYuanCount.clear();
    m_module.GuiDang = false;

    // These four create the widgets that the layouts below place, so they must all run first.
    buildToolBar();
    buildLeftColumn();
    buildPages();
    buildStatusBar();

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnl_left"));
    left->setMinimumWidth(220);
    left->setMaximumWidth(260);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    // The stretch of 1 gives the tree the spare height, so it grows when AdvPanel1 is folded away.
    leftLayout->addWidget(TreeView1, 1);
    leftLayout->addWidget(AdvPanel1Caption);
    leftLayout->addWidget(AdvPanel1);
    body->addWidget(left);
    body->addWidget(nb_main, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvToolBar1);
    layout->addLayout(body, 1);
    layout->addWidget(RzStatusBar1);

    // FormCreate writes to the status panes and refreshes the patient panel, so it follows the
    // build. ListenTo comes last, so that a barcode finds a finished window.
    FormCreate();
    ListenTo(nullptr);
}

Tfm_main::~Tfm_main() = default;

void Tfm_main::buildToolBar()
{
    AdvToolBar1 = makeNamed<QToolBar>(this, QStringLiteral("AdvToolBar1"));
    AdvToolBar1->setIconSize(QSize(24, 24));
    RzBmpButton1 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton1"), QStringLiteral("质控评分"),
                              QStyle::SP_DialogApplyButton);
    ScoreMenu = new QMenu(this);
    ScoreMenu->setObjectName(QStringLiteral("ScoreMenu"));
    N1 = ScoreMenu->addAction(QStringLiteral("设置"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &Tfm_main::N1Click);
    N2 = ScoreMenu->addAction(QStringLiteral("统计"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, &Tfm_main::N2Click);
    RzBmpButton1->setMenu(ScoreMenu);
    // In this mode a click on the button's face still emits clicked and only the arrow opens the
    // menu. The right click is served by the custom context menu, whose position is relative to
    // the button and has to be mapped to the screen.
    RzBmpButton1->setPopupMode(QToolButton::MenuButtonPopup);
    RzBmpButton1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBmpButton1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ScoreMenu->popup(RzBmpButton1->mapToGlobal(at)); });
    RzBmpButton2 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton2"), QStringLiteral("病历封存"),
                              QStyle::SP_DialogSaveButton);
    RzBmpButton3 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton3"), QStringLiteral("病历解封"),
                              QStyle::SP_DialogOpenButton);
    RzBmpButton4 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton4"), QStringLiteral("ICD-10编码"),
                              QStyle::SP_FileDialogInfoView);
    RzBmpButton5 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton5"), QStringLiteral("病案首页"),
                              QStyle::SP_FileIcon);
    AdvToolButton1 = toolButton(AdvToolBar1, QStringLiteral("AdvToolButton1"), QStringLiteral("报表"),
                                QStyle::SP_FileDialogDetailedView);
    ReportMenu = WordReports::MakeMenu(this);
    AdvToolButton1->setMenu(ReportMenu);
    // InstantPopup opens the menu as soon as the button is pressed, so this button needs no
    // clicked connection below.
    AdvToolButton1->setPopupMode(QToolButton::InstantPopup);
    RzBmpButton6 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton6"), QStringLiteral("工作提醒"),
                              QStyle::SP_MessageBoxInformation);
    AdvToolBar1->addSeparator();
    Label12 = toolButton(AdvToolBar1, QStringLiteral("Label12"), QStringLiteral("病人列表"), QStyle::SP_DirHomeIcon);
    RzBmpButton8 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton8"), QStringLiteral("模板管理"),
                              QStyle::SP_FileDialogContentsView);
    AdvToolBar1->addSeparator();
    RzBmpButton7 = toolButton(AdvToolBar1, QStringLiteral("RzBmpButton7"), QStringLiteral("退出"),
                              QStyle::SP_DialogCloseButton);

    connect(RzBmpButton1, &QToolButton::clicked, this, &Tfm_main::RzBmpButton1Click);
    connect(RzBmpButton2, &QToolButton::clicked, this, &Tfm_main::RzBmpButton2Click);
    connect(RzBmpButton3, &QToolButton::clicked, this, &Tfm_main::RzBmpButton3Click);
    connect(RzBmpButton4, &QToolButton::clicked, this, &Tfm_main::RzBmpButton4Click);
    connect(RzBmpButton5, &QToolButton::clicked, this, &Tfm_main::RzBmpButton5Click);
    connect(RzBmpButton6, &QToolButton::clicked, this, &Tfm_main::RzBmpButton6Click);
    connect(Label12, &QToolButton::clicked, this, &Tfm_main::Label12Click);
    connect(RzBmpButton8, &QToolButton::clicked, this, &Tfm_main::RzBmpButton8Click);
    connect(RzBmpButton7, &QToolButton::clicked, this, &Tfm_main::RzBmpButton7Click);
}

void Tfm_main::buildLeftColumn()
{
    TreeView1 = makeNamed<QTreeWidget>(this, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setMouseTracking(true);
    TreePopMenu = new QMenu(this);
    TreePopMenu->setObjectName(QStringLiteral("TreePopMenu"));
    N8 = TreePopMenu->addAction(QStringLiteral("删除病历"));
    N8->setObjectName(QStringLiteral("N8"));
    connect(N8, &QAction::triggered, this, &Tfm_main::N8Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1Click(node); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // N8Click acts on the current item, so the item under the pointer is made current before
        // the menu opens. On empty space the former item stays current.
        if (QTreeWidgetItem *node = TreeView1->itemAt(pos))
            TreeView1->setCurrentItem(node);
        // The signal's position is in viewport coordinates, as itemAt expects, so the viewport and
        // not the tree maps it to the screen.
        TreePopMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
    });

    AdvPanel1Caption = makeNamed<QToolButton>(this, QStringLiteral("AdvPanel1Caption"));
    AdvPanel1Caption->setText(QStringLiteral("病人信息"));
    AdvPanel1Caption->setCheckable(true);
    AdvPanel1Caption->setChecked(true);
    // The arrow for the open state is set by hand, because the toggled handler is connected only
    // after AdvPanel1 exists and so misses the setChecked above.
    AdvPanel1Caption->setArrowType(Qt::DownArrow);
    AdvPanel1Caption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AdvPanel1Caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AdvPanel1 = makeNamed<QWidget>(this, QStringLiteral("AdvPanel1"));
    connect(AdvPanel1Caption, &QToolButton::toggled, this, [this](bool open) {
        AdvPanel1->setVisible(open);
        AdvPanel1Caption->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });

    pnl_labels = makeNamed<QWidget>(AdvPanel1, QStringLiteral("pnl_labels"));
    Image9 = makeNamed<QLabel>(pnl_labels, QStringLiteral("Image9"));
    Image9->setFixedSize(48, 64);
    Image9->setScaledContents(true);
    auto *captions = new QVBoxLayout;
    // The member pointer is taken by reference, so the label made here is stored in Label3, Label4
    // or Label6.
    auto labelRow = [&](const QString &caption, QLabel *&value, const QString &name) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, pnl_labels));
        value = makeNamed<QLabel>(pnl_labels, name);
        row->addWidget(value, 1);
        captions->addLayout(row);
    };
    labelRow(QStringLiteral("姓  名:"), Label3, QStringLiteral("Label3"));
    labelRow(QStringLiteral("床  号:"), Label4, QStringLiteral("Label4"));
    labelRow(QStringLiteral("住院号:"), Label6, QStringLiteral("Label6"));
    auto *labels = new QHBoxLayout(pnl_labels);
    labels->setContentsMargins(2, 2, 2, 2);
    labels->addWidget(Image9);
    labels->addLayout(captions, 1);

    advstrngrd1 = new QTableWidget(int(kGridLabels.size()), 2, AdvPanel1);
    advstrngrd1->setObjectName(QStringLiteral("advstrngrd1"));
    advstrngrd1->horizontalHeader()->hide();
    advstrngrd1->verticalHeader()->hide();
    advstrngrd1->verticalHeader()->setDefaultSectionSize(22);
    advstrngrd1->setColumnWidth(0, 70);
    advstrngrd1->setColumnWidth(1, 118);
    advstrngrd1->horizontalHeader()->setStretchLastSection(true);
    advstrngrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advstrngrd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Nine labels at the row height of 22 plus 4 give 202 pixels. The 22 here and the one in
    // setDefaultSectionSize must change together, or rows are cut off or leave a gap.
    advstrngrd1->setFixedHeight(22 * int(kGridLabels.size()) + 4);
    for (int row = 0; row < kGridLabels.size(); ++row) {
        advstrngrd1->setItem(row, 0, new QTableWidgetItem(kGridLabels.at(row)));
        // A new QTableWidget holds no items, and item(row, 1) would be null. The empty one lets a
        // value be set later without creating the cell first.
        advstrngrd1->setItem(row, 1, new QTableWidgetItem);
    }
    auto *panel = new QVBoxLayout(AdvPanel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(pnl_labels);
    panel->addWidget(advstrngrd1);
}

// Three of the pages get their form at once, while Twd is left empty here. The connections come
// after the forms exist and before the first query, whose change of admission would otherwise go
// unheard.
void Tfm_main::buildPages()
{
    nb_main = makeNamed<QStackedWidget>(this, QStringLiteral("nb_main"));
    // This order fixes the numbers: BR_list 0, BR_Brinfo 1, Twd 2, BR_Info 3. A page added in
    // between would shift the indexes passed to setCurrentIndex.
    BR_list = page(nb_main, QStringLiteral("BR_list"));
    BR_Brinfo = page(nb_main, QStringLiteral("BR_Brinfo"));
    Twd = page(nb_main, QStringLiteral("Twd"));
    BR_Info = page(nb_main, QStringLiteral("BR_Info"));

    BrList = new Tfm_BrList(BR_list, m_module, ProgramProfile::current());
    BR_list->layout()->addWidget(BrList);
    BrEdit = new Tfm_Edt_Bl(BR_Brinfo, TDMod::DocumentContextOf(&m_module));
    BR_Brinfo->layout()->addWidget(BrEdit);
    BrInfo = new Tfm_BrInfo(BR_Info, m_module);
    BR_Info->layout()->addWidget(BrInfo);

    // A direct connection runs the slot inside the emit, so the tree and panel are up to date
    // before the emitting form goes on.
    connect(BrList, &Tfm_BrList::patientChanged, this, &Tfm_main::admissionChanged, Qt::DirectConnection);
    connect(BrInfo, &Tfm_BrInfo::admissionChanged, this, &Tfm_main::admissionChanged, Qt::DirectConnection);
    connect(BrEdit, &Tfm_Edt_Bl::recordsChanged, this, &Tfm_main::BuildRecordTree, Qt::DirectConnection);
    // This leads to the admission grid on page 3, not to BrList on page 0, which Label12Click
    // shows.
    connect(BrEdit, &Tfm_Edt_Bl::showPatientList, this, [this] { nb_main->setCurrentIndex(3); },
            Qt::DirectConnection);
    // QStackedWidget starts with the first page added, so without this line page 0 would be in
    // front.
    nb_main->setCurrentIndex(3);
}

void Tfm_main::buildStatusBar()
{
    RzStatusBar1 = makeNamed<QStatusBar>(this, QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPane1 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane1"));
    RzStatusPane2 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane2"));
    RzStatusPane3 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane3"));
    // Equal stretch shares the spare width between the outer panes, and the clock keeps its own
    // width between them.
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    RzStatusBar1->addWidget(RzStatusPane2);
    RzStatusBar1->addWidget(RzStatusPane3, 1);
    m_clock = StartStatusClock(RzStatusPane2, QStringLiteral("系统时间:"));
}

// Must run only once: the version is appended to the title that stands at that moment, so a second
// call would append it twice. The module's Person is dereferenced, so the login has to be in
// place.
void Tfm_main::FormCreate()
{
    TUISet &skin = TUISet::Instance();
    if (skin.IsLoaded())
        skin.SetMainUI(this, RzStatusPane3);
    setWindowTitle(windowTitle() + m_module.Version);
    const CPerson &person = *m_module.Person;
    RzStatusPane1->setText(QStringLiteral("工作人员:") + person.Name + QStringLiteral("  工作科室:") + person.DeptName);
    resize(1024, 737);
    ShowPatientInfo();
}

// Show events come again when the window is hidden and shown or restored, so m_shown lets FormShow
// run for the first one only. The flag is set before the call, so a show event raised within
// FormShow returns early.
void Tfm_main::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tfm_main::FormShow()
{
    // The flag is added to the present state, so other state bits survive. The size given in
    // FormCreate serves when the window is no longer maximized.
    setWindowState(windowState() | Qt::WindowMaximized);
    nb_main->setCurrentIndex(3);
    // The grid's first query makes its first admission current, which fills the tree and panel.
    BrInfo->RunQuery(BrInfoFilter());
}

// BrList and BrInfo both signal here, so the tree and panel are refreshed as a pair whichever of
// them changed the admission. A change of records alone is wired straight to BuildRecordTree.
void Tfm_main::admissionChanged()
{
    BuildRecordTree();
    ShowPatientInfo();
}

// Null is tested twice: first to fall back on the program's own channel, then because that channel
// may be missing too. In that case the window works on without barcodes from other programs.
void Tfm_main::ListenTo(WindowMessages *messages)
{
    if (!messages)
        messages = WindowMessages::OfChannel(m_module.ProgramChannel(), this);
    if (!messages)
        return;
    messages->ForwardBarcodes(this, [this](const QString &barcode) { SelectPatientByBarcode(barcode); });
}
