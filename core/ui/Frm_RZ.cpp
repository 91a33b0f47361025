/*
 * Filters the rows of EMR_RZ, shows them in a grid with a one-row count below, and prints that
 * grid. The constructor builds the widgets, fills the four pick lists from the table and sets the
 * date range, but runs no search, so the grid starts empty. Search turns the filters into one
 * statement with bound values and refills the grid, and titleClick then sorts it in place.
 * Printing reads the grid's cells and column widths rather than the database, so it shows what the
 * last search and sort left. The column order comes from kColumns, on which the hard-coded indexes
 * 0, 3 and 5 depend.
 */
#include "core/ui/Frm_RZ.h"

#include "core/db/adddays.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct GridColumn {
    const char *field;
    const char *title;
};

// The position here is the grid column. Moving an entry means adjusting kTimeColumn and the
// stretched section 3 as well, and a new field must also be added to the select list in Search.
const GridColumn kColumns[] = {
    {"YJFL", "工作站"}, {"EJFL", "模块"}, {"CZLX", "类型"}, {"RZRL", "日志内容"}, {"CZR", "操作人"}, {"CZSJ", "操作时间"},
};
constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);
constexpr int kTimeColumn = 5;
constexpr int kBoxWidth = 120;
constexpr int kCellPadding = 16;

QString likeEscaped(const QString &text)
{
    QString out = text;
    // The backslash has to be doubled first. Done last, it would also double the backslashes put
    // before % and _. The text a\b% becomes a\\b\%.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('%'), QLatin1String("\\%"));
    out.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return out;
}

QComboBox *typedList(const QString &name, QWidget *parent)
{
    auto *list = makeNamed<QComboBox>(parent, name);
    list->setEditable(true);
    // The user may type a value that is not in the list. NoInsert keeps such text from becoming a
    // list entry when Enter is pressed.
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = makeNamed<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

// Makes both the log grid and its footer, so the two have the same number of columns and a footer
// cell can sit under its grid column.
QTableWidget *readOnlyGrid(const QString &name, QWidget *parent)
{
    auto *grid = makeNamed<QTableWidget>(parent, name, 0, kColumnCount);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    return grid;
}

}

TFRM_RZ::TFRM_RZ(TDataBase &db, QWidget *owner)
    : QDialog(owner)
    , m_db(db)
{
    setObjectName(QStringLiteral("FRM_RZ"));
    setWindowTitle(QStringLiteral("日志"));
    setWindowState(Qt::WindowMaximized);

    cb_gzz = typedList(QStringLiteral("cb_gzz"), this);
    cb_mk = typedList(QStringLiteral("cb_mk"), this);
    cb_lx = typedList(QStringLiteral("cb_lx"), this);
    cb_czr = typedList(QStringLiteral("cb_czr"), this);
    ed_rznr = new QLineEdit(this);
    ed_rznr->setObjectName(QStringLiteral("ed_rznr"));
    dtp_ksrq = datePicker(QStringLiteral("dtp_ksrq"), this);
    dtp_jzrq = datePicker(QStringLiteral("dtp_jzrq"), this);
    bu_cx = new QPushButton(QStringLiteral("查询"), this);
    bu_cx->setObjectName(QStringLiteral("bu_cx"));
    bu_dy = new QPushButton(QStringLiteral("打印"), this);
    bu_dy->setObjectName(QStringLiteral("bu_dy"));

    DBGridEh1 = readOnlyGrid(QStringLiteral("DBGridEh1"), this);
    QStringList titles;
    for (const GridColumn &column : kColumns)
        titles << QString::fromUtf8(column.title);
    DBGridEh1->setHorizontalHeaderLabels(titles);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGridEh1Footer = readOnlyGrid(QStringLiteral("DBGridEh1Footer"), this);
    DBGridEh1Footer->horizontalHeader()->hide();
    DBGridEh1Footer->setRowCount(1);
    DBGridEh1Footer->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // One row high plus 4 pixels. With both scroll bars off, the footer stays a single fixed line.
    DBGridEh1Footer->setFixedHeight(DBGridEh1Footer->verticalHeader()->defaultSectionSize() + 4);
    DBGridEh1Footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridEh1Footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(DBGridEh1->font());
    for (int column = 0; column < kColumnCount; ++column)
        DBGridEh1->setColumnWidth(column, std::max(DBGridEh1->columnWidth(column),
                                                   metrics.horizontalAdvance(titles.at(column)) + kCellPadding));
    // The sample has the same 19 characters as the time format used in Search, so a full time fits
    // its column.
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + kCellPadding;
    DBGridEh1->setColumnWidth(kTimeColumn, std::max(DBGridEh1->columnWidth(kTimeColumn), timeWidth));
    // Resizes from here on are passed to the footer column of the same index.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { DBGridEh1Footer->setColumnWidth(column, size); });

    // Two rows of captioned boxes; no box is narrower than its caption, nor than its content needs.
    auto *filters = new QGridLayout;
    const QList<QPair<QString, QWidget *>> labelled{
        {QStringLiteral("工作站"), cb_gzz},       {QStringLiteral("模块"), cb_mk},
        {QStringLiteral("类型"), cb_lx},          {QStringLiteral("操作人"), cb_czr},
        {QStringLiteral("日志内容"), ed_rznr},    {QStringLiteral("开始日期"), dtp_ksrq},
        {QStringLiteral("截止日期"), dtp_jzrq}};
    const int perRow = 4;
    for (int i = 0; i < labelled.size(); ++i) {
        const auto &[caption, control] = labelled.at(i);
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        control->setMinimumWidth(std::max({control->minimumWidth(), control->minimumSizeHint().width(),
                                           label->sizeHint().width(), kBoxWidth}));
        // Each filter takes two grid columns, caption then box. Item 5 lands in row 5 / 4 = 1,
        // with its caption in column 2 * (5 % 4) = 2 and its box in column 3.
        filters->addWidget(label, i / perRow, 2 * (i % perRow));
        filters->addWidget(control, i / perRow, 2 * (i % perRow) + 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bu_cx);
    buttons->addWidget(bu_dy);
    buttons->addStretch();
    // The buttons take the free place after the last filter: with seven filters, 7 % 4 = 3 gives
    // row 1, columns 6 and 7. An eighth filter would give column 0 and put the buttons on top of
    // the fifth one, so this line must change with the list.
    filters->addLayout(buttons, 1, 2 * (labelled.size() % perRow), 1, 2);
    // Column 8, past the last pair, takes the spare width, so the boxes do not spread on a wide
    // screen.
    filters->setColumnStretch(2 * perRow, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(DBGridEh1Footer);

    connect(bu_cx, &QPushButton::clicked, this, &TFRM_RZ::Search);
    connect(bu_dy, &QPushButton::clicked, this, &TFRM_RZ::printClick);
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFRM_RZ::titleClick);

    fillList(cb_gzz, QStringLiteral("YJFL"));
    fillList(cb_mk, QStringLiteral("EJFL"));
    fillList(cb_lx, QStringLiteral("CZLX"));
    fillList(cb_czr, QStringLiteral("CZR"));
    // The server's clock is preferred to this computer's; the local time serves only when the
    // server gives no valid one.
    const QDateTime now = m_db.GetServerTime();
    const QDateTime start = now.isValid() ? now : QDateTime::currentDateTime();
    dtp_ksrq->setDate(start.date());
    dtp_jzrq->setDate(AddDays(start, 1).date());
    updateFooter();
}

void TFRM_RZ::fillList(QComboBox *list, const QString &column)
{
    list->clear();
    TQuery query;
    // The column name is one of the four fixed names above.
    m_db.ExecSql(query, QStringLiteral("select distinct %1 from EMR_RZ").arg(column));
    for (query.First(); !query.Eof(); query.Next()) {
        if (!query.IsNull(column))
            list->addItem(query.AsString(column));
    }
    // Adding the first item to an empty combo box selects it. Without this reset, that value would
    // act as a filter in the first search.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

// Filters are joined with "and", and a blank one adds no condition, so with every box empty the
// date range alone decides. Typed values travel as parameters and do not enter the statement text.
void TFRM_RZ::Search()
{
    // CZRNO has no grid column; it is selected because the fill loop below stores it with each
    // row.
    QString statement = QStringLiteral("select YJFL, EJFL, CZLX, RZRL, CZR, CZRNO, CZSJ from EMR_RZ"
                                       " where CZSJ >= :ksrq and CZSJ < :jzrq");
    // The end date counts whole: everything before the next midnight.
    SqlParams params{{QStringLiteral(":ksrq"), m_db.DateTimeValue(QDateTime(dtp_ksrq->date(), QTime(0, 0)))},
                     {QStringLiteral(":jzrq"), m_db.DateTimeValue(QDateTime(dtp_jzrq->date().addDays(1), QTime(0, 0)))}};
    const QList<QPair<QComboBox *, QString>> equalities{
        {cb_gzz, QStringLiteral("YJFL")}, {cb_mk, QStringLiteral("EJFL")}, {cb_lx, QStringLiteral("CZLX")},
        {cb_czr, QStringLiteral("CZR")}};
    for (const auto &[list, column] : equalities) {
        const QString value = list->currentText().trimmed();
        if (value.isEmpty())
            continue;
        // The parameter is named after its column: YJFL adds " and YJFL = :yjfl". The name in the
        // text and the one in params must agree, so both come from this variable.
        const QString name = QLatin1Char(':') + column.toLower();
        statement += QStringLiteral(" and %1 = %2").arg(column, name);
        params.append({name, value});
    }
    const QString content = ed_rznr->text().trimmed();
    if (!content.isEmpty()) {
        // The escape character must be the one likeEscaped inserts; the C++ literal puts a single
        // backslash into the SQL. Typing 50% gives the pattern %50\%%, which finds the text "50%"
        // anywhere in RZRL.
        statement += QStringLiteral(" and RZRL like :rzrl escape '\\'");
        params.append({QStringLiteral(":rzrl"), QLatin1Char('%') + likeEscaped(content) + QLatin1Char('%')});
    }

    TQuery query;
    const int count = m_db.ExecSql(query, statement, params);
    // Going through zero rows deletes the items of the previous search, so no old cell can remain
    // in a row that is reused.
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(count);
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const QString field = QString::fromLatin1(kColumns[column].field);
            // Year-first text of fixed width sorts by time even though titleClick compares cell
            // texts. An invalid time turns into an empty cell.
            const QString text = column == kTimeColumn
                ? query.AsDateTime(field).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                : query.AsString(field);
            auto *item = new QTableWidgetItem(text);
            // The value rides on the item of column 0, so it stays with its row when the grid is
            // sorted.
            if (column == 0)
                item->setData(Qt::UserRole, query.AsString(QStringLiteral("CZRNO")));
            DBGridEh1->setItem(row, column, item);
        }
    }
    updateFooter();
}

// Must run after every change of the row count. Sorting leaves the count alone and needs no call.
// setItem deletes the item it replaces, so repeated calls do not leak.
void TFRM_RZ::updateFooter()
{
    DBGridEh1Footer->setItem(0, 0, new QTableWidgetItem(QStringLiteral("小计:")));
    DBGridEh1Footer->setItem(0, 1, new QTableWidgetItem(QString::number(DBGridEh1->rowCount())));
}

// One flag serves all columns and flips on each click: the first click sorts ascending and the
// second descending, even if it falls on another title. Search does not reset it.
void TFRM_RZ::titleClick(int column)
{
    DBGridEh1->sortItems(column, m_sortFlag == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortFlag = m_sortFlag == 0 ? 1 : 0;
}

void TFRM_RZ::printClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("RzPrintPreview"));
    // The preview can ask for the pages more than once, for example after a change of page layout,
    // so each request paints the whole grid again. The printer and the preview are local, and exec
    // blocks until the window closes, so both outlive the painting.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { PrintGrid(target); });
    preview.exec();
}

void TFRM_RZ::PrintGrid(QPrinter *printer) const
{
    QPainter painter(printer);
    // The painter stays inactive when the printer cannot be opened; nothing is drawn then.
    if (!painter.isActive())
        return;
    RenderGrid(painter, QRect(0, 0, printer->width(), printer->height()), [printer] { printer->newPage(); });
}

void TFRM_RZ::RenderGrid(QPainter &painter, const QRect &page, const std::function<void()> &newPage) const
{
    QFont font = DBGridEh1->font();
    font.setPointSizeF(9);
    painter.setFont(font);
    // Measured for the painter's device: on a high-resolution printer, 9 points are far more
    // pixels than on the screen, and screen metrics would make the rows too low for their text.
    const QFontMetrics metrics(font, painter.device());
    const int rowHeight = metrics.height() * 3 / 2;
    const int padding = metrics.averageCharWidth() / 2 + 1;

    // Column widths in the proportions the grid shows, across the page.
    QVector<int> widths(kColumnCount);
    // Each width counts as at least 1, so a column of width 0 keeps a sliver and the sum used as
    // divisor cannot be zero. Grid widths 100, 100, 100, 400, 100, 200 add up to 1000; on a page
    // 5000 wide they become 500, 500, 500, 2000, 500, 1000. Rounding down keeps the total within
    // the page.
    int shown = 0;
    for (int column = 0; column < kColumnCount; ++column)
        shown += qMax(1, DBGridEh1->columnWidth(column));
    int left = page.left();
    QVector<int> lefts(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column) {
        lefts[column] = left;
        widths[column] = page.width() * qMax(1, DBGridEh1->columnWidth(column)) / shown;
        left += widths[column];
    }

    int top = page.top();
    // Draws one row at top and moves top down past it. Missing cells come out as empty boxes,
    // which lets the two-cell footer row use the same code.
    auto drawRow = [&](const QStringList &cells, bool bold) {
        QFont rowFont = font;
        rowFont.setBold(bold);
        painter.setFont(rowFont);
        for (int column = 0; column < kColumnCount; ++column) {
            const QRect cell(lefts[column], top, widths[column], rowHeight);
            painter.drawRect(cell);
            const QRect inside = cell.adjusted(padding, 0, -padding, 0);
            painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(cells.value(column), Qt::ElideRight, inside.width()));
        }
        top += rowHeight;
    };
    QStringList titles;
    for (int column = 0; column < kColumnCount; ++column)
        titles << DBGridEh1->horizontalHeaderItem(column)->text();

    // The window title is printed on the first page; later pages begin with the header row.
    painter.drawText(QRect(page.left(), top, page.width(), rowHeight), Qt::AlignCenter, windowTitle());
    top += rowHeight;
    drawRow(titles, true);
    const int rows = DBGridEh1->rowCount();
    // The loop runs one turn past the last row. That extra turn prints the footer, which thus gets
    // the same page-break test, and an empty grid still prints a count of 0.
    for (int row = 0; row <= rows; ++row) {
        // A row that would not fit whole moves to a new page. With a page 1000 high (bottom 999)
        // and rows of 150, the title is at 0, the header at 150 and data rows at 300, 450, 600 and
        // 750; the next would end at 1050, so it starts a page.
        if (top + rowHeight > page.bottom()) {
            newPage();
            top = page.top();
            drawRow(titles, true);
        }
        QStringList cells;
        if (row == rows) {
            cells << QStringLiteral("小计:") << QString::number(rows);
        } else {
            for (int column = 0; column < kColumnCount; ++column) {
                const QTableWidgetItem *item = DBGridEh1->item(row, column);
                cells << (item ? item->text() : QString());
            }
        }
        drawRow(cells, row == rows);
    }
}
