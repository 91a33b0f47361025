/*
 * Reads the two-level menu from Emr_FirstMenu and Emr_SecondMenu and carries out the editor's
 * changes to it. An insert first reads the ids in use, computes the next one in memory and then
 * writes the row, so a second seat can take the same id in between; the loops in AddFirstMenu and
 * AddItem exist for that case. The writes pass their outcome through failed(), which keeps m_error
 * in step with the last statement. ReadTree does not touch m_error.
 */
#include "admindesk/mainwindow/menueditstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QSet>

namespace {

// The whole value of an id made of digits only; -1 for any other text.
qint64 wholeValue(const QString &id)
{
    // Eighteen digits are the longest text sure to fit: 999999999999999999 is below the qint64
    // limit of about 9.22e18, while a number of 19 digits could overflow.
    if (id.isEmpty() || id.size() > 18)
        return -1;
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return id.toLongLong();
}

// The zero is put in front whatever the length, not padded to a width: 9 gives "09", 10 gives
// "010" and 302 gives "0302".
QString code(qint64 value)
{
    return QLatin1Char('0') + QString::number(value);
}

} // namespace

QList<MenuEditStore::Menu> MenuEditStore::ReadTree()
{
    QList<Menu> menus;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("SELECT firstmenuid, firstmenuname FROM Emr_FirstMenu ORDER BY firstmenuid"));
    for (query.First(); !query.Eof(); query.Next())
        menus.append({query.AsString(QStringLiteral("firstmenuid")), query.AsString(QStringLiteral("firstmenuname")), {}});
    m_db.ExecSql(query, QStringLiteral("SELECT secondmenuid, firstmenuid, secondmenuname FROM Emr_SecondMenu "
                                       "ORDER BY secondmenuid"));
    // Items are appended in the order of the query, which is what gives each menu its items in
    // code order. The menus must be complete before this loop, since an item without a match is
    // dropped.
    for (query.First(); !query.Eof(); query.Next()) {
        const QString menu = query.AsString(QStringLiteral("firstmenuid"));
        for (Menu &m : menus) {
            if (m.id == menu) {
                m.items.append({query.AsString(QStringLiteral("secondmenuid")),
                                query.AsString(QStringLiteral("secondmenuname"))});
                break;
            }
        }
    }
    return menus;
}

QString MenuEditStore::NextFirstMenuId(const QStringList &ids)
{
    // Starting at 0 makes the first id "01" and lets the -1 of a non-numeric id lose. For "01",
    // "07" and "x" the largest is 7 and the result "08".
    qint64 largest = 0;
    for (const QString &id : ids)
        largest = qMax(largest, wholeValue(id));
    return code(largest + 1);
}

QString MenuEditStore::NextItemCode(const QList<QPair<QString, QString>> &codesAndMenus, const QString &firstMenuId)
{
    // The -1 means that no whole-number code was seen in this menu. It stays so for a menu without
    // items and for one whose codes are all non-numeric; both fall back on the overall maximum.
    qint64 inMenu = -1;
    qint64 overall = 0;
    QSet<QString> held;
    for (const auto &row : codesAndMenus) {
        held.insert(row.first);
        const qint64 value = wholeValue(row.first);
        overall = qMax(overall, value);
        if (row.second == firstMenuId)
            inMenu = qMax(inMenu, value);
    }
    // With "0301" and "0304" in the menu the first try is 305. If another menu holds "0305", the
    // loop goes on to "0306". The test compares text, so just the form that code() builds counts
    // as held.
    qint64 next = (inMenu >= 0 ? inMenu : overall) + 1;
    while (held.contains(code(next)))
        ++next;
    return code(next);
}

// Hands its argument back so that a caller can test and record in one expression. A success clears
// the earlier text, so m_error does not outlive the statement it belongs to.
bool MenuEditStore::failed(bool failure)
{
    m_error = failure ? m_db.LastError() : QString();
    return failure;
}

QString MenuEditStore::AddFirstMenu(const QString &name)
{
    // Two seats may pick the same id: the key refuses the second insert, which is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt reads the ids again; the row that caused the collision is then among them
        // and the next id differs.
        TQuery query;
        m_db.ExecSql(query, QStringLiteral("SELECT firstmenuid FROM Emr_FirstMenu"));
        if (failed(query.Failed()))
            return QString();
        QStringList ids;
        for (query.First(); !query.Eof(); query.Next())
            ids << query.AsString(QStringLiteral("firstmenuid"));
        const QString id = NextFirstMenuId(ids);
        m_db.ExecSql(query, QStringLiteral("INSERT INTO Emr_FirstMenu (firstmenuid, firstmenuname) VALUES (:id, :name)"),
                     {{QStringLiteral(":id"), id}, {QStringLiteral(":name"), name}}, false);
        if (!query.Failed())
            return id;
        // failed(true) is true by design and is called here to store the error text. A key
        // collision goes on to the next attempt, any other error ends at once. After a second
        // collision the loop runs out and the empty result comes with the text of that collision.
        if (failed(true) && !query.UniqueViolation())
            return QString();
    }
    return QString();
}

QString MenuEditStore::AddItem(const QString &firstMenuId, const QString &name, const QString &info)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TQuery query;
        m_db.ExecSql(query, QStringLiteral("SELECT secondmenuid, firstmenuid FROM Emr_SecondMenu"));
        if (failed(query.Failed()))
            return QString();
        QList<QPair<QString, QString>> rows;
        for (query.First(); !query.Eof(); query.Next())
            rows.append({query.AsString(QStringLiteral("secondmenuid")), query.AsString(QStringLiteral("firstmenuid"))});
        // Codes are unique over the whole table, not per menu, so the rows of all menus are passed
        // in and not just those of firstMenuId.
        const QString itemCode = NextItemCode(rows, firstMenuId);
        m_db.ExecSql(query,
                     QStringLiteral("INSERT INTO Emr_SecondMenu (secondmenuid, firstmenuid, secondmenuname, "
                                    "secondmenuinfo) VALUES (:code, :menu, :name, :info)"),
                     {{QStringLiteral(":code"), itemCode},
                      {QStringLiteral(":menu"), firstMenuId},
                      {QStringLiteral(":name"), name},
                      {QStringLiteral(":info"), info}},
                     false);
        if (!query.Failed())
            return itemCode;
        if (failed(true) && !query.UniqueViolation())
            return QString();
    }
    return QString();
}

bool MenuEditStore::SetItemPicture(const QString &itemCode, const QByteArray &bmp)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("UPDATE Emr_SecondMenu SET secondmenuimage = :image, visible = 1 "
                                "WHERE secondmenuid = :code"),
                 {{QStringLiteral(":image"), bmp}, {QStringLiteral(":code"), itemCode}}, false);
    if (failed(query.Failed()))
        return false;
    // An update that matches no row is no database error, so failed() has just cleared m_error;
    // the text is set here to give the caller something to show.
    if (query.RowsAffected() == 0) {
        m_error = QStringLiteral("该菜单已不存在");
        return false;
    }
    return true;
}

bool MenuEditStore::DeleteFirstMenu(const QString &id)
{
    TDataBase::Transaction transaction(m_db);
    TQuery query;
    // The items go first, so that no item is left pointing to a menu that is gone. A failure in
    // either statement returns before Commit.
    m_db.ExecSql(query, QStringLiteral("DELETE FROM Emr_SecondMenu WHERE firstmenuid = :id"),
                 {{QStringLiteral(":id"), id}}, false);
    if (failed(query.Failed()))
        return false;
    m_db.ExecSql(query, QStringLiteral("DELETE FROM Emr_FirstMenu WHERE firstmenuid = :id"),
                 {{QStringLiteral(":id"), id}}, false);
    if (failed(query.Failed()))
        return false;
    // The commit can fail too, and its error is recorded like that of a statement. An id that
    // matches no row still ends as a success, because the affected rows are not counted.
    return !failed(!transaction.Commit());
}

bool MenuEditStore::DeleteItem(const QString &itemCode)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("DELETE FROM Emr_SecondMenu WHERE secondmenuid = :code"),
                 {{QStringLiteral(":code"), itemCode}}, false);
    // Deleting a code that is already gone counts as success, unlike in SetItemPicture.
    return !failed(query.Failed());
}
