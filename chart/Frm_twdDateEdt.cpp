/*
 * Edits one patient's daily temperature-chart data: a grid of six measuring hours, fields for the
 * day's totals, and a list of saved days found by date range and operator. Selecting a listed day
 * loads it through ChartDayStore; saving gathers grid and fields into a ChartDayEntry and hands it
 * over with the ids of the days it replaces. SetEditState switches between browsing and typing,
 * and EditMode tells SaveDay whether a selected day is being changed. m_filling is set while code
 * fills widgets, so that their change signals are not taken for user input. m_older selects
 * another set of fields and hour labels.
 */
#include "chart/Frm_twdDateEdt.h"

#include "chart/chartdaystore.h"

#include "core/access/unsavedinput.h"

#include "chart/twdgriddelegate.h"
#include "core/access/cemrerror.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/datebox.h"
#include "platform/messageservice.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/widgets/formhelpers.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The index is the grid column, so the range tests, the event time handling and the column loops
// all depend on this order.
const char *const gridHeaders[10] = {"时间", "口表", "腋表", "肛表", "脉搏", "呼吸", "心率", "事件", "事件时间", "物理降温"};
// Index r - 1 belongs to grid row r. The last slot is midnight, stored as "0" here and as "24" in
// the older form; LoadDay accepts both.
const char *const hours[6] = {"4", "8", "12", "16", "20", "0"};
const char *const olderHours[6] = {"4", "8", "12", "16", "20", "24"};
// Field names of a measuring point; grid column c reads index c - 1, so "eventtime" at index 7 is
// column 8.
const char *const pointColumns[9] = {"kb", "yb", "gb", "mb", "hx", "xl", "event", "eventtime", "wljw"};
// These names serve twice: as columns of the day's record and as object names of the line edits. A
// name without a line edit of that name would make findChild return null, which the callers
// dereference.
const char *const layoutColumns[12] = {"edt_Ryl", "edt_YSL", "edt_RLQT", "edt_CLLL", "edt_CLYLL", "edt_CLQT",
                                       "edt_DB",  "edt_TZ",  "edt_SSTS", "edt_QT",   "edt_Hight", "edt_zyts"};
const char *const olderColumns[8] = {"zryl", "pc_db", "pc_nl", "pc_qt", "ps", "qt", "tz", "ssts"};
// The one text form for dates here: given to the store, parsed back from the loaded day and used
// for AdmissionDate. Year first with leading zeros, so text order equals date order.
const char *const dateFormat = "yyyy-MM-dd";

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = makeNamed<QPushButton>(nullptr, name, caption);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter would then click
    // one of them instead of just moving on to the next field.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(const char *name)
{
    auto *e = makeNamed<QLineEdit>(nullptr, name);
    return e;
}

DateBox *datePicker(const char *name)
{
    return makeNamed<DateBox>(nullptr, name);
}

QString dayText(const QDate &date)
{
    return date.toString(QString::fromLatin1(dateFormat));
}

// The range of a tested column and its message; false for a column without a range test.
bool rangeOf(int column, bool coolingTested, double *low, double *high, QString *message)
{
    // Columns 1 to 3 are the temperatures taken at three places; column 9, the cooled temperature,
    // joins them if the option asks for it. Callers pass columns from 1 up, since 0 would count as
    // a temperature too.
    if (column <= 3 || (column == 9 && coolingTested)) {
        *low = 34;
        *high = 44;
        *message = QStringLiteral("体温数据必须在34-44之间！");
        return true;
    }
    // Pulse and heart rate share one range and one message; breathing, column 5, has no range test
    // and falls through to false.
    if (column == 4 || column == 6) {
        *low = 0;
        *high = 200;
        *message = QStringLiteral("脉搏数据必须在0-200之间！");
        return true;
    }
    return false;
}

}

// Builds the widgets, then sets the dates, then loads. context.database must not be null, as it is
// dereferenced at once, and m_older is read from m_options, so it has to be declared after it.
Tfm_twdDateEdt::Tfm_twdDateEdt(QWidget *owner, const DocumentContext &context, int ruYuanCount,
                               const QString &zhuYuanNo)
    : QDialog(owner), m_db(*context.database), m_userName(context.User().name),
      m_zhuYuanNo(zhuYuanNo), m_ruYuanCount(ruYuanCount), m_options(context.Profile().chart),
      m_older(m_options.olderStation)
{
    setObjectName(QStringLiteral("fm_twdDateEdt"));
    setWindowTitle(QStringLiteral("体温单数据编辑"));
    resize(778, 633);
    buildInputGroup();
    buildQueryGroup();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grp_input, 3);
    layout->addWidget(grp_query, 2);

    // The tab order is set after both groups are in the dialog's layout, because Qt links only
    // widgets of the same window.
    QWidget::setTabOrder(edt_xyhight, edt_xyhightl);
    QWidget *order[] = {edt_xyhightl, Edt_xy_row, Edt_xy_rowl, edt_Ryl, edt_YSL, edt_CLLL, edt_DB, edt_TZ,
                        edt_SSTS, edt_zyts, AdvStringGrid1, btn_add, btn_edt, btn_delete, btn_save, btn_canle,
                        btn_Pre, date_inputtime, btn_Next};
    for (size_t i = 1; i < sizeof order / sizeof *order; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The query fields take focus by mouse click alone, which keeps Tab and Enter within the entry
    // fields.
    for (QWidget *w : {static_cast<QWidget *>(date_1), static_cast<QWidget *>(date_2),
                       static_cast<QWidget *>(edt_Operate), static_cast<QWidget *>(btn_Query)})
        w->setFocusPolicy(Qt::ClickFocus);
    // Reaches the widgets that exist now, at any depth. Children made later, such as the grid's
    // cell editors, do not get this filter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    const QDate today = QDate::currentDate();
    // Without the flag, setting the measuring date would start the day count before the admission
    // date has been read.
    m_filling = true;
    date_inputtime->setDate(today);
    date_1->setDate(today.addDays(-7));
    date_2->setDate(today);
    m_filling = false;

    // Has to come before QueryDays, which passes this text as the operator filter of the first
    // list.
    if (m_older)
        edt_Operate->setText(m_userName);
    SetEditState(EditState::Browse);
    // QueryDays may move date_inputtime to the date of the first listed day, and daysInHospital
    // needs both that date and AdmissionDate, so it runs last.
    QueryDays();
    readAdmissionDate();
    daysInHospital();
}

// The one place that decides which fields belong to the day's record. Clearing, loading and saving
// all go through this list, so a new field needs its name here and a line edit with the same
// object name.
QStringList Tfm_twdDateEdt::valueColumns() const
{
    QStringList columns;
    if (m_older)
        for (const char *column : olderColumns)
            columns << QString::fromLatin1(column);
    else
        for (const char *column : layoutColumns)
            columns << QString::fromLatin1(column);
    return columns;
}

// Adds the older form's eight fields below the two blood pressure rows. Their object names match
// olderColumns, so the shared load and save code finds them.
void Tfm_twdDateEdt::buildOlderValues(QGridLayout *values)
{
    const QList<QPair<QLineEdit **, QPair<const char *, QString>>> fields{
        {&zryl, {"zryl", QStringLiteral("总入液量:")}},        {&pc_db, {"pc_db", QStringLiteral("排出量_大便(次):")}},
        {&pc_nl, {"pc_nl", QStringLiteral("排出量_尿量(ml):")}}, {&pc_qt, {"pc_qt", QStringLiteral("排出量_其它:")}},
        {&ps, {"ps", QStringLiteral("皮试:")}},                 {&qt, {"qt", QStringLiteral("其它:")}},
        {&tz, {"tz", QStringLiteral("体重:")}},                 {&ssts, {"ssts", QStringLiteral("手术天数:")}}};
    // Four label and field pairs per row, starting at row 2: for i = 5 the row is 2 + 5 / 4 = 3,
    // the label goes to column 2 and the field to column 3.
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit *field = edit(fields.at(i).second.first);
        *fields.at(i).first = field;
        auto *label = new QLabel(fields.at(i).second.second);
        label->setBuddy(field);
        values->addWidget(label, 2 + i / 4, (i % 4) * 2);
        values->addWidget(field, 2 + i / 4, (i % 4) * 2 + 1);
    }
    // Allows 0 to 999.99 with two decimals; standard notation rules out input such as 1e2. The
    // line edit does not take ownership of a validator, so the field is made its parent.
    auto *weight = new QDoubleValidator(0, 999.99, 2, tz);
    weight->setNotation(QDoubleValidator::StandardNotation);
    tz->setValidator(weight);
}

// Creates the entry widgets without a parent and places them in layouts; they get their parent
// when those layouts are put into grp_input near the end. Both field sets are handled here, and
// the unused one is hidden.
void Tfm_twdDateEdt::buildInputGroup()
{
    grp_input = new QGroupBox(QStringLiteral("录入数据"));
    grp_input->setObjectName(QStringLiteral("grp_input"));
    btn_add = button("btn_add", QStringLiteral("新增"));
    btn_edt = button("btn_edt", QStringLiteral("修改"));
    btn_delete = button("btn_delete", QStringLiteral("删除"));
    btn_save = button("btn_save", QStringLiteral("保存"));
    btn_canle = button("btn_canle", QStringLiteral("取消"));
    Label4 = new QLabel(QStringLiteral("测量日期"));
    Label4->setObjectName(QStringLiteral("Label4"));
    btn_Pre = button("btn_Pre", QStringLiteral("前一天"));
    date_inputtime = datePicker("date_inputtime");
    btn_Next = button("btn_Next", QStringLiteral("后一天"));

    auto *commands = new QHBoxLayout;
    for (QWidget *w : {btn_add, btn_edt, btn_delete, btn_save, btn_canle})
        commands->addWidget(w);
    commands->addSpacing(24);
    commands->addWidget(Label4);
    commands->addWidget(btn_Pre);
    commands->addWidget(date_inputtime);
    commands->addWidget(btn_Next);
    commands->addStretch();

    AdvStringGrid1 = new QTableWidget(7, 10);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->horizontalHeader()->setDefaultSectionSize(71);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(22);
    AdvStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AdvStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so the size must hold all cells: 71 * 10 + 4 = 714 wide and 22 * 7
    // + 4 = 158 high. A changed row, column or section size has to be carried over here, or cells
    // get cut off.
    AdvStringGrid1->setMinimumSize(71 * 10 + 4, 22 * 7 + 4);
    AdvStringGrid1->setMaximumHeight(22 * 7 + 4);
    // The view does not own its delegate; passing the grid as parent gets it deleted with the
    // grid.
    AdvStringGrid1->setItemDelegate(new TwdGridDelegate(m_options.coolingRangeTested, AdvStringGrid1, m_older));
    AdvStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const QColor fixed(0xe4, 0xe4, 0xe4);
    // Every cell gets an item, because clearing, loading and saving use item(r, c) without a null
    // test.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 10; ++c) {
            auto *item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // Enabled without the editable flag: the hour and header cells look normal but
                // cannot be typed in.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
                item->setTextAlignment(Qt::AlignCenter);
                item->setText(r == 0 ? QString::fromUtf8(gridHeaders[c])
                                     : QString::fromLatin1(m_older ? olderHours[r - 1] : hours[r - 1]));
            }
            AdvStringGrid1->setItem(r, c, item);
        }
    // The older form has no cooled temperature.
    AdvStringGrid1->setColumnHidden(9, m_older);
    // cellChanged also fires for texts set by code. It is connected after the items are placed,
    // and later fills are held back by m_filling.
    connect(AdvStringGrid1, &QTableWidget::cellChanged, this, &Tfm_twdDateEdt::AdvStringGrid1EditCellDone);

    edt_xyhight = edit("edt_xyhight");
    edt_xyhightl = edit("edt_xyhightl");
    Edt_xy_row = edit("Edt_xy_row");
    Edt_xy_rowl = edit("Edt_xy_rowl");
    edt_Ryl = edit("edt_Ryl");
    edt_YSL = edit("edt_YSL");
    edt_CLLL = edit("edt_CLLL");
    edt_DB = edit("edt_DB");
    edt_TZ = edit("edt_TZ");
    edt_SSTS = edit("edt_SSTS");
    edt_zyts = edit("edt_zyts");
    edt_RLQT = edit("edt_RLQT");
    edt_CLYLL = edit("edt_CLYLL");
    edt_CLQT = edit("edt_CLQT");
    edt_QT = edit("edt_QT");
    edt_Hight = edit("edt_Hight");

    auto *values = new QGridLayout;
    // Puts one blood pressure into its grid row: two short fields with a slash between them, or a
    // single wider field in the older form, where the second edit still exists but stays hidden.
    const auto pressure = [this, values](int row, const char *labelName, const QString &caption, QLineEdit *high,
                                   QLineEdit *low) {
        auto *label = new QLabel(caption);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *pair = new QHBoxLayout;
        pair->addWidget(high);
        if (m_older) {
            // One text per pressure.
            high->setMaximumWidth(120);
            low->hide();
        } else {
            high->setMaximumWidth(60);
            low->setMaximumWidth(60);
            pair->addWidget(new QLabel(QStringLiteral("/")));
            pair->addWidget(low);
        }
        pair->addStretch();
        values->addWidget(label, row, 0);
        values->addLayout(pair, row, 1);
    };
    pressure(0, "Label5", QStringLiteral("血压(1)"), edt_xyhight, edt_xyhightl);
    pressure(1, "Label14", QStringLiteral("血压(2)"), Edt_xy_row, Edt_xy_rowl);
    if (m_older)
        buildOlderValues(values);
    const QList<QPair<QLineEdit *, QString>> labelled{
        {edt_Ryl, QStringLiteral("24H入液量(ml):")}, {edt_YSL, QStringLiteral("24H出液量(ml):")},
        {edt_CLLL, QStringLiteral("尿量(ml):")},     {edt_DB, QStringLiteral("大便(次/日):")},
        {edt_TZ, QStringLiteral("体重(Kg):")},       {edt_SSTS, QStringLiteral("手术天数:")},
        {edt_zyts, QStringLiteral("住院日数:")},     {edt_RLQT, QStringLiteral("入量其它(ml):")},
        {edt_CLYLL, QStringLiteral("出量_引流量(ml):")}, {edt_CLQT, QStringLiteral("出量_其它(ml):")},
        {edt_QT, QStringLiteral("其它:")},           {edt_Hight, QStringLiteral("身高(cm):")}};
    // Three pairs per row to the right of the pressures in columns 0 and 1: for i = 4 the row is 4
    // / 3 = 1, the label goes to column 2 + 1 * 2 = 4 and the field to column 5.
    for (int i = 0; i < labelled.size(); ++i) {
        auto *label = new QLabel(labelled.at(i).second);
        label->setBuddy(labelled.at(i).first);
        const int row = i / 3;
        const int column = 2 + (i % 3) * 2;
        values->addWidget(label, row, column);
        values->addWidget(labelled.at(i).first, row, column + 1);
        // Entries from index 7 on are hidden but remain in valueColumns, so their stored values
        // are loaded and written back when a day is changed. The order of the list above therefore
        // decides what is visible.
        const bool hidden = i >= 7 || m_older;
        label->setVisible(!hidden);
        labelled.at(i).first->setVisible(!hidden);
    }

    auto *group = new QVBoxLayout(grp_input);
    group->addLayout(commands);
    group->addWidget(AdvStringGrid1);
    group->addLayout(values);

    connect(btn_add, &QPushButton::clicked, this, &Tfm_twdDateEdt::btn_addClick);
    connect(btn_edt, &QPushButton::clicked, this, &Tfm_twdDateEdt::btn_edtClick);
    connect(btn_delete, &QPushButton::clicked, this, &Tfm_twdDateEdt::btn_deleteClick);
    connect(btn_save, &QPushButton::clicked, this, &Tfm_twdDateEdt::btn_saveClick);
    connect(btn_canle, &QPushButton::clicked, this, &Tfm_twdDateEdt::btn_canleClick);
    // The day buttons just move the date; the day count follows through dateChanged, as it does
    // for a typed date.
    connect(btn_Pre, &QPushButton::clicked, this, [this] {
        date_inputtime->setDate(date_inputtime->date().addDays(-1));
    });
    connect(btn_Next, &QPushButton::clicked, this, [this] {
        date_inputtime->setDate(date_inputtime->date().addDays(1));
    });
    connect(date_inputtime, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            date_inputtimeChange();
    });
}

void Tfm_twdDateEdt::buildQueryGroup()
{
    grp_query = new QGroupBox(QStringLiteral("数据查询"));
    grp_query->setObjectName(QStringLiteral("grp_query"));
    auto *label1 = new QLabel(QStringLiteral("日期"));
    label1->setObjectName(QStringLiteral("Label1"));
    date_1 = datePicker("date_1");
    auto *label2 = new QLabel(QStringLiteral("至"));
    label2->setObjectName(QStringLiteral("Label2"));
    date_2 = datePicker("date_2");
    auto *label3 = new QLabel(QStringLiteral("录入人"));
    label3->setObjectName(QStringLiteral("Label3"));
    edt_Operate = edit("edt_Operate");
    btn_Query = button("btn_Query", QStringLiteral("查询"));

    auto *filter = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(label1), static_cast<QWidget *>(date_1), static_cast<QWidget *>(label2),
                       static_cast<QWidget *>(date_2), static_cast<QWidget *>(label3),
                       static_cast<QWidget *>(edt_Operate), static_cast<QWidget *>(btn_Query)})
        filter->addWidget(w);
    filter->addStretch();

    DBGridEh1 = new QTableWidget(0, 3);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("操作人")});
    DBGridEh1->setColumnWidth(0, 101);
    DBGridEh1->setColumnWidth(1, 81);
    DBGridEh1->setColumnWidth(2, 197);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();

    auto *group = new QVBoxLayout(grp_query);
    group->addLayout(filter);
    group->addWidget(DBGridEh1);

    connect(btn_Query, &QPushButton::clicked, this, &Tfm_twdDateEdt::QueryDays);
    // Fires for column moves within a row as well, which must not load the day again; row is -1
    // when nothing is current.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (m_filling || row < 0 || row == previousRow)
            return;
        // LoadDay writes only the rows for which the day has points, so the previous day's values
        // must be removed first.
        ClearGrid();
        LoadDay();
    });
}

// The fields that are locked, unlocked and cleared together: the four pressure edits, which are
// not in valueColumns because two of them make up one stored text, and the value columns.
QList<QLineEdit *> Tfm_twdDateEdt::dayEdits() const
{
    QList<QLineEdit *> edits{edt_xyhight, edt_xyhightl, Edt_xy_row, Edt_xy_rowl};
    for (const QString &column : valueColumns())
        edits << findChild<QLineEdit *>(column);
    return edits;
}

// Sets what can be used in each state. While browsing, the fields are read-only and the list and
// its commands are active; while adding or changing, it is the reverse. Add also empties the
// fields, so anything to be preset must be written after this call.
void Tfm_twdDateEdt::SetEditState(EditState state)
{
    const bool browse = state == EditState::Browse;
    for (QPushButton *b : {btn_add, btn_edt, btn_delete, btn_Query})
        b->setEnabled(browse);
    btn_save->setEnabled(!browse);
    btn_canle->setEnabled(!browse);
    AdvStringGrid1->setEnabled(!browse);
    for (QLineEdit *e : dayEdits()) {
        e->setReadOnly(browse);
        if (state == EditState::Add)
            e->clear();
    }
    for (QWidget *w : {static_cast<QWidget *>(date_inputtime), static_cast<QWidget *>(btn_Pre),
                       static_cast<QWidget *>(btn_Next)})
        w->setEnabled(!browse);
    // What is typed is not loaded over while a day is added or changed.
    DBGridEh1->setEnabled(browse);
}

// Reads the list again and shows its first day. It replaces what is in the grid, so it is called
// after a save, delete or cancel and not during typing.
void Tfm_twdDateEdt::QueryDays()
{
    ChartDayStore::ListDays(m_db, m_zhuYuanNo, dayText(date_1->date()), dayText(date_2->date()), edt_Operate->text(),
                            ADOQuery1);

    // Filling the table and choosing the row would fire currentCellChanged; the flag holds that
    // back, and the day is loaded once below.
    m_filling = true;
    DBGridEh1->clearContents();
    DBGridEh1->setRowCount(ADOQuery1.RecordCount());
    int row = 0;
    for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next(), ++row) {
        int column = 0;
        for (const char *field : {"idNo", "date", "operator"})
            DBGridEh1->setItem(row, column++, new QTableWidgetItem(ADOQuery1.AsString(QString::fromLatin1(field))));
    }
    ADOQuery1.First();
    // Row -1 leaves no current cell for an empty list, so selectedIdNo returns an empty text and
    // LoadDay does nothing.
    DBGridEh1->setCurrentCell(row > 0 ? 0 : -1, 0);
    m_filling = false;
    ClearGrid();
    LoadDay();
}

// Ends by setting m_filling to false, so it must not be called inside another section that still
// relies on the flag.
void Tfm_twdDateEdt::ClearGrid()
{
    m_filling = true;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 9; ++c)
            AdvStringGrid1->item(r, c)->setText(QString());
    m_filling = false;
}

// The id comes from the first table column, so that column has to stay the one holding "idNo".
// Empty means that no day is selected.
QString Tfm_twdDateEdt::selectedIdNo() const
{
    const int row = DBGridEh1->currentRow();
    const QTableWidgetItem *item = row >= 0 ? DBGridEh1->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

// Shows the selected day. Without a selection, or if the store cannot load it, it returns before
// changing a widget. It does not clear the grid, which is left to the caller.
void Tfm_twdDateEdt::LoadDay()
{
    const QString idNo = selectedIdNo();
    if (idNo.isEmpty())
        return;
    TQuery day;
    TQuery points;
    if (!ChartDayStore::LoadDay(m_db, idNo, day, points))
        return;
    m_filling = true;
    // Undoes the joining in SaveDay: "120/80" gives "120" and "80". A text without a slash goes
    // whole into the first field and empties the second.
    const auto split = [](const QString &pressure, QLineEdit *high, QLineEdit *low) {
        const int slash = pressure.indexOf(QLatin1Char('/'));
        high->setText(slash < 0 ? pressure : pressure.left(slash));
        low->setText(slash < 0 ? QString() : pressure.mid(slash + 1));
    };
    if (m_older) {
        edt_xyhight->setText(day.AsString(QStringLiteral("xy1")));
        Edt_xy_row->setText(day.AsString(QStringLiteral("xy2")));
    } else {
        split(day.AsString(QStringLiteral("xy1")), edt_xyhight, edt_xyhightl);
        split(day.AsString(QStringLiteral("xy2")), Edt_xy_row, Edt_xy_rowl);
    }
    for (const QString &column : valueColumns())
        findChild<QLineEdit *>(column)->setText(day.AsString(column));
    // An unreadable date leaves the picker as it is. A valid one is set under m_filling, so the
    // stored number of days in hospital is not replaced by a computed one.
    const QDate date = QDate::fromString(day.AsString(QStringLiteral("date")).trimmed(), QString::fromLatin1(dateFormat));
    if (date.isValid())
        date_inputtime->setDate(date);

    for (points.First(); !points.Eof(); points.Next()) {
        // Maps the hour to a grid row: 8 gives 8 / 4 = 2, and midnight, stored as 0, is taken as
        // 24 and gives row 6. An hour such as 2 gives row 0, the header, and is skipped.
        int hour = points.AsString(QStringLiteral("htime")).trimmed().toInt();
        if (hour == 0)
            hour = 24;
        const int row = hour / 4;
        if (row < 1 || row > 6)
            continue;
        for (int c = 1; c <= 9; ++c) {
            const QString field = QString::fromLatin1(pointColumns[c - 1]);
            QString value = points.AsString(field);
            // The event time may arrive as a time value or as text, so both are brought to HH:mm.
            // Null, unreadable and 00:00 values show as an empty cell.
            if (c == 8) {
                const QVariant at = points.Value(field);
                const QTime time = at.metaType().id() == QMetaType::QTime ? at.toTime()
                                                                          : TwdGridDelegate::parseTime(value);
                value = at.isNull() || !time.isValid() || time == QTime(0, 0) ? QString()
                                                                              : time.toString(QStringLiteral("HH:mm"));
            }
            AdvStringGrid1->item(row, c)->setText(value);
        }
    }
    m_filling = false;
}

// With the admissionCount option the stay is picked by its number, otherwise the latest admission
// is used. AdmissionDate stays empty if there is no valid date, and daysInHospital then does
// nothing.
void Tfm_twdDateEdt::readAdmissionDate()
{
    TQuery admission;
    const QString column = QStringLiteral("RuYuanDate");
    if (m_options.admissionCount)
        AdmissionRow::Read(m_db, admission, column, m_zhuYuanNo, m_ruYuanCount);
    else
        AdmissionRow::ReadLatestFirst(m_db, admission, column, m_zhuYuanNo);
    const QDateTime admitted = admission.AsDateTime(QStringLiteral("RuYuanDate"));
    AdmissionDate = admitted.isValid() ? admitted.toString(QString::fromLatin1(dateFormat)) : QString();
}

void Tfm_twdDateEdt::daysInHospital()
{
    if (m_older)
        return;
    const QDate admitted = QDate::fromString(AdmissionDate, QString::fromLatin1(dateFormat));
    if (!admitted.isValid())
        return;
    // Counts whole calendar days: admitted on the 1st and measured on the 4th gives 3. The
    // admission day itself gives 0, and then the field keeps its content, as it does for earlier
    // dates.
    const qint64 days = admitted.daysTo(date_inputtime->date());
    if (days >= 1)
        edt_zyts->setText(QString::number(days));
}

void Tfm_twdDateEdt::date_inputtimeChange()
{
    daysInHospital();
}

void Tfm_twdDateEdt::btn_addClick()
{
    EditMode = 0;
    ClearGrid();
    // Clears the fields, so it has to run before the day count is written below.
    SetEditState(EditState::Add);
    m_filling = true;
    date_inputtime->setDate(QDate::currentDate());
    m_filling = false;
    // Called directly because the signal is held back by m_filling, and would not come anyway if
    // the picker already showed today.
    date_inputtimeChange();
}

void Tfm_twdDateEdt::btn_edtClick()
{
    // Mode 1 makes SaveDay treat the selected day as the one being rewritten, so it is replaced
    // without a question.
    EditMode = 1;
    SetEditState(EditState::Edit);
}

void Tfm_twdDateEdt::btn_saveClick()
{
    // If saving fails or the user declines, the form stays in its editing state and keeps what was
    // typed.
    if (!SaveDay())
        return;
    SetEditState(EditState::Browse);
    QueryDays();
}

void Tfm_twdDateEdt::btn_deleteClick()
{
    EditMode = 3;
    SetEditState(EditState::Browse);
    const QString idNo = selectedIdNo();
    if (idNo.isEmpty())
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    // The list is read again whether or not the deletion worked, so it shows what the database
    // holds.
    DeleteDay(idNo);
    QueryDays();
}

// Drops the typed input by reading the list again, which loads its first day rather than the one
// selected before.
void Tfm_twdDateEdt::btn_canleClick()
{
    SetEditState(EditState::Browse);
    QueryDays();
}

// Tests a cell as soon as its text changes. An empty cell is allowed, and the older form tests
// just the event time.
void Tfm_twdDateEdt::AdvStringGrid1EditCellDone(int row, int column)
{
    if (m_filling || row < 1 || column < 1 || (m_older && column != 8))
        return;
    QTableWidgetItem *item = AdvStringGrid1->item(row, column);
    const QString text = item->text().trimmed();
    if (text.isEmpty())
        return;
    QString message;
    double low = 0, high = 0;
    if (column == 8) {
        if (TwdGridDelegate::parseTime(text).isValid())
            return;
        message = QStringLiteral("事件时间必须是时:分！");
    } else if (rangeOf(column, m_options.coolingRangeTested, &low, &high, &message)) {
        // A text that is not a number is refused like one out of range: in column 1, 36.5 passes,
        // while 45 and "abc" bring the message.
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok && value >= low && value <= high)
            return;
    } else {
        return;
    }
    CEmrError::ShowError(QStringLiteral("错误："), message);
    // Empties the refused cell; the flag keeps this change from entering the handler again.
    m_filling = true;
    item->setText(QString());
    m_filling = false;
}

void Tfm_twdDateEdt::reportFailure(const QString &text)
{
    MessageService::warn(QStringLiteral("提示"), text);
}

// Collects the grid, settles which stored days give way, then saves. It returns false if the input
// is wrong, the user declines or the store fails, and the callers then keep the window and its
// input.
bool Tfm_twdDateEdt::SaveDay()
{
    TDataBase &db = m_db;
    const QString d = dayText(date_inputtime->date());

    ChartDayEntry entry;
    for (int r = 1; r <= 6; ++r) {
        ChartDayEntry::Point point;
        point.hour = QString::fromLatin1(m_older ? olderHours[r - 1] : hours[r - 1]);
        for (int c = 1; c <= 9; ++c) {
            const QString text = AdvStringGrid1->item(r, c)->text().trimmed();
            // The values carry no names and are told apart by position. Column 8 is kept
            // separately as eventTime, so column 9 becomes the eighth value.
            if (c != 8) {
                point.values << text;
                continue;
            }
            if (text.isEmpty())
                continue;
            point.eventTime = TwdGridDelegate::parseTime(text);
            if (!point.eventTime.isValid()) {
                CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("事件时间必须是时:分！"));
                return false;
            }
        }
        // All six hours are passed on, including those with nothing entered.
        entry.points << point;
    }

    // A null count stands for no restriction to one stay when the option is off.
    const QVariant count = m_options.admissionCount ? QVariant(m_ruYuanCount) : QVariant();
    QStringList sameDate;
    if (!ChartDayStore::DaysOfDate(db, m_zhuYuanNo, count, d, &sameDate))
        return false;
    // The day being changed is left out of the question, as replacing it is expected. With 12
    // selected and 12 and 15 on the date, the user is asked about 15 alone.
    const QString selected = EditMode == 1 ? selectedIdNo() : QString();
    QStringList replaced;
    for (const QString &idNo : sameDate)
        if (idNo != selected)
            replaced << idNo;
    if (!replaced.isEmpty() &&
        !CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("已存在") + d + QStringLiteral("数据，是否替换?")))
        return false;
    // Added after the question, and even when it is not among the days of this date: if the user
    // moved the day to another date, the old record must still give way.
    if (!selected.isEmpty())
        replaced << selected;

    entry.zhuYuanNo = m_zhuYuanNo;
    entry.ruYuanCount = count;
    entry.date = d;
    // Joined with a slash in the form LoadDay splits again. The older form stores its single text
    // unchanged.
    entry.xy1 = m_older ? edt_xyhight->text() : edt_xyhight->text() + QLatin1Char('/') + edt_xyhightl->text();
    entry.xy2 = m_older ? Edt_xy_row->text() : Edt_xy_row->text() + QLatin1Char('/') + Edt_xy_rowl->text();
    entry.inputTime = QDateTime::currentDateTime();
    entry.operatorName = m_userName;
    for (const QString &column : valueColumns())
        entry.values << qMakePair(column, findChild<QLineEdit *>(column)->text());
    QString error;
    // Save returns an empty text on failure and puts the reason into error.
    if (ChartDayStore::Save(db, entry, replaced, &error).isEmpty()) {
        reportFailure(error);
        return false;
    }
    return true;
}

bool Tfm_twdDateEdt::DeleteDay(const QString &idNo)
{
    QString error;
    if (!ChartDayStore::Delete(m_db, idNo, &error)) {
        reportFailure(error);
        return false;
    }
    return true;
}

// QDialog sends both Escape and the window's close button through reject, so the question about
// unsaved input covers both ways out.
void Tfm_twdDateEdt::reject()
{
    // "保存" is enabled exactly while a day is being added or changed.
    if (!UnsavedInput::MayClose(btn_save->isEnabled(), [this] { return SaveDay(); }))
        return;
    QDialog::reject();
}

// Lets Enter move to the next field, except in the older form. A key press that a widget ignores
// goes on to its parent, which has this filter too; the test against the focus widget keeps the
// parent from moving the focus a second time.
bool Tfm_twdDateEdt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_older) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == QApplication::focusWidget())
            FormHelpers::EnterToTab(QApplication::focusWidget(), key);
    }
    return QDialog::eventFilter(watched, event);
}
