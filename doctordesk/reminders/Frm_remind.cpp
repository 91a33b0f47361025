/*
 * Builds the work reminder dialog with three tabs: records to write, records to archive and
 * quality control messages. The constructor takes the user's card and department from DMod, has
 * the page functions create the widgets, and then fills the lists and sets the default search
 * dates. That order matters, because the widget members have no value until their page has been
 * made. Afterwards, tab changes and the buttons drive the refreshes and searches.
 */
#include "doctordesk/reminders/Frm_remind.h"

#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by the list background and the alternate rows of the message table, so the three pages
// match.
const QString kSkyBlue = QStringLiteral("rgb(166, 202, 240)");

// Heading and width of one list column. The title is a UTF-8 literal, and a width of 0 keeps the
// view's own default.
struct Column {
    const char *title;
    int width;
};

// Makes a flat, multi-column list out of a tree widget: without root decoration and with whole-row
// selection it reads as a table. The columns follow the order of the initializer list.
QTreeWidget *makeList(QWidget *parent, const char *name, std::initializer_list<Column> columns)
{
    auto *list = makeNamed<QTreeWidget>(parent, name);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the view skip measuring each row, which requires that all items have the same height.
    list->setUniformRowHeights(true);
    QStringList titles;
    for (const Column &c : columns)
        titles << QString::fromUtf8(c.title);
    // The labels come before the widths because they set the number of columns, and a width has no
    // effect on a column that does not exist yet.
    list->setHeaderLabels(titles);
    int index = 0;
    for (const Column &c : columns) {
        if (c.width > 0)
            list->setColumnWidth(index, c.width);
        // Advances for columns of width 0 too; otherwise later widths would land one column too
        // far left. In the writing list, "姓名" has 0 and "入院次数" still gets its 80 at index 2.
        ++index;
    }
    // A style sheet, because the program's skin sheet would override a palette.
    list->setStyleSheet(QStringLiteral("QTreeView { background-color: %1; }").arg(kSkyBlue));
    return list;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int width, int height)
{
    auto *button = makeNamed<QPushButton>(parent, name, caption);
    button->setMinimumSize(width, height);
    return button;
}

} // namespace

// Needs DMod and its Person to exist already, since both are read before anything is shown.
Tfm_remind::Tfm_remind(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_remind"));
    setWindowTitle(QStringLiteral("工作提醒"));
    m_card = DMod->Person->GZKH;
    m_deptNo = DMod->Person->DeptNo;

    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    // The order of the tabs is fixed by suiPageControl1Change, which takes index 0 to be the
    // writing page.
    suiPageControl1->addTab(makeWritePage(), QStringLiteral("病历书写提醒"));
    suiPageControl1->addTab(makeArchivePage(), QStringLiteral("病历归档提醒"));
    suiPageControl1->addTab(makeMessagePage(), QStringLiteral("质控消息提醒"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(suiPageControl1);
    resize(846, 514);

    FillWriteReminders();
    FillArchiveReminders();
    fillItemChoices();
    const QDate today = QDate::currentDate();
    // The pickers get their dates before the first search: on the 15th the range runs from the 8th
    // to the 15th.
    AdvDateTimePicker1->setDate(today.addDays(-7));
    AdvDateTimePicker2->setDate(today);
    SearchMessages();
    // Connected last on purpose: adding the first tab already emits currentChanged, which would
    // otherwise fill a list before the other pages exist.
    connect(suiPageControl1, &QTabWidget::currentChanged, this, &Tfm_remind::suiPageControl1Change);
}

// The page starts as a child of the dialog and passes to the tab widget in addTab; its list is
// released along with it.
QWidget *Tfm_remind::makeWritePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("suiTabSheet1"));
    ListView2 = makeList(page, "ListView2",
                         {{"住院号", 100}, {"姓名", 0}, {"入院次数", 80}, {"病历名称", 150}, {"事件", 100}, {"时限", 0},
                          {"剩余时间", 120}});
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ListView2);
    return page;
}

QWidget *Tfm_remind::makeArchivePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("suiTabSheet2"));
    ListView1 = makeList(page, "ListView1",
                         {{"住院号", 100}, {"姓名", 0}, {"入院次数", 80}, {"主治医生", 80}, {"入院时间", 150},
                          {"出院时间", 150}, {"剩余归档时间", 120}});
    suiButton1 = makeButton(page, "suiButton1", QStringLiteral("全  选"), 80, 27);
    suiButton2 = makeButton(page, "suiButton2", QStringLiteral("全不选"), 80, 27);
    suiButton3 = makeButton(page, "suiButton3", QStringLiteral("归档"), 80, 27);
    suiButton4 = makeButton(page, "suiButton4", QStringLiteral("退  出"), 80, 27);
    auto *buttons = new QHBoxLayout;
    // Spare width is shared by stretch factors, 3 before the first button and 1 after each of the
    // four. With 70 spare pixels that is 30 on the left and 10 after each button, which shifts the
    // row to the right.
    buttons->addStretch(3);
    for (QPushButton *button : {suiButton1, suiButton2, suiButton3, suiButton4}) {
        buttons->addWidget(button);
        buttons->addStretch(1);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_remind::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_remind::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_remind::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Lays out the filter boxes above the message table, with a row count below. Searching starts from
// the button, apart from the first search, which the constructor runs itself.
QWidget *Tfm_remind::makeMessagePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("suiTabSheet3"));
    edt_Name = new QLineEdit(page);
    edt_Name->setObjectName(QStringLiteral("edt_Name"));
    AdvComboBox1 = new QComboBox(page);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    // Besides picking a listed item, the user can type a text of their own here.
    AdvComboBox1->setEditable(true);
    AdvEdit1 = new QLineEdit(page);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvComboBox2 = new QComboBox(page);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    AdvDateTimePicker1 = new QDateEdit(page);
    AdvDateTimePicker1->setObjectName(QStringLiteral("AdvDateTimePicker1"));
    AdvDateTimePicker2 = new QDateEdit(page);
    AdvDateTimePicker2->setObjectName(QStringLiteral("AdvDateTimePicker2"));
    for (QDateEdit *picker : {AdvDateTimePicker1, AdvDateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    btn1 = makeButton(page, "btn1", QStringLiteral("查  找"), 75, 50);

    auto *filters = new QGridLayout;
    const struct {
        const char *label;
        QWidget *box;
    } boxes[] = {{"患者姓名:", edt_Name}, {"质控项目:", AdvComboBox1}, {"质控内容:", AdvEdit1},
                 {"是否接收:", AdvComboBox2}, {"开始时间:", AdvDateTimePicker1}, {"结束时间:", AdvDateTimePicker2}};
    int index = 0;
    // Three label and box pairs go in a row, two grid columns to a pair. Index 4, "开始时间:", lands
    // in row 1 with its label in column 2 and its picker in column 3.
    for (const auto &b : boxes) {
        filters->addWidget(new QLabel(QString::fromUtf8(b.label), page), index / 3, (index % 3) * 2);
        filters->addWidget(b.box, index / 3, (index % 3) * 2 + 1);
        ++index;
    }
    // Column 6 is the first one free after three pairs; the button spans both filter rows.
    filters->addWidget(btn1, 0, 6, 2, 1);
    auto *filterPanel = new QWidget(page);
    filterPanel->setLayout(filters);
    filterPanel->setMinimumHeight(73);

    dbgrdh1 = new QTableWidget(0, 8, page);
    dbgrdh1->setObjectName(QStringLiteral("dbgrdh1"));
    dbgrdh1->setHorizontalHeaderLabels({QStringLiteral("患者姓名"), QStringLiteral("病历名称"), QStringLiteral("质控项目"),
                                        QStringLiteral("质控内容"), QStringLiteral("发送人"), QStringLiteral("发送时间"),
                                        QStringLiteral("是否确认"), QStringLiteral("接收时间")});
    dbgrdh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdh1->setAlternatingRowColors(true);
    dbgrdh1->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: %1; }").arg(kSkyBlue));
    dbgrdh1->verticalHeader()->hide();
    dbgrdh1->horizontalHeader()->setSectionsClickable(true);
    // One width per column, in the order of the header labels. The table's column count, the
    // labels, this array and the loop bound of 8 have to change together.
    const int widths[] = {80, 82, 79, 357, 77, 140, 57, 140};
    for (int column = 0; column < 8; ++column)
        dbgrdh1->setColumnWidth(column, widths[column]);

    lbl_count = new QLabel(page);
    lbl_count->setObjectName(QStringLiteral("lbl_count"));
    auto *footer = new QHBoxLayout;
    auto *subtotal = new QLabel(QStringLiteral("小计:"), page);
    subtotal->setMinimumWidth(80);
    footer->addWidget(subtotal);
    footer->addWidget(lbl_count);
    footer->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(filterPanel);
    layout->addWidget(dbgrdh1, 1);
    layout->addLayout(footer);
    connect(btn1, &QPushButton::clicked, this, &Tfm_remind::SearchMessages);
    connect(dbgrdh1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfm_remind::dbgrdh1TitleBtnClick);
    connect(dbgrdh1, &QTableWidget::cellDoubleClicked, this, &Tfm_remind::dbgrdh1DblClick);
    return page;
}

// Runs the query again when the user changes tabs, so the writing list is fresh whenever its tab
// is opened.
void Tfm_remind::suiPageControl1Change(int index)
{
    if (index == 0)
        FillWriteReminders();
    else
        FillArchiveReminders();
}
