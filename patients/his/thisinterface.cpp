/*
 * Brings the admissions of one department from the HIS into EMR_DOC_EMR_INFO and keeps the held
 * ones up to date. Both jobs start from the field map, whose select list names the HIS values by
 * their EMR columns, so one set of names reads HIS rows, builds statements and picks the coded
 * fields. ImportNewPatients inserts rows whose number and count are not held; UpdatePatients first
 * collects the changed admissions and then writes them. The writes share one transaction, each
 * behind its own savepoint, so a rejected row is shown and the others can still commit.
 */
#include "patients/his/thisinterface.h"

#include "core/db/emrcolumnvalue.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

#include <QDateTime>
#include <QProgressBar>
#include <QSet>
#include <QVector>

namespace {

const QString admissionTable = QStringLiteral("EMR_DOC_EMR_INFO");
const QString numberColumn = QStringLiteral("ZhuYuanNo");
const QString countColumn = QStringLiteral("RuYuanCount");
const QString departmentColumn = QStringLiteral("TagReciveUnitID");
const QString stateColumn = QStringLiteral("PeopleEmrState");
const QString sexColumn = QStringLiteral("Sex");

// The compared columns, in the order of the change tests.
const QStringList comparedColumns{QStringLiteral("PeopleName"), departmentColumn, QStringLiteral("ZhuZhiYiShengUid"),
                                  QStringLiteral("ChuYuanDate"), stateColumn, QStringLiteral("ChuangHao")};

// A null bar is allowed here and in stepBar; progress is then not shown.
void setBar(QProgressBar *bar, int maximum)
{
    if (!bar)
        return;
    bar->setMaximum(maximum);
    bar->setValue(0);
}

void stepBar(QProgressBar *bar)
{
    if (bar)
        bar->setValue(bar->value() + 1);
}

// The separator keeps the two parts apart: without it, number "12" with count "3" and number "1"
// with count "23" would both give "123".
QString keyOf(const QString &number, const QString &count)
{
    return number.trimmed() + QChar(0x1f) + count.trimmed();
}

// Gives both sides of a comparison one form: times to the second, other values without outer
// blanks, so padding from the HIS is not taken for a change.
QString textOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString().trimmed();
}

// An admission count as the text of its number ("2" for 2, 2.0 and "2").
QString countText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // The cast cuts a fraction, so 2.7 also gives "2"; text that is not a number stays as it is,
    // trimmed.
    return ok ? QString::number(static_cast<qlonglong>(number)) : value.toString().trimmed();
}

// Sends the HIS value through the same conversion as a write, so the comparison sees what would be
// stored. A null or unconvertible value gives an invalid time, which equals another invalid time.
QDateTime timeOf(const QVariant &value, const QSqlDatabase &emr)
{
    QVariant bound;
    QString error;
    if (!EmrColumnValue(emr, admissionTable, QStringLiteral("ChuYuanDate"), value, &bound, &error) || bound.isNull())
        return {};
    if (bound.metaType().id() == QMetaType::QDateTime)
        return bound.toDateTime();
    return QDateTime::fromString(bound.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}

THisInterface::THisInterface(TDataBase &emr, SqlSession &his) : m_emr(emr), m_his(his) {}

// An unknown code gives an empty text, as in SexText, and the callers treat that as "no
// translation": the import passes the HIS value on unchanged, the update leaves the column out.
QString THisInterface::StateText(const QString &code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("1"))
        return QStringLiteral("出院");
    if (c == QLatin1String("0"))
        return QStringLiteral("在院");
    return {};
}

QString THisInterface::SexText(const QString &code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("1") || c == QLatin1String("3"))
        return QStringLiteral("男");
    if (c == QLatin1String("2") || c == QLatin1String("4"))
        return QStringLiteral("女");
    return {};
}

// Needs an open transaction, which both callers start before their write loop. Release is reached
// after success alone; on failure the savepoint object goes out of scope unreleased, and query
// keeps the error for the caller.
bool THisInterface::runPart(TQuery &query, const QString &statement, const SqlParams &params)
{
    TDataBase::Savepoint part(m_emr);
    m_emr.ExecSqlQuiet(query, statement, params, false);
    if (query.Failed())
        return false;
    part.Release();
    return true;
}

void THisInterface::showRejected(const QString &text)
{
    MessageService::ask({QStringLiteral("数据库错误"), text, MessageIcon::Critical, {MessageButton::Ok}});
}

bool THisInterface::GetFieldMap(HisFieldMap *map)
{
    if (!map->Read(m_emr, admissionTable)) {
        MessageService::inform(QString(), map->Error());
        return false;
    }
    // These three must be mapped whatever else is: number and count identify an admission, and the
    // department filters the HIS rows. The test is case-sensitive, so the map has to use the
    // spelling given above.
    for (const QString &required : {numberColumn, countColumn, departmentColumn}) {
        if (!map->Columns().contains(required)) {
            MessageService::inform(QString(), QStringLiteral("字段对照设置不正确：") + admissionTable
                                                  + QLatin1Char('.') + required);
            return false;
        }
    }
    return true;
}

bool THisInterface::readHeldKeys(TQuery &his, QSet<QString> *keys)
{
    // The keys of the EMR admissions with the HIS rows' inpatient numbers, a few hundred numbers a
    // statement.
    constexpr int chunk = 500;
    QStringList numbers;
    for (his.First(); !his.Eof(); his.Next())
        numbers << his.AsString(numberColumn).trimmed();
    numbers.removeDuplicates();
    TQuery held;
    // With 1200 different numbers this runs three statements, of 500, 500 and 200 marks.
    for (int from = 0; from < numbers.size(); from += chunk) {
        QStringList marks;
        SqlParams params;
        for (int i = from; i < qMin(from + chunk, numbers.size()); ++i) {
            // Three padded digits, :z000 to :z499, keep any mark from being the beginning of
            // another, as :z1 would be of :z10.
            marks << QStringLiteral(":z%1").arg(i - from, 3, 10, QLatin1Char('0'));
            params.append({marks.last(), numbers.at(i)});
        }
        m_emr.ExecSql(held,
                      QStringLiteral("select ZhuYuanNo, RuYuanCount from EMR_DOC_EMR_INFO where ZhuYuanNo in (")
                          + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                      params);
        // An incomplete key set would make held admissions look new, so the import must stop here.
        if (held.Failed())
            return false;
        for (held.First(); !held.Eof(); held.Next())
            keys->insert(keyOf(held.AsString(numberColumn), held.AsString(countColumn)));
    }
    return true;
}

bool THisInterface::readHis(const QString &statement, const SqlParams &params, TQuery &query)
{
    // The session belongs to the caller and is not opened here, so a closed one is reported before
    // a statement is tried.
    if (!m_his.connection().isOpen()) {
        MessageService::inform(QString(), QStringLiteral("HIS 数据库没有连接"));
        return false;
    }
    m_his.ExecSqlQuiet(query, statement, params);
    if (!query.Failed())
        return true;
    MessageService::inform(QString(), query.ErrorText());
    return false;
}

void THisInterface::ImportNewPatients(const QString &deptNo, QProgressBar *bar)
{
    HisFieldMap map;
    if (!GetFieldMap(&map))
        return;
    TQuery his;
    // The map's select list is nested so that the outer condition can use the EMR names.
    // "distinct" folds fully equal rows, and rows without a count are left out because the count
    // is half of the key.
    if (!readHis(QStringLiteral("select distinct * from (select ") + map.SelectList() + QStringLiteral(" from ")
                     + map.HisTable() + QStringLiteral(") h where TagReciveUnitID = :dept and RuYuanCount is not null"),
                 {{QStringLiteral(":dept"), deptNo}}, his))
        return;

    QSet<QString> keys;
    if (!readHeldKeys(his, &keys))
        return;
    setBar(bar, keys.size());
    if (bar)
        bar->setValue(bar->maximum());

    const QStringList columns = map.Columns();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":v%1").arg(i, 3, 10, QLatin1Char('0'));
    // One text serves all rows: mark i stands for column i, and each row supplies just its values
    // in that order.
    const QString insert = QStringLiteral("insert into EMR_DOC_EMR_INFO (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');

    TDataBase::Transaction transaction(m_emr);
    const QSqlDatabase emr = m_emr.connection();
    setBar(bar, his.RecordCount());
    TQuery row;
    for (his.First(); !his.Eof(); his.Next()) {
        // A HIS count of 2.0 becomes "2" here, so that it can meet the key of an EMR row holding
        // 2.
        const QString key = keyOf(his.AsString(numberColumn), countText(his.Value(countColumn)));
        if (!keys.contains(key)) {
            SqlParams params;
            QString error;
            bool ok = true;
            // Stops at the first value that does not fit its column; error then describes that
            // column, and the incomplete parameters are never sent.
            for (int i = 0; ok && i < columns.size(); ++i) {
                QVariant value = his.Value(columns.at(i));
                const QString translated = columns.at(i) == stateColumn ? StateText(value.toString())
                    : columns.at(i) == sexColumn                        ? SexText(value.toString())
                                                                        : QString();
                if (!translated.isEmpty())
                    value = translated;
                QVariant bound;
                ok = EmrColumnValue(emr, admissionTable, columns.at(i), value, &bound, &error);
                params.append({marks.at(i), bound});
            }
            if (!ok) {
                showRejected(his.AsString(numberColumn) + QStringLiteral(": ") + error);
            } else if (runPart(row, insert, params)) {
                // Remembers the new admission, so a later HIS row with the same number and count,
                // kept by "distinct" because another column differs, is not inserted again.
                keys.insert(key);
            } else if (!row.UniqueViolation()) {
                // A unique violation is passed over without a message, as the admission then
                // counts as held; other rejections are shown with the inpatient number.
                showRejected(his.AsString(numberColumn) + QStringLiteral(": ") + row.ErrorText());
            }
        }
        stepBar(bar);
    }
    if (!transaction.Commit())
        showRejected(m_emr.LastError());
}

void THisInterface::UpdatePatients(const QString &deptNo, QProgressBar *bar)
{
    HisFieldMap map;
    if (!GetFieldMap(&map))
        return;
    const QString select = QStringLiteral("select * from (select ") + map.SelectList() + QStringLiteral(" from ")
        + map.HisTable() + QStringLiteral(") h");
    // An empty read first: a HIS that cannot answer the map's query stops the call before the EMR is read.
    TQuery probe;
    if (!readHis(select + QStringLiteral(" where 1 = 2 and TagReciveUnitID = :dept"), {{QStringLiteral(":dept"), deptNo}},
                 probe))
        return;

    TQuery emrRows;
    // The coalesce keeps admissions without a state in the list: a null compared with '出院' gives
    // null, and the where clause would drop the row.
    m_emr.ExecSql(emrRows,
                  QStringLiteral("select ZhuYuanNo, RuYuanCount, PeopleName, TagReciveUnitID, ZhuZhiYiShengUid, "
                                 "ChuYuanDate, PeopleEmrState, ChuangHao from EMR_DOC_EMR_INFO "
                                 "where TagReciveUnitID = :dept and coalesce(PeopleEmrState, '') <> '出院'"),
                  {{QStringLiteral(":dept"), deptNo}});
    if (emrRows.Failed())
        return;

    const QSqlDatabase emr = m_emr.connection();
    const QStringList columns = map.Columns();
    // One pending update: the assignments in set, and in params their values followed by the two
    // key values.
    struct Change {
        QString number;
        SqlParams params;
        QStringList set;
    };
    QVector<Change> changes;
    const QString byKey = select + QStringLiteral(" where ZhuYuanNo = :zyh and RuYuanCount = :n");
    TQuery his;
    for (emrRows.First(); !emrRows.Eof(); emrRows.Next()) {
        const QString number = emrRows.AsString(numberColumn);
        const QString count = emrRows.AsString(countColumn);
        // The HIS is asked once per EMR admission. Since writing starts after this loop, a failure
        // here ends the call with no admission changed.
        if (!readHis(byKey, {{QStringLiteral(":zyh"), number}, {QStringLiteral(":n"), count}}, his))
            return;
        setBar(bar, his.RecordCount());
        for (his.First(); !his.Eof(); his.Next()) {
            stepBar(bar);
            bool changed = false;
            for (const QString &column : comparedColumns) {
                if (!columns.contains(column))
                    continue;
                const QVariant value = his.Value(column);
                if (column == QLatin1String("ChuYuanDate")) {
                    changed = changed || timeOf(value, emr) != emrRows.AsDateTime(column);
                } else if (column == stateColumn) {
                    // The code is translated before comparing: "0" matches a stored '在院', while
                    // "1" becomes '出院' and marks the admission as changed.
                    const QString translated = StateText(value.toString());
                    const QString state = translated.isEmpty() ? textOf(value) : translated;
                    changed = changed || state != emrRows.AsString(column).trimmed();
                } else {
                    changed = changed || textOf(value) != emrRows.AsString(column).trimmed();
                }
            }
            if (!changed)
                continue;
            Change change{number, {}, {}};
            QString error;
            bool ok = true;
            // One difference in a compared column is enough to write the mapped columns together,
            // including those not compared, such as the sex. The key columns stay out because they
            // find the row.
            for (int i = 0; ok && i < columns.size(); ++i) {
                const QString &column = columns.at(i);
                if (column == numberColumn || column == countColumn)
                    continue;
                QVariant value = his.Value(column);
                if (column == stateColumn || column == sexColumn) {
                    value = column == stateColumn ? StateText(value.toString()) : SexText(value.toString());
                    // An unknown code leaves the stored state or sex untouched instead of
                    // overwriting it with an empty text.
                    if (value.toString().isEmpty())
                        continue;
                }
                QVariant bound;
                ok = EmrColumnValue(emr, admissionTable, column, value, &bound, &error);
                // Marks are numbered by column position, so skipped columns leave gaps: with
                // columns 0 and 1 skipped, the first mark is :v002. Each mark is stored with its
                // value, so the gaps do not matter.
                const QString mark = QStringLiteral(":v%1").arg(i, 3, 10, QLatin1Char('0'));
                change.set << column + QStringLiteral(" = ") + mark;
                change.params.append({mark, bound});
            }
            if (!ok) {
                showRejected(number + QStringLiteral(": ") + error);
                continue;
            }
            // The key comes from the EMR row, not from the HIS, so the update addresses the
            // admission that was compared.
            change.params.append({QStringLiteral(":kzyh"), number});
            change.params.append({QStringLiteral(":kn"), emrRows.Value(countColumn)});
            changes << change;
        }
    }

    TDataBase::Transaction transaction(m_emr);
    TQuery row;
    for (const Change &change : changes) {
        // An update without assignments would not be valid SQL.
        if (change.set.isEmpty())
            continue;
        const QString update = QStringLiteral("update EMR_DOC_EMR_INFO set ") + change.set.join(QLatin1Char(','))
            + QStringLiteral(" where ZhuYuanNo = :kzyh and RuYuanCount = :kn");
        if (!runPart(row, update, change.params))
            showRejected(change.number + QStringLiteral(": ") + row.ErrorText());
    }
    if (!transaction.Commit())
        showRejected(m_emr.LastError());
}
