/*
 * Keeps a user's row in EMR_YHB and his rights rows in EMR_YHBQX in step. Save checks the input,
 * opens a transaction, checks the card, then has writeRow and writeRights run the statements
 * before it commits; Remove follows the same pattern. Both clear m_error at the start and let the
 * failing step fill it, while Read, CardTaken and Rights leave it alone and report through their
 * results. ChangesRights writes nothing: it compares a planned save with what Read and Rights
 * return.
 */
#include "core/access/userstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QSet>

namespace {

const QString kDefaultAdministrator = QStringLiteral("415263");

// Trimmed, and never null: an empty text is written as empty text.
QString written(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

// One column and the value bound to it; its place in the list numbers its placeholder in writeRow.
struct Assignment {
    QString column;
    QVariant value;
};

// The columns a save writes, the optional ones only when set. Column names are fixed here, never
// taken from input.
QList<Assignment> assignments(const UserStore::User &user)
{
    QList<Assignment> list{{QStringLiteral("GZKH"), written(user.card)},
                           {QStringLiteral("XM"), written(user.name)},
                           {QStringLiteral("XB"), written(user.sex)},
                           {QStringLiteral("LXDH"), written(user.phone)},
                           {QStringLiteral("ZZ"), written(user.address)},
                           {QStringLiteral("ZT"), user.enabled ? 1 : 0}};
    // An unset value adds no column, so the statement leaves it out. A value that is set but blank
    // is still written, as empty text, which is how a stored code is cleared.
    const auto code = [&list](const char *column, const std::optional<QString> &value) {
        if (value)
            list.append({QString::fromLatin1(column), written(*value)});
    };
    code("KBBH", user.department);
    code("BQBH", user.ward);
    code("ZWBH", user.post);
    code("ZCBH", user.title);
    if (user.rightsGroup)
        list.append({QStringLiteral("qxzid"), *user.rightsGroup});
    if (user.stationGroup)
        list.append({QStringLiteral("powergroupid"), *user.stationGroup});
    if (user.viewKb)
        list.append({QStringLiteral("viewkb"), written(*user.viewKb)});
    // The four login columns are written together. A caller that wants to change one flag has to
    // fill in the other three from the stored row, or their default false is written as 0.
    if (user.loginFlags) {
        list.append({QStringLiteral("DoctorWorkStation"), user.loginFlags->doctor ? 1 : 0});
        list.append({QStringLiteral("warddesk"), user.loginFlags->ward ? 1 : 0});
        list.append({QStringLiteral("SysManager"), user.loginFlags->admin ? 1 : 0});
        list.append({QStringLiteral("recorddesk"), user.loginFlags->record ? 1 : 0});
    }
    return list;
}

// Keeps NULL apart from blank text: NULL comes back unset, so saving the user again skips the
// column, while a stored "  " comes back as set and empty.
std::optional<QString> optionalText(const TQuery &query, const QString &column)
{
    if (query.IsNull(column))
        return std::nullopt;
    return query.AsString(column).trimmed();
}

// A stored 0 stays a set 0; only NULL is unset.
std::optional<int> optionalNumber(const TQuery &query, const QString &column)
{
    if (query.IsNull(column))
        return std::nullopt;
    return query.AsInteger(column);
}

// Drops repeats but keeps the first place of each value: "3", "1", "3" gives "3", "1". The set
// only answers the lookup, since it has no order of its own.
QStringList distinct(const QStringList &values)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &value : values)
        if (!seen.contains(value)) {
            seen.insert(value);
            result << value;
        }
    return result;
}

}

UserStore::UserStore(TDataBase &db) : m_db(db) {}

// Takes the error text from the database object at the moment of the call, so call it right after
// the step that failed.
UserStore::Result UserStore::fail()
{
    m_error = m_db.LastError();
    return Result::Failed;
}

bool UserStore::Read(const QString &card, User *user, bool *failed)
{
    TQuery query;
    const int rows = m_db.ExecSql(
        query,
        QStringLiteral("select GZKH, XM, XB, LXDH, ZZ, ZT, KBBH, BQBH, ZWBH, ZCBH, qxzid, powergroupid, viewkb, "
                       "DoctorWorkStation, warddesk, SysManager, recorddesk from EMR_YHB where GZKH = :gzkh"),
        {{QStringLiteral(":gzkh"), card}});
    if (failed)
        *failed = query.Failed();
    if (rows == 0)
        return false;
    // Filled locally and copied out at the end, so *user keeps its old content when the function
    // returns false.
    User row;
    row.card = query.AsString(QStringLiteral("GZKH"));
    row.name = query.AsString(QStringLiteral("XM"));
    row.sex = query.AsString(QStringLiteral("XB"));
    row.phone = query.AsString(QStringLiteral("LXDH"));
    row.address = query.AsString(QStringLiteral("ZZ"));
    row.enabled = query.AsInteger(QStringLiteral("ZT")) != 0;
    row.department = optionalText(query, QStringLiteral("KBBH"));
    row.ward = optionalText(query, QStringLiteral("BQBH"));
    row.post = optionalText(query, QStringLiteral("ZWBH"));
    row.title = optionalText(query, QStringLiteral("ZCBH"));
    row.rightsGroup = optionalNumber(query, QStringLiteral("qxzid"));
    row.stationGroup = optionalNumber(query, QStringLiteral("powergroupid"));
    if (!query.IsNull(QStringLiteral("viewkb")))
        row.viewKb = query.AsString(QStringLiteral("viewkb"));
    row.loginFlags = LoginFlags{query.AsInteger(QStringLiteral("DoctorWorkStation")) != 0,
                                query.AsInteger(QStringLiteral("warddesk")) != 0,
                                query.AsInteger(QStringLiteral("SysManager")) != 0,
                                query.AsInteger(QStringLiteral("recorddesk")) != 0};
    *user = row;
    return true;
}

bool UserStore::CardTaken(const QString &card, const QString &ownCard)
{
    const QString wanted = card.trimmed();
    // A user who keeps his card would otherwise be found as its holder. With ownCard "12", a card
    // typed as " 12 " passes here without a query.
    if (!ownCard.isEmpty() && wanted == ownCard)
        return false;
    TQuery query;
    const int rows = m_db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh"),
                                  {{QStringLiteral(":gzkh"), wanted}});
    return rows > 0 || query.Failed();
}

// The query sets no order, so callers should compare the result as a set, as ChangesRights does.
QStringList UserStore::Rights(const QString &card, bool *failed)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select qxid from EMR_YHBQX where gzkh = :gzkh"),
                 {{QStringLiteral(":gzkh"), card}});
    if (failed)
        *failed = query.Failed();
    QStringList rights;
    for (query.First(); !query.Eof(); query.Next())
        rights << query.AsString(QStringLiteral("qxid"));
    return rights;
}

// Builds a single insert or update from assignments(). Only the fixed column names and the
// placeholder names enter the SQL text; the values are bound. *result is set only when the
// function returns false, so the caller's initial value stands after success.
bool UserStore::writeRow(const User &user, const QString &oldCard, Result *result)
{
    const QList<Assignment> list = assignments(user);
    SqlParams params;
    QStringList columns;
    QStringList names;
    // The index ties the three together: GZKH goes with :v0, XM with :v1, and so on.
    for (int i = 0; i < list.size(); ++i) {
        const QString name = QStringLiteral(":v%1").arg(i);
        columns << list[i].column;
        names << name;
        params.append({name, list[i].value});
    }
    TQuery query;
    if (oldCard.isEmpty()) {
        m_db.ExecSql(query,
                     QStringLiteral("insert into EMR_YHB (%1) values (%2)")
                         .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
                     params, false);
    } else {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns[i] + QStringLiteral(" = ") + names[i];
        // The row is found by its card before the change, because GZKH is itself among the columns
        // being set.
        params.append({QStringLiteral(":old"), oldCard});
        m_db.ExecSql(query,
                     QStringLiteral("update EMR_YHB set %1 where GZKH = :old").arg(sets.join(QStringLiteral(", "))),
                     params, false);
    }
    if (query.Failed()) {
        // Another seat took the card meanwhile: the key refuses it.
        *result = query.UniqueViolation() ? Result::CardTaken : fail();
        // fail() has stored the text in the other case; this branch did not go through it.
        if (*result == Result::CardTaken)
            m_error = m_db.LastError();
        return false;
    }
    // An update that matches no row is not a failed statement, so only the count shows that the
    // user is gone.
    if (query.RowsAffected() == 0) {
        *result = Result::Missing;
        return false;
    }
    return true;
}

// Deletes first and then inserts, so a false return can leave the rows half replaced. It therefore
// has to run inside the caller's transaction.
bool UserStore::writeRights(const QString &oldCard, const QString &card, const QStringList &rights)
{
    TQuery query;
    // When card 12 becomes 15, the rows of both go, so rows left under 15 are not added to the
    // user's rights. For a new user both placeholders carry the new card.
    m_db.ExecSql(query, QStringLiteral("delete from EMR_YHBQX where gzkh = :old or gzkh = :gzkh"),
                 {{QStringLiteral(":old"), oldCard.isEmpty() ? card : oldCard}, {QStringLiteral(":gzkh"), card}},
                 false);
    if (query.Failed())
        return false;
    for (const QString &right : distinct(rights)) {
        m_db.ExecSql(query, QStringLiteral("insert into EMR_YHBQX (gzkh, qxid) values (:gzkh, :qxid)"),
                     {{QStringLiteral(":gzkh"), card}, {QStringLiteral(":qxid"), right}}, false);
        if (query.Failed())
            return false;
    }
    return true;
}

UserStore::Result UserStore::Save(const User &user, const QString &oldCard, const std::optional<QStringList> &rights)
{
    m_error.clear();
    const QString card = user.card.trimmed();
    // Tested before the transaction opens, so refused input runs no statement.
    if (card.isEmpty() || user.name.trimmed().isEmpty())
        return Result::Empty;
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return fail();
    // CardTaken also returns true when its query failed; LastFailed tells that apart from a card
    // really held by someone else.
    if (CardTaken(card, oldCard))
        return m_db.LastFailed() ? fail() : Result::CardTaken;
    Result result = Result::Saved;
    if (!writeRow(user, oldCard, &result))
        return result;
    // Unset rights leave EMR_YHBQX untouched, while an empty list deletes the user's rows and
    // inserts none.
    if (rights && !writeRights(oldCard, card, *rights))
        return fail();
    if (!transaction.Commit())
        return fail();
    return Result::Saved;
}

UserStore::Result UserStore::Remove(const QString &card)
{
    m_error.clear();
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return fail();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_YHB where GZKH = :gzkh"), {{QStringLiteral(":gzkh"), card}},
                 false);
    if (query.Failed())
        return fail();
    // Read before the query object is used again, as the count must be that of the user row. A
    // card without one ends here, before its rights rows are touched.
    if (query.RowsAffected() == 0)
        return Result::Missing;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_YHBQX where gzkh = :gzkh"), {{QStringLiteral(":gzkh"), card}},
                 false);
    // The commit is attempted only when the second delete succeeded.
    if (query.Failed() || !transaction.Commit())
        return fail();
    return Result::Saved;
}

bool UserStore::ChangesRights(const User &user, const QString &oldCard, const QStringList &rights)
{
    // Compared as sets, so order and repeats do not count as a change: "3", "1", "3" equals "1",
    // "3".
    const QSet<QString> wanted(rights.cbegin(), rights.cend());
    // A new user has nothing stored to compare with, so any right or any group counts.
    if (oldCard.isEmpty())
        return !wanted.isEmpty() || user.rightsGroup.has_value();
    User stored;
    bool failed = false;
    if (!Read(oldCard, &stored, &failed))
        return true;
    // An unset group is not written by Save and so changes nothing. With 5 stored, 7 is a change;
    // so is any set group when the stored one is NULL.
    if (user.rightsGroup && user.rightsGroup != stored.rightsGroup)
        return true;
    // A member of the all-rights group keeps every right whatever rows he has.
    if (stored.rightsGroup == AllRightsGroup)
        return false;
    const QStringList held = Rights(oldCard, &failed);
    // failed is tested first, so a list from a failed query does not decide the answer.
    return failed || QSet<QString>(held.cbegin(), held.cend()) != wanted;
}

QString UserStore::AdministratorCard(TDataBase &db)
{
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select CSZ from Emr_XTCSB where MC = :mc"),
                   {{QStringLiteral(":mc"), QStringLiteral("AdminCard")}})
        > 0) {
        const QString card = query.AsString(QStringLiteral("CSZ")).trimmed();
        // A blank parameter falls through to the default, just as a missing row does.
        if (!card.isEmpty())
            return card;
    }
    return kDefaultAdministrator;
}
