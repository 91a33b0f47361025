/*
 * Lists writing reminders in a dialog and lets the operator unlock them one at a time.
 * Button1Click() turns the filter fields into a WriteReminders::Filter and hands the rows found to
 * ReminderModel, from which the view reads. Button2Click() unlocks the selected row in the
 * database first and then marks the same row in the model, without a new query. Button3Click()
 * opens the unlock log over the same database. The list stays empty until the first query.
 */
#include "recorddesk/reminders/Frm_remind.h"

#include "recorddesk/reminders/Frm_JSRZ.h"
#include "recorddesk/query/brinfoquery.h"

#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace recorddesk {

// The model reset clears the view's selection, so after each query a row must be picked again
// before Button2Click() does anything.
void ReminderModel::setRows(QList<WriteReminders::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The index must be a row of the current list, as it is not checked here. Just the one cell is
// announced as changed, so the selection and scroll position survive, which a reset would not
// allow.
void ReminderModel::markUnlocked(int index)
{
    m_rows[index].unlocked = true;
    emit dataChanged(this->index(index, Unlocked), this->index(index, Unlocked));
}

int ReminderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReminderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ReminderModel::data(const QModelIndex &index, int role) const
{
    // Roles other than display get nothing, so alignment, fonts and colours are the view's
    // defaults.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const WriteReminders::Row &row = m_rows.at(index.row());
    switch (index.column()) {
    case ZhuYuanNo:
        return row.zhuYuanNo;
    case Name:
        return row.name;
    case Count:
        return row.count;
    case ItemName:
        return row.itemName;
    case Event:
        return row.event;
    case Limit:
        return row.limit;
    case Remaining:
        return row.remaining;
    case Unlocked:
        return row.unlocked ? QStringLiteral("已解") : QStringLiteral("未解");
    default:
        return {};
    }
}

QVariant ReminderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The captions stand in the column order used by data(). A section beyond the list gives an
    // empty text rather than an error.
    static const QStringList headers{QStringLiteral("住院号"), QStringLiteral("姓名"),   QStringLiteral("入院次数"),
                                     QStringLiteral("病历名称"), QStringLiteral("事件"), QStringLiteral("时限"),
                                     QStringLiteral("剩余时间"), QStringLiteral("是否解锁")};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return headers.value(section);
}

Tfm_remind::Tfm_remind(QWidget *owner, TDataBase &db, const QString &operatorName)
    : QDialog(owner), m_db(db), m_operator(operatorName)
{
    setObjectName(QStringLiteral("fm_remind"));
    setWindowTitle(QStringLiteral("工作提醒"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    Edit1 = makeNamed<QLineEdit>(this, QStringLiteral("Edit1"));
    Edit2 = makeNamed<QLineEdit>(this, QStringLiteral("Edit2"));
    Edit3 = makeNamed<QLineEdit>(this, QStringLiteral("Edit3"));
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->setMaximumWidth(100);
    ComboBox1 = makeNamed<QComboBox>(this, QStringLiteral("ComboBox1"));
    // The chosen text itself is passed on as the filter's state, so rewording an entry also
    // changes what WriteReminders::Rows() receives.
    ComboBox1->addItems({QStringLiteral("全部"), QStringLiteral("在院"), QStringLiteral("出院")});
    ComboBox1->setCurrentIndex(1);
    ComboBox2 = makeNamed<QComboBox>(this, QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(120);
    // The entry for all departments carries an empty text as its number, while the others carry
    // the BH value that the filter needs.
    ComboBox2->addItem(QStringLiteral("全部"), QString());
    for (const auto &[name, number] : BrInfoQuery::Departments(m_db))
        ComboBox2->addItem(name.trimmed(), number);
    // Nothing is selected at the start. The current data is then invalid and converts to an empty
    // text, so an untouched box filters just like the first entry.
    ComboBox2->setCurrentIndex(-1);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("查询"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"));
    Button2->setText(QStringLiteral("解锁"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"));
    Button3->setText(QStringLiteral("解锁日志"));

    // The dialog owns the model; the view only refers to it, since setModel() takes no ownership.
    Model = new ReminderModel(this);
    ListView2 = makeNamed<QTableView>(this, QStringLiteral("ListView2"));
    ListView2->setModel(Model);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, Button2Click() has at most one row to deal with.
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->verticalHeader()->hide();
    ListView2->verticalHeader()->setDefaultSectionSize(22);
    ListView2->setColumnWidth(ReminderModel::ZhuYuanNo, 100);
    ListView2->setColumnWidth(ReminderModel::Count, 80);
    ListView2->setColumnWidth(ReminderModel::ItemName, 150);
    ListView2->setColumnWidth(ReminderModel::Event, 100);
    ListView2->setColumnWidth(ReminderModel::Remaining, 120);
    // The last column, the unlock state, takes up whatever width the others leave.
    ListView2->horizontalHeader()->setStretchLastSection(true);

    auto *bar = new QHBoxLayout;
    auto labelled = [&](const QString &caption, QWidget *field) {
        bar->addWidget(new QLabel(caption, this));
        bar->addWidget(field);
    };
    labelled(QStringLiteral("床  位:"), Edit1);
    labelled(QStringLiteral("住院号:"), Edit2);
    labelled(QStringLiteral("姓  名: "), Edit3);
    labelled(QStringLiteral("状  态:"), ComboBox1);
    labelled(QStringLiteral("科室:"), ComboBox2);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addWidget(Button3);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(ListView2, 1);
    resize(1000, 560);

    connect(Button1, &QPushButton::clicked, this, &Tfm_remind::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_remind::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfm_remind::Button3Click);
}

void Tfm_remind::Button1Click()
{
    WriteReminders::Filter filter;
    filter.bed = Edit1->text();
    filter.zhuYuanNo = Edit2->text();
    filter.name = Edit3->text();
    filter.state = ComboBox1->currentText();
    filter.department = ComboBox2->currentData().toString();
    // The rows are worked out against the server's time, so a wrong clock on this computer does
    // not shift them. If no valid time comes back, the previous list stays on screen.
    const QDateTime now = m_db.GetServerTime();
    if (!now.isValid())
        return;
    Model->setRows(WriteReminders::Rows(m_db, filter, now));
}

void Tfm_remind::Button2Click()
{
    const QModelIndexList selected = ListView2->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int index = selected.first().row();
    // The time is taken before the question is asked, so Unlock() receives that moment and not the
    // moment of the answer.
    const QDateTime now = m_db.GetServerTime();
    if (!now.isValid())
        return;
    // Any answer but Ok ends here, with both the database and the list untouched.
    if (MessageService::ask({QStringLiteral("提示"), QStringLiteral("确定解锁？"), MessageIcon::Warning,
                             {MessageButton::Ok, MessageButton::Cancel}})
        != MessageButton::Ok)
        return;
    // The model is marked only after Unlock() reports success; on failure the row keeps showing as
    // locked and can be tried again.
    if (!WriteReminders::Unlock(m_db, Model->row(index), m_operator, now)) {
        MessageService::warn(QStringLiteral("提示"), QStringLiteral("解锁失败"));
        return;
    }
    Model->markUnlocked(index);
}

void Tfm_remind::Button3Click()
{
    // The log dialog lives for this one statement: exec() blocks until it is closed, then it is
    // destroyed, so each opening starts with the preset days and an empty table.
    Tfm_JSRZ(this, m_db).exec();
}

} // namespace recorddesk
