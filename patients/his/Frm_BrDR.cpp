/*
 * Lists admissions of the hospital system (HIS) that the local database doesn't hold yet and
 * copies the checked ones into it. The constructor builds the form and opens the interface and HIS
 * connections through m_link. btnqueryClick translates the filter boxes into conditions, runs them
 * against HIS and keeps the query in m_lastQuery with its key expressions. suiButton3Click depends
 * on that: it repeats the stored query for each checked row, converts the result through rowValues
 * and inserts it.
 */
#include "patients/his/Frm_BrDR.h"

#include "core/access/cemrerror.h"
#include "core/db/emrcolumnvalue.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/optionaldateedit.h"
#include "patients/his/hispatientinterface.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString all = QStringLiteral("全部");
const QString admissionTable = QStringLiteral("EMR_DOC_EMR_INFO");

// Column numbers of the list; header labels and widths in the constructor follow the same order,
// so a new column has to go into all three places.
enum Column { Name, Number, CaseNumber, Sex, Bed, State, Count, Doctor };

QLineEdit *edit(QWidget *parent, const char *name)
{
    return makeNamed<QLineEdit>(parent, QString::fromLatin1(name));
}


QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = makeNamed<QPushButton>(parent, QString::fromLatin1(name), caption);
    // In a dialog push buttons are auto-default, and Enter in a filter box would press one.
    b->setAutoDefault(false);
    return b;
}


}

// The context must carry a database, as it is dereferenced for m_db. A failed connection does not
// close the form: it opens after an error message, with the list of card numbers unfilled.
Tfm_BrDR::Tfm_BrDR(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_db(*m_context.database),
      m_link(std::make_unique<HisPatientInterface>(m_db))
{
    setObjectName(QStringLiteral("fm_BrDR"));
    setWindowTitle(QStringLiteral("患者导入"));
    edt_BinAnno = edit(this, "edt_BinAnno");
    Edit1 = edit(this, "Edit1");
    suiEdit1 = edit(this, "suiEdit1");
    Edit2 = edit(this, "Edit2");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({all, QStringLiteral("在院"), QStringLiteral("出院")});
    ComboBox1->setCurrentIndex(1);
    RzDateTimeEdit1 = makeNamed<OptionalDateEdit>(this, "RzDateTimeEdit1");
    RzDateTimeEdit2 = makeNamed<OptionalDateEdit>(this, "RzDateTimeEdit2");
    RzDateTimeEdit3 = makeNamed<OptionalDateEdit>(this, "RzDateTimeEdit3");
    RzDateTimeEdit4 = makeNamed<OptionalDateEdit>(this, "RzDateTimeEdit4");
    cbbgzkh = new QComboBox(this);
    cbbgzkh->setObjectName(QStringLiteral("cbbgzkh"));
    cbbgzkh->setMinimumWidth(100);
    btnquery = button(this, "btnquery", QStringLiteral("查找"));

    auto *filters = new QGridLayout;
    const struct {
        const char *label;
        QWidget *field;
        int row, column;
    } cells[] = {
        {"病案号:", edt_BinAnno, 0, 0}, {"住院号:", Edit1, 0, 2}, {"床位:", suiEdit1, 0, 4},
        {"状态:", ComboBox1, 0, 6},     {"姓名:", Edit2, 1, 0},   {"入院日期:", RzDateTimeEdit1, 1, 2},
        {"至:", RzDateTimeEdit2, 1, 4}, {"工作卡号:", cbbgzkh, 1, 6}, {"出院日期:", RzDateTimeEdit3, 2, 2},
        {"至:", RzDateTimeEdit4, 2, 4},
    };
    for (const auto &cell : cells) {
        filters->addWidget(new QLabel(QString::fromUtf8(cell.label), this), cell.row, cell.column, Qt::AlignRight);
        filters->addWidget(cell.field, cell.row, cell.column + 1);
    }
    filters->addWidget(btnquery, 2, 7);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("病案号"),
                                QStringLiteral("性别"), QStringLiteral("床位"), QStringLiteral("状态"),
                                QStringLiteral("入院次数"), QStringLiteral("主治医生工作卡号")});
    const int widths[] = {150, 150, 80, 80, 80, 100, 80, 150};
    for (int i = 0; i < 8; ++i)
        ListView1->setColumnWidth(i, widths[i]);

    suiButton1 = button(this, "suiButton1", QStringLiteral("全  选"));
    suiButton2 = button(this, "suiButton2", QStringLiteral("全不选"));
    suiButton3 = button(this, "suiButton3", QStringLiteral("确  定"));
    suiButton4 = button(this, "suiButton4", QStringLiteral("取  消"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    buttons->addStretch();
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton4);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    resize(900, 699);

    connect(btnquery, &QPushButton::clicked, this, &Tfm_BrDR::btnqueryClick);
    connect(suiButton1, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_BrDR::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);

    QString error;
    m_interfaceOpen = m_link->OpenInterface(&error);
    if (!m_interfaceOpen) {
        showError(error);
        return;
    }
    if (!m_link->ReadKind(QStringLiteral("BRXX"), &error) || !m_link->OpenHis(&error)) {
        showError(error);
        return;
    }
    fillCards();
}

Tfm_BrDR::~Tfm_BrDR() = default;

void Tfm_BrDR::showError(const QString &text)
{
    MessageService::ask({QStringLiteral("提示"), text, MessageIcon::Critical, {MessageButton::Ok}});
}

void Tfm_BrDR::fillCards()
{
    TQuery query;
    const DocumentUser user = m_context.User();
    m_db.ExecSql(query,
                 QStringLiteral("select GZKH from EMR_YHB where ZT <> 0 and DoctorWorkStation <> 0 "
                                "and KBBH = :kbbh order by GZKH"),
                 {{QStringLiteral(":kbbh"), user.deptNo}});
    cbbgzkh->addItem(all);
    for (query.First(); !query.Eof(); query.Next())
        cbbgzkh->addItem(query.AsString(QStringLiteral("GZKH")));
    // Preselecting the user's own number, if listed, narrows the first search to the admissions of
    // that doctor.
    cbbgzkh->setCurrentIndex(cbbgzkh->findText(user.workNumber));
}

// Looks up the SQL expression that stands for a field in HIS. It reports its own failure, so
// callers simply return on false.
bool Tfm_BrDR::expression(const QString &zdmc, QString *text)
{
    QString error;
    if (m_link->Expression(zdmc, text, &error))
        return true;
    showError(error);
    return false;
}

void Tfm_BrDR::checkAll(bool checked)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Clears the list first, so after a failed search no row is left that belongs to an older
// m_lastQuery, and suiButton3Click can't import with the wrong query.
void Tfm_BrDR::btnqueryClick()
{
    ListView1->clear();
    QString error;
    if (!m_interfaceOpen || !m_link->ReadKind(QStringLiteral("BRXX"), &error)) {
        showError(m_interfaceOpen ? error : QStringLiteral("接口数据库没有连接"));
        return;
    }
    if (!m_link->HisOpen()) {
        showError(QStringLiteral("HIS 数据库没有连接"));
        return;
    }
    QString number, name, department, admitted, discharged, bed, state, doctor, count;
    // These four are needed for each search: department for the fixed condition, number and name
    // for sorting, number and count for finding a row again. Bed, dates, state and doctor are
    // looked up only when their filter is set.
    if (!expression(QStringLiteral("ZHUYUANNO"), &number) || !expression(QStringLiteral("PEOPLENAME"), &name)
        || !expression(QStringLiteral("TAGRECIVEUNITID"), &department)
        || !expression(QStringLiteral("RUYUANCOUNT"), &count))
        return;

    OutsideDatabase &his = m_link->His();
    // The signed-in user's department is the one condition that cannot be switched off.
    QStringList parts{department + QStringLiteral(" = :dept")};
    SqlParams params{{QStringLiteral(":dept"), m_context.User().deptNo}};
    int serial = 0;
    // Swaps the :p of the condition for a fresh parameter name and binds the value under it: the
    // first filter gets :f01, the second :f02. With two digits no name is the beginning of
    // another, as :f1 would be of :f10.
    auto add = [&](const QString &condition, const QVariant &value) {
        const QString param = QStringLiteral(":f%1").arg(++serial, 2, 10, QLatin1Char('0'));
        parts << QString(condition).replace(QStringLiteral(":p"), param);
        params.append({param, value});
    };
    auto like = [&](const QString &column, const QLineEdit *box) {
        if (!box->text().trimmed().isEmpty())
            add(column + QStringLiteral(" like :p escape '\\'"), QueryBuilders::containsPattern(box->text()));
    };
    // True also for an empty box, which sets no limit; false means that the expression lookup
    // failed and its error was shown. The two boxes of a range share one column string, so the
    // second reuses the first one's lookup.
    auto day = [&](const QString &zdmc, QString *column, const OptionalDateEdit *box, bool upper) {
        if (box->IsEmpty())
            return true;
        if (column->isEmpty() && !expression(zdmc, column))
            return false;
        // The upper limit is the start of the following day, compared with "<": "至" the 5th
        // becomes < the 6th 00:00, which takes in an admission at 23:59 on the 5th.
        const QDate date = upper ? box->date().addDays(1) : box->date();
        add(*column + (upper ? QStringLiteral(" < :p") : QStringLiteral(" >= :p")),
            TDataBase::DateTimeValue(his.connection(), date.startOfDay()));
        return true;
    };
    // Both number boxes search the same HIS expression; when both are filled, a row has to match
    // both.
    like(number, edt_BinAnno);
    like(number, Edit1);
    like(name, Edit2);
    if (!day(QStringLiteral("RUYUANDATE"), &admitted, RzDateTimeEdit1, false))
        return;
    if (!suiEdit1->text().trimmed().isEmpty()) {
        if (!expression(QStringLiteral("CHUANGHAO"), &bed))
            return;
        like(bed, suiEdit1);
    }
    if (!day(QStringLiteral("RUYUANDATE"), &admitted, RzDateTimeEdit2, true))
        return;
    if (ComboBox1->currentText() != all) {
        if (!expression(QStringLiteral("PEOPLEEMRSTATE"), &state))
            return;
        add(state + QStringLiteral(" = :p"), ComboBox1->currentText());
    }
    if (!day(QStringLiteral("CHUYUANDATE"), &discharged, RzDateTimeEdit3, false)
        || !day(QStringLiteral("CHUYUANDATE"), &discharged, RzDateTimeEdit4, true))
        return;
    if (cbbgzkh->currentText() != all) {
        if (!expression(QStringLiteral("ZHUZHIYISHENGUID"), &doctor))
            return;
        add(doctor + QStringLiteral(" = :p"), cbbgzkh->currentText());
    }
    // Stored without the order by, because suiButton3Click appends further conditions with "and"
    // to this text.
    m_lastQuery = m_link->Query({parts.join(QStringLiteral(" and ")), params});
    m_numberExpression = number;
    m_countExpression = count;

    TQuery query;
    his.ExecSqlQuiet(query, m_lastQuery.text + QStringLiteral(" order by ") + number + QLatin1Char(',') + name,
                     m_lastQuery.params);
    if (query.Failed()) {
        showError(query.ErrorText());
        return;
    }
    TQuery held;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString zyh = query.AsString(QStringLiteral("ZHUYUANNO"));
        const QString times = query.AsString(QStringLiteral("RUYUANCOUNT"));
        // Asked once per HIS row: an admission already held under the same number and count is
        // left out of the list, while another count of the same number is shown.
        m_db.ExecSql(held,
                     QStringLiteral("select ZhuYuanNo from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh "
                                    "and RuYuanCount = :n"),
                     {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":n"), QueryBuilders::integerKey(times)}});
        if (held.Failed())
            return;
        if (!held.IsEmpty())
            continue;
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(Name, query.AsString(QStringLiteral("PEOPLENAME")));
        item->setText(Number, zyh);
        item->setText(CaseNumber, zyh);
        item->setText(Sex, query.AsString(QStringLiteral("SEX")));
        item->setText(Bed, query.AsString(QStringLiteral("CHUANGHAO")));
        item->setText(State, query.AsString(QStringLiteral("PEOPLEEMRSTATE")));
        item->setText(Count, times);
        item->setText(Doctor, query.AsString(QStringLiteral("ZHUZHIYISHENGUID")));
        item->setTextAlignment(Bed, Qt::AlignCenter);
        item->setTextAlignment(State, Qt::AlignCenter);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Turns the current HIS row into insert parameters, one per column and in the same order.
// Parameter :v000 belongs to the first column; suiButton3Click writes the same names into its
// insert, so both formats have to change together. After false the list may be half filled and
// must not be used.
bool Tfm_BrDR::rowValues(const QStringList &columns, TQuery &his, SqlParams *params)
{
    params->clear();
    for (int i = 0; i < columns.size(); ++i) {
        if (!his.HasField(columns.at(i))) {
            showError(QStringLiteral("HIS 查询没有返回字段 ") + columns.at(i));
            return false;
        }
        QVariant bound;
        QString error;
        // Converted for the target column before the insert is run, so a value that doesn't fit
        // stops the import with a message.
        if (!EmrColumnValue(m_db.connection(), admissionTable, columns.at(i), his.Value(columns.at(i)), &bound,
                            &error)) {
            showError(QStringLiteral("HIS 数据不正确：") + error);
            return false;
        }
        params->append({QStringLiteral(":v%1").arg(i, 3, 10, QLatin1Char('0')), bound});
    }
    return true;
}

void Tfm_BrDR::suiButton3Click()
{
    QList<QTreeWidgetItem *> checked;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked << ListView1->topLevelItem(i);
    }
    if (checked.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请先选择患者！"));
        return;
    }
    QStringList columns;
    QString error;
    if (!m_link->MappedFields(&columns, &error)) {
        showError(error);
        return;
    }
    // Columns A and B give "(A,B) values (:v000,:v001)".
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":v%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString insert = QStringLiteral("insert into EMR_DOC_EMR_INFO (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // The search narrowed to one admission. Its original filters stay in force, so an admission
    // discharged since a search for "在院" no longer matches.
    const QString repeated = m_lastQuery.text + QStringLiteral(" and ") + m_numberExpression + QStringLiteral(" = :k1 and ")
        + m_countExpression + QStringLiteral(" = :k2");
    int written = 0;
    bool stopped = false;
    for (QTreeWidgetItem *item : checked) {
        SqlParams keys = m_lastQuery.params;
        keys.append({QStringLiteral(":k1"), item->text(Number)});
        keys.append({QStringLiteral(":k2"), item->text(Count)});
        TQuery his;
        m_link->His().ExecSqlQuiet(his, repeated, keys);
        if (his.Failed()) {
            showError(his.ErrorText());
            stopped = true;
            break;
        }
        // No longer matched by the search: skipped without a message.
        if (his.IsEmpty())
            continue;
        SqlParams values;
        if (!rowValues(columns, his, &values)) {
            stopped = true;
            break;
        }
        TQuery row;
        // Quiet, because a key conflict has to be told apart below before anything is shown. A
        // refused insert does not end the loop, whereas a failed HIS read or an unfit value sets
        // stopped and does.
        m_db.ExecSqlQuiet(row, insert, values, false);
        if (!row.Failed()) {
            ++written;
        } else if (!row.UniqueViolation()) {
            // Another seat that imported the admission meanwhile is no error; anything else is.
            MessageService::ask({QStringLiteral("数据库错误"), row.ErrorText(), MessageIcon::Critical, {MessageButton::Ok}});
        }
    }
    // Closes when something was written and the loop ran to its end. Otherwise the search is
    // repeated and drops the rows that are now held: of three checked with an unfit value in the
    // third, the two inserted ones disappear from the list.
    if (written > 0 && !stopped)
        accept();
    else
        btnqueryClick();
}
