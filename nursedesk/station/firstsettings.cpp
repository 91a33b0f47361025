/*
 * Writes the first ward, department and user of an installation in one transaction and answers
 * simple questions about them. Save refuses a card already in use, then finds or creates the ward,
 * then the department, and last inserts the user, each step using the code the one before
 * returned. codeOf does the finding and creating for both tables. A return before Commit leaves
 * nothing written.
 */
#include "nursedesk/station/firstsettings.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDateTime>

namespace FirstSettings {

namespace {

// The code of the row of that name, or of a new row inserted under the next code; empty on failure.
QString codeOf(TDataBase &db, const QString &table, const QString &nameColumn, const QString &name,
               const QString &insertStatement, const SqlParams &params, QString *error)
{
    TQuery query;
    // Table and column names cannot be bound as parameters, so they are put into the text and must
    // be constants, as Save passes them; the name itself is bound. Where several rows share the
    // name, the order makes the lowest code win.
    const int found = db.ExecSql(query, QStringLiteral("select BH from %1 where trim(%2) = :name order by BH")
                                            .arg(table, nameColumn),
                                 {{QStringLiteral(":name"), name}});
    // Failure is tested before the row count, since a failed look-up must not lead to an insert.
    if (query.Failed()) {
        *error = query.ErrorText();
        return QString();
    }
    if (found > 0)
        return query.AsString(QStringLiteral("BH")).trimmed();
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select BH from %1").arg(table);
    insert.numberField = QStringLiteral("BH");
    insert.insertStatement = insertStatement;
    insert.params = params;
    // The stored code and the code returned below both come from CodeText, so they agree: number 7
    // is stored and returned as "07".
    insert.format = [](int number) { return QVariant(CodeText(number)); };
    const int number = db.InsertWithNextNumber(query, insert);
    if (number == 0) {
        *error = query.ErrorText();
        return QString();
    }
    return CodeText(number);
}

} // namespace

QString CodeText(int number)
{
    // Two is a minimum width, not a limit: 3 gives "03", 12 gives "12" and 120 gives "120".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

Result Save(TDataBase &db, const Entry &typed, QString *error)
{
    QString ignored;
    // The error text always has somewhere to go, so the steps below can write it without testing
    // for a null pointer.
    QString &why = error ? *error : ignored;
    // All four texts are trimmed once here, and the code below uses entry only, so that the card
    // looked up is the card inserted.
    const Entry entry{typed.department.trimmed(), typed.card.trimmed(), typed.ward.trimmed(), typed.name.trimmed()};
    TQuery query;
    db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :card"),
               {{QStringLiteral(":card"), entry.card}});
    if (query.Failed()) {
        why = query.ErrorText();
        return Result::Failed;
    }
    if (query.RecordCount() > 0)
        return Result::CardExists;

    // From here on each early return leaves the transaction uncommitted, which also takes back a
    // ward or department inserted just before.
    TDataBase::Transaction transaction(db);
    if (!transaction.Active()) {
        why = db.LastError();
        return Result::Failed;
    }
    const QVariant now = db.DateTimeValue(QDateTime::currentDateTime());
    // The ward comes first because a new department row carries its code and name.
    const QString wardCode =
        codeOf(db, QStringLiteral("EMR_BQ"), QStringLiteral("BQMC"), entry.ward,
               QStringLiteral("insert into EMR_BQ (BH, BQMC, CJR, CJRQ) values (:number, :name, :by, :at)"),
               {{QStringLiteral(":name"), entry.ward}, {QStringLiteral(":by"), entry.name}, {QStringLiteral(":at"), now}},
               &why);
    if (wardCode.isEmpty())
        return Result::Failed;
    // The ward values matter only when the department is inserted; one found by name keeps the
    // ward it already has.
    const QString departmentCode = codeOf(
        db, QStringLiteral("EMR_KB"), QStringLiteral("KSMC"), entry.department,
        QStringLiteral("insert into EMR_KB (BH, KSMC, BQBH, BQMC, CJR, CJRQ)"
                       " values (:number, :name, :ward, :wardName, :by, :at)"),
        {{QStringLiteral(":name"), entry.department},
         {QStringLiteral(":ward"), wardCode},
         {QStringLiteral(":wardName"), entry.ward},
         {QStringLiteral(":by"), entry.name},
         {QStringLiteral(":at"), now}},
        &why);
    if (departmentCode.isEmpty())
        return Result::Failed;
    // The state ZT is written as 1, so the new user counts as enabled in HasEnabledUsers and
    // IsEnabledUser.
    db.ExecSql(query,
               QStringLiteral("insert into EMR_YHB (GZKH, XM, KBBH, zwBH, zcBH, ZT)"
                              " values (:card, :name, :department, '01', '01', 1)"),
               {{QStringLiteral(":card"), entry.card},
                {QStringLiteral(":name"), entry.name},
                {QStringLiteral(":department"), departmentCode}},
               false);
    if (query.Failed()) {
        why = query.ErrorText();
        return Result::Failed;
    }
    if (!transaction.Commit()) {
        why = db.LastError();
        return Result::Failed;
    }
    return Result::Saved;
}

QString WardOfDepartment(TDataBase &db, const QString &department)
{
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select BQMC from EMR_KB where KSMC = :name"),
                   {{QStringLiteral(":name"), department}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("BQMC"));
}

bool HasEnabledUsers(TDataBase &db)
{
    TQuery query;
    // A null ZT is read as 0, so a user without a state counts as not enabled.
    return db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where coalesce(ZT, 0) <> 0")) > 0;
}

bool IsEnabledUser(TDataBase &db, const QString &card)
{
    TQuery query;
    return db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :card and coalesce(ZT, 0) <> 0"),
                      {{QStringLiteral(":card"), card}})
           > 0;
}

} // namespace FirstSettings
