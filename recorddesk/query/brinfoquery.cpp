/*
 * Builds the admission query from a filter and reads its rows into records, and also loads the
 * choice lists. Statement() only composes text and parameters; Run() adds the ordering, executes
 * it and fills the records by column position. Choices() gathers wards and doctors itself and
 * takes its departments from Departments(), which can also be called alone.
 */
#include "recorddesk/query/brinfoquery.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDateTime>

namespace {

const QString kDischarged = QStringLiteral("出院");

// Timestamps of the server and the file's "yyyy-MM-dd HH:mm:ss" text read alike.
QString timeText(const QVariant &value)
{
    // A null time, such as that of an admission without a discharge, becomes an empty cell.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

QString scoreText(const QVariant &value)
{
    // A null score stays empty, so an unscored admission is not shown as 0. Number formatting
    // drops trailing zeros: 95.0 reads "95" and 87.5 reads "87.5".
    return value.isNull() ? QString() : QString::number(value.toDouble());
}

} // namespace

namespace BrInfoQuery {

SqlStatement Statement(const TDataBase &db, const BrInfoFilter &filter)
{
    const QueryBuilders::Dialect dialect = db.dialect();
    SqlStatement s;
    // Run() reads these columns by position, from 0 for BingQu to 13 for DJ, so adding or moving
    // one means renumbering there. The left join keeps admissions without a score row, and "1 = 1"
    // lets each later condition start with "and".
    s.text = QStringLiteral("select A.BingQu, A.PeopleName, A.Sex, A.ZhuYuanNo, ")
        + QueryBuilders::timeText(dialect, QStringLiteral("A.RuYuanDate")) + QStringLiteral(", ")
        + QueryBuilders::timeText(dialect, QStringLiteral("A.ChuYuanDate")) + QStringLiteral(", ")
        + QStringLiteral(
        "A.ZhuZhiYiShengName, A.BingAnHao, A.ChuangHao, A.RuYuanCount,"
        " case when A.SFSH = 1 then 1 else 0 end as SFSH, case when A.GuiDang = 1 then 1 else 0 end as GuiDang,"
        " B.fs, B.DJ"
        " from EMR_DOC_EMR_INFO A left join ZYEmr_ZKPF B on B.ZYH = A.ZhuYuanNo and B.RYCS = A.RuYuanCount"
        " where 1 = 1");
    // Condition and value are appended together, which keeps the placeholders and the parameter
    // list in step. Filter values reach the statement as bound parameters, not as part of its
    // text.
    auto add = [&](const QString &condition, const QString &name, const QVariant &value) {
        s.text += QStringLiteral(" and ") + condition;
        s.params.append({name, value});
    };
    // A blank value adds no condition. The escape clause makes the backslash the escape character
    // of the pattern, so containsPattern() and this clause must agree on it.
    auto contains = [&](const QString &column, const QString &name, const QString &value) {
        if (!value.trimmed().isEmpty())
            add(column + QStringLiteral(" like ") + name + QStringLiteral(" escape '\\'"), name,
                QueryBuilders::containsPattern(value));
    };
    // Just the exact text "0" is ignored; "10" is still searched for.
    auto containsNumber = [&](const QString &column, const QString &name, const QString &value) {
        if (value.trimmed() != QLatin1String("0"))
            contains(column, name, value);
    };
    // The day becomes a half-open range, so times up to its last fraction of a second count: the
    // 5th gives at or after the 5th 00:00 and before the 6th 00:00. For ":in" the placeholders are
    // ":infrom" and ":into". A null column fails both comparisons, so asking for a discharge day
    // leaves out admissions without one.
    auto day = [&](const QString &column, const QString &name, const QDate &date) {
        if (!date.isValid())
            return;
        add(column + QStringLiteral(" >= ") + name + QStringLiteral("from"), name + QStringLiteral("from"),
            db.DateTimeValue(QDateTime(date, QTime(0, 0))));
        add(column + QStringLiteral(" < ") + name + QStringLiteral("to"), name + QStringLiteral("to"),
            db.DateTimeValue(QDateTime(date.addDays(1), QTime(0, 0))));
    };

    // Compared whole, unlike the texts below, and trimmed just as Departments() trims the numbers
    // it returns.
    if (!filter.department.trimmed().isEmpty())
        add(QStringLiteral("A.TagReciveUnitID = :dept"), QStringLiteral(":dept"), filter.department.trimmed());
    contains(QStringLiteral("A.BingQu"), QStringLiteral(":ward"), filter.ward);
    contains(QStringLiteral("A.PeopleName"), QStringLiteral(":name"), filter.name);
    containsNumber(QStringLiteral("A.BingAnHao"), QStringLiteral(":bah"), filter.caseNo);
    containsNumber(QStringLiteral("A.ZhuYuanNo"), QStringLiteral(":zyh"), filter.zhuYuanNo);
    const QString state = filter.state.trimmed();
    if (state == QStringLiteral("出院未封存")) {
        // A null GuiDang counts as 0 here, so rows never archived are listed with those whose
        // archiving was undone.
        add(QStringLiteral("A.PeopleEmrState = :state and coalesce(A.GuiDang, 0) = 0"), QStringLiteral(":state"),
            kDischarged);
    } else if (state == QStringLiteral("出院已封存")) {
        add(QStringLiteral("A.PeopleEmrState = :state and A.GuiDang = 1"), QStringLiteral(":state"), kDischarged);
    } else if (!state.isEmpty()) {
        add(QStringLiteral("A.PeopleEmrState = :state"), QStringLiteral(":state"), QStringLiteral("在院"));
    }
    contains(QStringLiteral("A.ZhuZhiYiShengName"), QStringLiteral(":doctor"), filter.doctor);
    day(QStringLiteral("A.RuYuanDate"), QStringLiteral(":in"), filter.admitted);
    day(QStringLiteral("A.ChuYuanDate"), QStringLiteral(":out"), filter.discharged);
    return s;
}

QVector<BrInfoRow> Run(TDataBase &db, const BrInfoFilter &filter, bool *ok)
{
    QVector<BrInfoRow> rows;
    TQuery query;
    // The rows go straight into the grid's records, without a second copy of every value.
    query.SetRowReader([&rows](const TQuery::Row &r) {
        BrInfoRow row;
        row.ward = r.value(0).toString();
        row.name = r.value(1).toString();
        row.sex = r.value(2).toString();
        row.zhuYuanNo = r.value(3).toString();
        row.admitted = timeText(r.value(4));
        row.discharged = timeText(r.value(5));
        row.doctor = r.value(6).toString();
        row.caseNo = r.value(7).toString();
        row.bed = r.value(8).toString();
        row.ruYuanCount = r.value(9).toString();
        row.audited = r.value(10).toInt() == 1;
        row.archived = r.value(11).toInt() == 1;
        row.score = scoreText(r.value(12));
        row.grade = r.value(13).toString();
        rows.append(std::move(row));
    });
    SqlStatement statement = Statement(db, filter);
    statement.text += QStringLiteral(" order by A.ZhuYuanNo, A.RuYuanCount");
    db.ExecSql(query, statement);
    // An empty result alone does not tell failure from no match; ok does.
    if (ok)
        *ok = !query.Failed();
    // Rows the reader took in before a failure are dropped, so the caller does not get a partial
    // list.
    if (query.Failed())
        rows.clear();
    return rows;
}

BrInfoChoices Choices(TDataBase &db)
{
    BrInfoChoices choices;
    TQuery query;
    db.ExecSql(query, QStringLiteral("select BQMC from EMR_BQ order by BH"));
    for (query.First(); !query.Eof(); query.Next())
        choices.wards << query.AsString(QStringLiteral("BQMC"));
    // Departments() uses a query object of its own, so the one here is free to be used again for
    // the doctors.
    choices.departments = Departments(db);
    db.ExecSql(query, QStringLiteral("select XM from EMR_YHB order by GZKH"));
    for (query.First(); !query.Eof(); query.Next())
        choices.doctors << query.AsString(QStringLiteral("XM"));
    return choices;
}

QList<QPair<QString, QString>> Departments(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select KSMC, BH from EMR_KB order by BH"));
    QList<QPair<QString, QString>> departments;
    // The number is trimmed because it is later matched as a whole, where padding such as "12 "
    // could miss; the name is kept as stored.
    for (query.First(); !query.Eof(); query.Next())
        departments.append({query.AsString(QStringLiteral("KSMC")), query.AsString(QStringLiteral("BH")).trimmed()});
    return departments;
}

} // namespace BrInfoQuery
