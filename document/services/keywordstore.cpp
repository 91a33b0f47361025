/*
 * Loads a keyword with its value list from two tables and replaces both as one unit. Read takes
 * the main row first and then the values. Replace sends its deletes and inserts through run inside
 * one transaction; the flag ok carries the first failure past the remaining steps to the rollback.
 */
#include "document/services/keywordstore.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QSet>

namespace {
const QString kKey = QStringLiteral(":key");
}

KeywordStore::KeywordStore(TDataBase &db) : m_db(db) {}

std::optional<KeywordStore::Keyword> KeywordStore::Read(const QString &keyNo)
{
    TQuery query;
    const int rows = m_db.ExecSql(query,
                                  QStringLiteral("select KNAME, KeyKind, definestr, sperotstr, inputmod, bemuset "
                                                 "from EMR_KEY where KeyNo = :key"),
                                  {{kKey, keyNo}});
    // The caller cannot tell a failed read from a number that has no row; both come back as none.
    if (query.Failed() || rows < 1)
        return std::nullopt;
    query.First();
    Keyword keyword;
    keyword.KeyNo = keyNo;
    keyword.KNAME = query.AsString(QStringLiteral("KNAME"));
    keyword.KeyKind = query.AsInteger(QStringLiteral("KeyKind"));
    keyword.definestr = query.AsString(QStringLiteral("definestr"));
    keyword.sperotstr = query.AsString(QStringLiteral("sperotstr"));
    keyword.inputmod = query.AsString(QStringLiteral("inputmod"));
    keyword.bemuset = query.AsInteger(QStringLiteral("bemuset")) != 0;

    TQuery values;
    m_db.ExecSql(values, QStringLiteral("select KeyValues from Emr_Keyvalues where KeyNo = :key order by seq"),
                 {{kKey, keyNo}});
    // The keyword filled so far is dropped when its values cannot be read. With an empty list in
    // its place, a later Replace would delete the stored values for good.
    if (values.Failed())
        return std::nullopt;
    // A value stored twice comes back once, where it first stood.
    QSet<QString> seen;
    for (values.First(); !values.Eof(); values.Next()) {
        const QString value = values.AsString(QStringLiteral("KeyValues"));
        if (!seen.contains(value)) {
            seen.insert(value);
            keyword.values << value;
        }
    }
    return keyword;
}

// Judges a statement by Failed() alone and ignores the row count, so a delete is not held to have
// found a row.
bool KeywordStore::run(const QString &statement, const SqlParams &params)
{
    TQuery query;
    m_db.ExecSql(query, statement, params, false);
    return !query.Failed();
}

bool KeywordStore::Replace(const QString &oldKeyNo, const Keyword &keyword)
{
    // A transaction that did not start leaves ok false, which skips every statement and leads
    // straight to the error path.
    TDataBase::Transaction transaction(m_db);
    bool ok = transaction.Active();
    // An empty old number means a new keyword, so nothing is deleted. Otherwise the old rows must
    // go before the insert, because the keyword may keep its number; when the number changes, the
    // rows move from the old one to the new.
    if (ok && !oldKeyNo.isEmpty()) {
        const SqlParams old{{kKey, oldKeyNo}};
        ok = run(QStringLiteral("delete from EMR_KEY where KeyNo = :key"), old);
        if (ok)
            ok = run(QStringLiteral("delete from Emr_Keyvalues where KeyNo = :key"), old);
    }
    if (ok) {
        SqlParams params{{kKey, keyword.KeyNo},
                         {QStringLiteral(":name"), keyword.KNAME},
                         {QStringLiteral(":kind"), keyword.KeyKind},
                         {QStringLiteral(":define"), keyword.definestr},
                         {QStringLiteral(":separator"), keyword.sperotstr},
                         {QStringLiteral(":must"), keyword.bemuset ? 1 : 0}};
        QString columns = QStringLiteral("KeyNo, KNAME, KeyKind, definestr, sperotstr, bemuset");
        QString values = QStringLiteral(":key, :name, :kind, :define, :separator, :must");
        // The column, its placeholder and its parameter are added together, or the statement would
        // not match its parameters. An empty string is still a value here and is written; only an
        // unset one leaves the column out.
        if (keyword.inputmod) {
            columns += QStringLiteral(", inputmod");
            values += QStringLiteral(", :mode");
            params.append({QStringLiteral(":mode"), *keyword.inputmod});
        }
        ok = run(QStringLiteral("insert into EMR_KEY (%1) values (%2)").arg(columns, values), params);
    }
    // Values are inserted one by one in list order, without seq, the column Read sorts by.
    // Duplicates are written as given; Read folds them.
    for (int i = 0; ok && i < keyword.values.size(); ++i) {
        ok = run(QStringLiteral("insert into Emr_Keyvalues (KeyNo, KeyValues) values (:key, :value)"),
                 {{kKey, keyword.KeyNo}, {QStringLiteral(":value"), keyword.values.at(i)}});
    }
    if (ok)
        ok = transaction.Commit();
    if (ok)
        return true;
    // The error text is fetched before the rollback, which works on the same connection and could
    // replace it.
    QString error = m_db.LastError();
    transaction.Rollback();
    // A failure without database text gets a general message under either profile setting. With a
    // text, the Report setting returns without a message from here.
    if (error.isEmpty())
        error = QStringLiteral("关键字保存失败！");
    else if (m_db.profile().execErrors == ProgramProfile::ExecErrors::Report)
        return false;
    CEmrError::ShowError(QStringLiteral("错误："), error);
    return false;
}
