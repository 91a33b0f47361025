/*
 * Shows the score statistics in a window: a checklist of departments, a box with the doctors of
 * the checked one, and a grid. Checking a department reloads the doctors only; the grid keeps its
 * last result until the button runs the query with the current choices. An empty department or
 * doctor key travels through to ScoreStatistics::Rows, where it means no restriction. The table
 * model holds the fetched rows and turns them into cell texts without touching the database.
 */
#include "recorddesk/statistics/Frm_tongji.h"

#include "recorddesk/query/brinfoquery.h"

#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order of the grid columns. The header texts and the column widths follow it by position, so
// a change here has to be made there too; Columns is the count.
enum Column { ZhuYuanNo, Count, Name, Doctor, Score, Grade, Columns };

} // namespace

// A full reset makes attached views drop their selection and read everything again, which fits a
// result that replaces the former one entirely.
void ScoreStatisticsModel::setRows(QList<ScoreStatistics::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A valid parent means a cell is asked for children; a flat table has to answer 0.
int ScoreStatisticsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScoreStatisticsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ScoreStatisticsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScoreStatistics::Row &row = m_rows.at(index.row());
    switch (index.column()) {
    case ZhuYuanNo:
        return row.zhuYuanNo;
    case Count:
        return row.count;
    case Name:
        return row.name;
    case Doctor:
        return row.doctor;
    case Score:
        // This column shows the deducted sum, not 100 minus it. Fifteen significant digits hide
        // binary residue: 0.1 + 0.2 appears as 0.3.
        return QString::number(row.sum, 'g', 15);
    case Grade:
        return row.grade;
    default:
        return {};
    }
}

QVariant ScoreStatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{QStringLiteral("Zhu_Yuan_number"), QStringLiteral("RuYuanCount"),
                                     QStringLiteral("Br_name"), QStringLiteral("Doctor_name"),
                                     QStringLiteral("Score"), QStringLiteral("Pj")};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // value() gives an empty text for a section outside the list instead of failing.
    return headers.value(section);
}

TForm1::TForm1(QWidget *owner, TDataBase &db) : QWidget(owner, Qt::Window), m_db(db)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("查询统计"));
    Kb_List = makeNamed<QListWidget>(this, QStringLiteral("Kb_List"));
    Kb_List->setFixedWidth(180);
    D_Box = makeNamed<QComboBox>(this, QStringLiteral("D_Box"));
    D_Box->setMinimumWidth(140);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("统计"));
    Model = new ScoreStatisticsModel(this);
    DBGrid1 = makeNamed<QTableView>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Only five widths are set; the last column, Grade, stretches over the rest.
    const int widths[] = {130, 100, 100, 110, 80};
    for (int column = 0; column < 5; ++column)
        DBGrid1->setColumnWidth(column, widths[column]);
    lbl_count = makeNamed<QLabel>(this, QStringLiteral("lbl_count"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("医生姓名"), this));
    bar->addWidget(D_Box);
    bar->addWidget(Button1);
    bar->addStretch(1);
    bar->addWidget(lbl_count);
    auto *right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(DBGrid1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Kb_List);
    layout->addLayout(right, 1);
    resize(820, 520);

    connect(Kb_List, &QListWidget::itemChanged, this, &TForm1::Kb_ListClickCheck);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // The signals are already connected at this point, so FormCreate has to block them while it
    // fills the list.
    FormCreate();
}

// Setting data, flags and check state on an item already in the list would emit itemChanged, and
// with it a doctor query per step. The department number is kept in the user role, since the
// visible text is only the name.
void TForm1::FormCreate()
{
    const QSignalBlocker blocker(Kb_List);
    for (const auto &[name, number] : BrInfoQuery::Departments(m_db)) {
        auto *item = new QListWidgetItem(name.trimmed(), Kb_List);
        item->setData(Qt::UserRole, number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Gives the department number, or an empty text when nothing is checked, which the statistics read
// as all departments.
QString TForm1::checkedDepartment() const
{
    for (int row = 0; row < Kb_List->count(); ++row)
        if (Kb_List->item(row)->checkState() == Qt::Checked)
            return Kb_List->item(row)->data(Qt::UserRole).toString();
    return {};
}

// Runs after the check state has changed. If the user has just unchecked the item, no department
// is left, the doctor box stays empty, and the next statistics cover all departments and doctors.
void TForm1::Kb_ListClickCheck(QListWidgetItem *clicked)
{
    {
        // Without the blocker, each item unchecked here would call this slot again with itself as
        // the clicked one.
        const QSignalBlocker blocker(Kb_List);
        for (int row = 0; row < Kb_List->count(); ++row)
            if (Kb_List->item(row) != clicked)
                Kb_List->item(row)->setCheckState(Qt::Unchecked);
    }
    D_Box->clear();
    const QString department = checkedDepartment();
    if (department.isEmpty())
        return;
    // The first entry stands for every doctor of the department.
    D_Box->addItem(QString(), QString());
    for (const ScoreStatistics::Doctor &doctor : ScoreStatistics::Doctors(m_db, department))
        D_Box->addItem(doctor.name, doctor.card);
}

void TForm1::Button1Click()
{
    // An empty doctor box has no current data, which becomes an empty card and so means every
    // doctor.
    Model->setRows(ScoreStatistics::Rows(m_db, checkedDepartment(), D_Box->currentData().toString()));
    lbl_count->setText(QStringLiteral("共 %1 人次").arg(Model->rowCount()));
}
