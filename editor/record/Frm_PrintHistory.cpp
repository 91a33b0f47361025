/*
 * Builds a dialog that lists stored print records, filtered by doctor name and by a range of days.
 * The constructor creates the filter row and an empty table; nothing is read until the query
 * button runs btnqueryClick. That method turns each filled filter into one more SQL condition with
 * a bound parameter, runs the statement on the context's database and copies the result into the
 * table as text. The date boxes pass their value on as plain text, so the calendar and the query
 * must agree on kDateFormat.
 */
#include "editor/record/Frm_PrintHistory.h"

#include "core/datamodule/documentcontext.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Puts a backslash before the characters that LIKE treats specially, and before the backslash
// itself, so that typed text matches literally: "5%_a" becomes "5\%\_a". It works only together
// with the escape clause that btnqueryClick adds.
QString likeEscaped(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace

Tfm_PrintHistory::Tfm_PrintHistory(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_db(context.database)
{
    setObjectName(QStringLiteral("fm_PrintHistory"));
    setWindowTitle(QStringLiteral("打印记录查询"));
    edtname = new QLineEdit(this);
    edtname->setObjectName(QStringLiteral("edtname"));
    RzDateTimeEdit1 = dateBox("RzDateTimeEdit1");
    RzDateTimeEdit2 = dateBox("RzDateTimeEdit2");
    btnquery = new QPushButton(QStringLiteral("查询"), this);
    btnquery->setObjectName(QStringLiteral("btnquery"));
    // The five columns stand in the order in which btnqueryClick fills its values; a change here
    // needs the same change there and in the widths.
    dbgrdh = new QTableWidget(0, 5, this);
    dbgrdh->setObjectName(QStringLiteral("dbgrdh"));
    dbgrdh->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("医生姓名"), QStringLiteral("病历名称"),
                                       QStringLiteral("打印时间"), QStringLiteral("打印次数")});
    dbgrdh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdh->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh->verticalHeader()->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("医生姓名："), this));
    top->addWidget(edtname);
    top->addWidget(new QLabel(QStringLiteral("打印日期："), this));
    // dateBox returns the inner line edit, so the row takes its parent, the holder that also
    // contains the drop-down button.
    top->addWidget(RzDateTimeEdit1->parentWidget());
    top->addWidget(new QLabel(QStringLiteral("至："), this));
    top->addWidget(RzDateTimeEdit2->parentWidget());
    top->addWidget(btnquery);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgrdh, 1);
    connect(btnquery, &QPushButton::clicked, this, &Tfm_PrintHistory::btnqueryClick);
    resize(720, 460);
}

// Builds a line edit with a drop-down calendar, both inside a holder widget, and returns only the
// edit. The three ways to pick (a day, today, clear) just write the edit's text, so typed and
// picked dates reach the query the same way.
QLineEdit *Tfm_PrintHistory::dateBox(const char *name)
{
    auto *holder = new QWidget(this);
    auto *box = new QLineEdit(holder);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(kDateFormat);
    box->setInputMask(QString());
    auto *drop = new QToolButton(holder);
    drop->setText(QStringLiteral("▾"));
    drop->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(drop);
    auto *panel = new QWidget(menu);
    auto *calendar = new QCalendarWidget(panel);
    auto *today = new QPushButton(QStringLiteral("今天"), panel);
    auto *clear = new QPushButton(QStringLiteral("清除"), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(today);
    buttons->addWidget(clear);
    auto *l = new QVBoxLayout(panel);
    l->addWidget(calendar);
    l->addLayout(buttons);
    // A menu takes only actions, so the calendar panel goes in through a widget action, which
    // takes ownership of it.
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
    drop->setMenu(menu);
    connect(calendar, &QCalendarWidget::clicked, box, [box, menu](QDate date) {
        box->setText(date.toString(kDateFormat));
        // A click inside an embedded widget does not close the menu by itself.
        menu->close();
    });
    connect(today, &QPushButton::clicked, box, [box, menu] {
        box->setText(QDate::currentDate().toString(kDateFormat));
        menu->close();
    });
    connect(clear, &QPushButton::clicked, box, [box, menu] {
        box->clear();
        menu->close();
    });
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(drop);
    return box;
}

void Tfm_PrintHistory::btnqueryClick()
{
    // Old rows go first, so the table stays empty when there is no database.
    dbgrdh->setRowCount(0);
    TDataBase *db = m_db;
    if (!db)
        return;
    // The condition that is always true lets each filter append its own " and ..." without
    // checking whether it is the first.
    QString statement =
        QStringLiteral("select PrintID, PrintRy, PrintBlName, PrintTime, PrintCount from EMR_PrintHistory where 1 = 1");
    SqlParams params;
    const QString name = edtname->text().trimmed();
    if (!name.isEmpty()) {
        statement += QStringLiteral(" and PrintRy like :name escape '\\'");
        params << SqlParam{QStringLiteral(":name"), QLatin1Char('%') + likeEscaped(name) + QLatin1Char('%')};
    }
    // Empty text, or text that does not parse as yyyy-MM-dd, gives an invalid date and adds no
    // lower bound; the upper one works alike.
    const QDate from = QDate::fromString(RzDateTimeEdit1->text().trimmed(), kDateFormat);
    if (from.isValid()) {
        statement += QStringLiteral(" and PrintTime >= :from");
        params << SqlParam{QStringLiteral(":from"), db->DateTimeValue(QDateTime(from, QTime(0, 0)))};
    }
    const QDate to = QDate::fromString(RzDateTimeEdit2->text().trimmed(), kDateFormat);
    if (to.isValid()) {
        // The whole last day counts.
        statement += QStringLiteral(" and PrintTime < :to");
        // For 2024-03-05 the bound is 2024-03-06 00:00 and excluded, so a print at 23:59:59 on the
        // 5th still matches.
        params << SqlParam{QStringLiteral(":to"), db->DateTimeValue(QDateTime(to.addDays(1), QTime(0, 0)))};
    }
    statement += QStringLiteral(" order by PrintID");
    TQuery query;
    const int rows = db->ExecSql(query, statement, params);
    // The rows must exist before the loop, since setItem does nothing for a row outside the table.
    dbgrdh->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        const QStringList values{
            query.AsString(QStringLiteral("PrintID")), query.AsString(QStringLiteral("PrintRy")),
            query.AsString(QStringLiteral("PrintBlName")),
            query.AsDateTime(QStringLiteral("PrintTime")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            query.AsString(QStringLiteral("PrintCount"))};
        for (int column = 0; column < values.size(); ++column)
            dbgrdh->setItem(row, column, new QTableWidgetItem(values.at(column)));
    }
    const int widths[] = {60, 60, 150, 150, 60};
    for (int column = 0; column < 5; ++column)
        dbgrdh->setColumnWidth(column, widths[column]);
}
