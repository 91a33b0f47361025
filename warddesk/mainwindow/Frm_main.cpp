/*
 * Builds the nurse's main window and handles its opening and closing. The constructor lets the
 * build methods create the widgets, nests them in layouts, connects the signals, fills in the
 * fixed texts and starts listening for barcodes, in that order, since each step uses what the
 * earlier ones made. The current admission is not kept here but in the global DMod, which the
 * commands, the tree and the hosted forms read. Closing goes through done(), which may refuse, and
 * then FormClose, which frees the chart and clears the admission.
 */
#include "warddesk/mainwindow/Frm_main.h"
#include "frame/statusclock.h"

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
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of the patient grid; the blanks line the colons up.
const QStringList kGridLabels{
    QStringLiteral("姓         名:"), QStringLiteral("性         别:"), QStringLiteral("主治医生:"),
    QStringLiteral("住  院   号:"), QStringLiteral("病         区:"), QStringLiteral("病  案   号:"),
    QStringLiteral("床         位:"), QStringLiteral("入院日期:"), QStringLiteral("诊         断:"),
    QStringLiteral("入院次数:")};

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    return makeNamed<QLabel>(parent, QLatin1String(name), text);
}

} // namespace

// DMod with its DataBase and Person has to exist before the window is made. m_db is a reference,
// so the database object must outlive the window; the department number is a copy taken now.
Tfm_main::Tfm_main(QWidget *owner) : QDialog(owner), m_db(*DMod->DataBase), m_deptNo(DMod->Person->DeptNo)
{
    setObjectName(QStringLiteral("fm_main"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("住院护士工作站"));
    // No patient is current at the start, so ShowPatientInfo, called from FormCreate, hides the
    // patient panels.
    DMod->ZhuYuanNo.clear();

    buildToolBar();
    buildLeftColumn();
    buildPages();
    buildStatusBar();

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(2, 2, 0, 2);
    left->setSpacing(2);
    left->addWidget(TreeView1, 1);
    left->addWidget(Panel2);
    left->addWidget(spnl1);
    auto *leftColumn = new QWidget(this);
    leftColumn->setObjectName(QStringLiteral("Panel1"));
    leftColumn->setLayout(left);
    leftColumn->setFixedWidth(220);
    body->addWidget(leftColumn);
    body->addWidget(nb_main, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzToolbar);
    layout->addLayout(body, 1);
    layout->addWidget(RzStatusBar1);

    // Needs the pointers set by the build methods, N8 and the hosted forms included.
    connectCommands();
    FormCreate();
    ListenTo(nullptr);
}

Tfm_main::~Tfm_main() = default;

// Creates the buttons from a table, in the order they appear from left to right.
void Tfm_main::buildToolBar()
{
    RzToolbar = new QWidget(this);
    RzToolbar->setObjectName(QStringLiteral("RzToolbar1"));
    auto *row = new QHBoxLayout(RzToolbar);
    row->setContentsMargins(4, 4, 4, 4);
    // The first field is a pointer to the member that receives the button, so a new button needs
    // its member in the class, a row here and a connection in connectCommands.
    const struct {
        QPushButton *Tfm_main::*button;
        const char *name;
        QString caption;
        QStyle::StandardPixmap picture;
    } buttons[] = {
        {&Tfm_main::RzBmpButton1, "RzBmpButton1", QStringLiteral("返回病人列表"), QStyle::SP_ArrowBack},
        {&Tfm_main::RzBmpButton2, "RzBmpButton2", QStringLiteral("体温单"), QStyle::SP_FileDialogContentsView},
        {&Tfm_main::RzBmpButton3, "RzBmpButton3", QStringLiteral("新建护理记录"), QStyle::SP_FileDialogNewFolder},
        {&Tfm_main::RzBmpButton8, "RzBmpButton8", QStringLiteral("模板管理"), QStyle::SP_FileDialogDetailedView},
        {&Tfm_main::RzBmpButton5, "RzBmpButton5", QStringLiteral("工作提醒"), QStyle::SP_MessageBoxInformation},
        {&Tfm_main::RzBmpButton7, "RzBmpButton7", QStringLiteral("退出"), QStyle::SP_DialogCloseButton},
    };
    for (const auto &entry : buttons) {
        auto *button = makeNamed<QPushButton>(RzToolbar, QLatin1String(entry.name), entry.caption);
        button->setIcon(style()->standardIcon(entry.picture));
        button->setIconSize(QSize(24, 24));
        button->setFlat(true);
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press
        // one of them.
        button->setAutoDefault(false);
        row->addWidget(button);
        this->*entry.button = button;
    }
    row->addStretch(1);
}

// Creates the tree with its context menu, the short patient panel and the detail grid. Only the
// insides are laid out here; the constructor stacks the three parts.
void Tfm_main::buildLeftColumn()
{
    TreeView1 = makeNamed<QTreeWidget>(this, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the tree emit customContextMenuRequested, which TreeView1MouseDown answers with
    // TreePopMenu.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreePopMenu = makeNamed<QMenu>(this, QStringLiteral("TreePopMenu"));
    N8 = TreePopMenu->addAction(QStringLiteral("删除病历"));
    N8->setObjectName(QStringLiteral("N8"));

    Panel2 = makeNamed<QWidget>(this, QStringLiteral("Panel2"));
    Image9 = namedLabel(Panel2, "Image9");
    Image9->setFixedSize(48, 64);
    // The photo is stretched to the fixed 48 by 64 pixels whatever its own size.
    Image9->setScaledContents(true);
    Label3 = namedLabel(Panel2, "Label3");
    Label6 = namedLabel(Panel2, "Label6");
    Label4 = namedLabel(Panel2, "Label4");
    auto *captions = new QVBoxLayout;
    const QList<QPair<QString, QLabel *>> fields{{QStringLiteral("姓  名:"), Label3},
                                                 {QStringLiteral("住院号:"), Label6},
                                                 {QStringLiteral("床  号:"), Label4}};
    for (const auto &field : fields) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(field.first, Panel2));
        line->addWidget(field.second, 1);
        captions->addLayout(line);
    }
    auto *panel = new QHBoxLayout(Panel2);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->addWidget(Image9);
    panel->addLayout(captions, 1);

    spnl1 = makeNamed<QWidget>(this, QStringLiteral("spnl1"));
    auto *title = namedLabel(spnl1, "lbl_spnl1", QStringLiteral("病人信息"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    AdvStringGrid1 = makeNamed<QTableWidget>(spnl1, QStringLiteral("AdvStringGrid1"), int(kGridLabels.size()), 2);
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(22);
    AdvStringGrid1->setColumnWidth(0, 70);
    AdvStringGrid1->setColumnWidth(1, 126);
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Height for all rows without scrolling: 10 labels of 22 pixels plus 4 make 224. The 22 has to
    // stay equal to the section size set above.
    AdvStringGrid1->setFixedHeight(22 * int(kGridLabels.size()) + 4);
    auto *info = new QVBoxLayout(spnl1);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    info->addWidget(title);
    info->addWidget(AdvStringGrid1);
}

// Creates the three pages and the two forms that live as long as the window. The chart page stays
// empty until showChart puts a chart into its layout.
void Tfm_main::buildPages()
{
    nb_main = makeNamed<QStackedWidget>(this, QStringLiteral("nb_main"));
    auto page = [this](const char *name) {
        auto *w = makeNamed<QWidget>(nb_main, QLatin1String(name));
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        nb_main->addWidget(w);
        return w;
    };
    // The stack numbers pages in the order they are added, so these calls have to follow the Page
    // enum: list 0, editor 1, chart 2.
    BR_list = page("BR_list");
    BR_Brinfo = page("BR_Brinfo");
    Twd = page("Twd");
    BrList = new Tfm_BrList(BR_list, *DMod, ProgramProfile::current());
    BR_list->layout()->addWidget(BrList);
    Editor = new Tfm_Edt_Bl(BR_Brinfo, TDMod::DocumentContextOf(DMod));
    BR_Brinfo->layout()->addWidget(Editor);
    nb_main->setCurrentIndex(ListPage);
}

// The outer panes share the spare width and the clock between them keeps its own. The first pane
// gets the nurse's name and department in FormCreate, the third is handed to the skin.
void Tfm_main::buildStatusBar()
{
    RzStatusBar1 = makeNamed<QStatusBar>(this, QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPane1 = namedLabel(RzStatusBar1, "RzStatusPane1");
    RzStatusPane2 = namedLabel(RzStatusBar1, "RzStatusPane2");
    RzStatusPane3 = namedLabel(RzStatusBar1, "RzStatusPane3");
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    RzStatusBar1->addWidget(RzStatusPane2);
    RzStatusBar1->addWidget(RzStatusPane3, 1);
    m_clock = StartStatusClock(RzStatusPane2, QStringLiteral("系统时间:"));
}

// Connects the hosted forms, buttons, menu and tree to their handlers. Called once, as a second
// call would make each command run twice.
void Tfm_main::connectCommands()
{
    // Direct connections run the handler inside the emit, so tree, panel and pages are already up
    // to date when the sending form goes on.
    connect(BrList, &Tfm_BrList::patientChanged, this, &Tfm_main::patientChanged, Qt::DirectConnection);
    connect(Editor, &Tfm_Edt_Bl::showPatientList, this, [this] { nb_main->setCurrentIndex(ListPage); },
            Qt::DirectConnection);
    connect(Editor, &Tfm_Edt_Bl::recordsChanged, this, &Tfm_main::BuildRecordTree, Qt::DirectConnection);

    connect(RzBmpButton1, &QPushButton::clicked, this, &Tfm_main::RzBmpButton1Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, &Tfm_main::RzBmpButton2Click);
    connect(RzBmpButton3, &QPushButton::clicked, this, &Tfm_main::RzBmpButton3Click);
    connect(RzBmpButton8, &QPushButton::clicked, this, &Tfm_main::RzBmpButton8Click);
    connect(RzBmpButton5, &QPushButton::clicked, this, &Tfm_main::RzBmpButton5Click);
    // accept() leads to done(), so this button meets the same question about unsaved input as the
    // other ways out.
    connect(RzBmpButton7, &QPushButton::clicked, this, &QDialog::accept);
    connect(N8, &QAction::triggered, this, &Tfm_main::N8Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1Click(node); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, &Tfm_main::TreeView1MouseDown);
}

// Fills in what depends on the skin and the logged-in person. It belongs to construction: the
// version is appended to the title, so another call would add it again.
void Tfm_main::FormCreate()
{
    const TUISet &skin = TUISet::Instance();
    if (skin.IsLoaded())
        skin.SetMainUI(this, RzStatusPane3);
    setWindowTitle(windowTitle() + DMod->Version);
    const CPerson &person = *DMod->Person;
    RzStatusPane1->setText(QStringLiteral("工作人员:") + person.Name + QStringLiteral("  工作科室:") + person.DeptName);
    // Both cells of each row get an item now, because ShowPatientInfo writes through item(row, 1),
    // which is null for a cell that was never set.
    for (int row = 0; row < kGridLabels.size(); ++row) {
        AdvStringGrid1->setItem(row, 0, new QTableWidgetItem(kGridLabels.at(row)));
        AdvStringGrid1->setItem(row, 1, new QTableWidgetItem);
    }
    ShowPatientInfo();
}

// Maximizes and selects the list page on the first show only; when the window is shown again
// later, its size and page stay as they were.
void Tfm_main::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    nb_main->setCurrentIndex(ListPage);
}

// The question and the cleanup happen at most once. When MayClose refuses, the window stays open
// with nothing changed here; after a completed close, further calls go straight to the base class.
void Tfm_main::done(int result)
{
    // Esc, the title-bar close and "退出" all end here: unsaved input in the editor is asked about first.
    if (!m_closed && Editor && !Editor->MayClose())
        return;
    if (!m_closed) {
        // Set before the cleanup, so a call of done() arriving during FormClose neither asks nor
        // cleans up again.
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

// Hides the window first, so freeing the chart and the page change that may go with it are not
// seen.
void Tfm_main::FormClose()
{
    hide();
    freeChart();
    DMod->ZhuYuanNo.clear();
}

void Tfm_main::ListenTo(WindowMessages *messages)
{
    if (!messages)
        messages = WindowMessages::OfChannel(DMod->ProgramChannel(), this);
    // Without a channel the window works as usual, only without selection by barcode.
    if (!messages)
        return;
    messages->ForwardBarcodes(this, [this](const QString &barcode) { SelectPatientByBarcode(barcode); });
}
