/*
 * Lists the unlock log between two chosen days in a read-only table. The constructor builds the
 * controls, presets the days and connects the button, but runs no query, so the table is empty
 * until Query() is called. Query() passes both days to WriteReminders::Log() and refills the table
 * from the result. The captions set in the constructor and the cells built in Query() must keep
 * the same order.
 */
#include "recorddesk/reminders/Frm_JSRZ.h"

#include "recorddesk/reminders/writereminders.h"

#include "core/ui/namedwidget.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace recorddesk {

Tfm_JSRZ::Tfm_JSRZ(QWidget *owner, TDataBase &db) : QDialog(owner), m_db(db)
{
    setObjectName(QStringLiteral("fm_JSRZ"));
    setWindowTitle(QStringLiteral("解锁日志"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeNamed<QDateEdit>(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // With both end days counted, this preset covers eight days: from the 1st to the 8th, for
    // example.
    DateTimePicker1->setDate(today.addDays(-7));
    DateTimePicker2 = makeNamed<QDateEdit>(this, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker2->setDate(today);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("查询"));
    DBGrid1 = makeNamed<QTableWidget>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(8);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("患者姓名"), QStringLiteral("病历编号"), QStringLiteral("病历名称"),
                                        QStringLiteral("住院号"), QStringLiteral("入院次数"), QStringLiteral("医生姓名"),
                                        QStringLiteral("操作人"), QStringLiteral("操作时间")});
    // One entry for each of the eight columns. A 0 leaves the header's default width, which here
    // applies to column 4, the admission count.
    const int widths[] = {84, 89, 137, 90, 0, 92, 83, 140};
    for (int column = 0; column < 8; ++column)
        if (widths[column] > 0)
            DBGrid1->setColumnWidth(column, widths[column]);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开始日期"), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("截止日期"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(Button1);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);
    resize(900, 480);
    connect(Button1, &QPushButton::clicked, this, &Tfm_JSRZ::Query);
}

void Tfm_JSRZ::Query()
{
    const QList<WriteReminders::LogRow> rows = WriteReminders::Log(m_db, DateTimePicker1->date(), DateTimePicker2->date());
    // Going down to 0 rows deletes the old items before new ones are set, and an empty result
    // leaves an empty table.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const WriteReminders::LogRow &log = rows.at(row);
        // The order here decides the column: the record number goes to column 1 and the time to
        // column 7. A ninth value would need a larger column count in the constructor.
        const QStringList cells{log.name,   QString::number(log.itemId), log.itemName,     log.zhuYuanNo,
                                QString::number(log.count), log.doctor,  log.operatorName,
                                log.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        // The table takes ownership of each item and deletes it when the rows are cleared or the
        // dialog goes.
        for (int column = 0; column < cells.size(); ++column)
            DBGrid1->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}

} // namespace recorddesk
