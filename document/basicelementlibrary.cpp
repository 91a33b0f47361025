/*
 * Runs the SQL of the basic element tree: reading, adding, ordering, renaming and deleting nodes,
 * and keeping choice items and input defaults in their own tables. A node's type decides which of
 * those tables DeleteNodes clears along with it. Single statements report success through
 * Failed(), while the deletes and the two item and default saves run in a Transaction that is
 * committed as the last step, with an early return on failure. The object keeps only a reference
 * to the database, which must outlive it.
 */
#include "document/basicelementlibrary.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

namespace {
const QString kId = QStringLiteral(":id");
}

BasicElementLibrary::BasicElementLibrary(TDataBase &db) : m_db(db) {}

bool BasicElementLibrary::LoadElements(QVector<TBaseElement> *elements)
{
    // Emptied first, so a failed read hands back no stale nodes.
    elements->clear();
    TQuery query;
    const int rows = m_db.ExecSql(query, QStringLiteral("select id, caption, BasicElementTypeID, IsMultiSelect, isdir, "
                                                        "ParentID, infofiled from EMR_BASICELEMENTTREE order by id"));
    if (query.Failed())
        return false;
    elements->reserve(rows);
    // The column positions are looked up once before the loop instead of by name for every row.
    const int idField = query.FieldIndex(QStringLiteral("id"));
    const int captionField = query.FieldIndex(QStringLiteral("caption"));
    const int typeField = query.FieldIndex(QStringLiteral("BasicElementTypeID"));
    const int multiField = query.FieldIndex(QStringLiteral("IsMultiSelect"));
    const int dirField = query.FieldIndex(QStringLiteral("isdir"));
    const int parentField = query.FieldIndex(QStringLiteral("ParentID"));
    const int infoField = query.FieldIndex(QStringLiteral("infofiled"));
    for (query.First(); !query.Eof(); query.Next()) {
        TBaseElement element;
        element.id = query.Value(idField).toInt();
        element.caption = query.Value(captionField).toString();
        element.BasicElementTypeID = query.Value(typeField).toString();
        element.IsMultiSelect = query.Value(multiField).toInt();
        element.IsDir = query.Value(dirField).toInt();
        element.ParentID = query.Value(parentField).toString();
        element.infofiled = query.Value(infoField).toString();
        elements->append(element);
    }
    return true;
}

// With no row it returns before touching element, so the caller's values stay as they were.
bool BasicElementLibrary::Element(int id, TBaseElement *element)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select id, caption, BasicElementTypeID, isMultiSelect, isdir, ParentID, "
                                           "infofiled from EMR_BASICELEMENTTREE where id = :id"),
                     {{kId, id}})
        == 0)
        return false;
    element->id = query.AsInteger(QStringLiteral("id"));
    element->caption = query.AsString(QStringLiteral("caption"));
    element->BasicElementTypeID = query.AsString(QStringLiteral("BasicElementTypeID"));
    element->IsMultiSelect = query.AsInteger(QStringLiteral("isMultiSelect"));
    element->IsDir = query.AsInteger(QStringLiteral("isdir"));
    element->ParentID = query.AsString(QStringLiteral("ParentID"));
    element->infofiled = query.AsString(QStringLiteral("infofiled"));
    return true;
}

QStringList BasicElementLibrary::PatientInfoColumns()
{
    TQuery query;
    // The condition 1 = 0 is never true: the view returns no rows, yet the result still carries
    // its column names.
    m_db.ExecSql(query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 1 = 0"));
    return query.Failed() ? QStringList() : query.FieldNames();
}

int BasicElementLibrary::AddNode(int parentId, NodeType type, const QString &caption)
{
    // The largest id of all plus one: counting only ids that begin with "1" gave 20 again once 19
    // and 20 existed.
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select max(id) as id from EMR_BASICELEMENTTREE");
    insert.numberField = QStringLiteral("id");
    // :number is missing from params because InsertWithNextNumber supplies it from
    // numberStatement. With 20 as the largest id the new node gets 21.
    insert.insertStatement = QStringLiteral("insert into EMR_BASICELEMENTTREE (ID, ParentID, isDir, Caption, "
                                            "BasicElementTypeID, IsMultiSelect) values (:number, :parent, :dir, "
                                            ":caption, :type, 0)");
    // :dir is 1 for Directory alone, while :type stores the enum value, so a directory has type -1
    // and a select element 1.
    insert.params = {{QStringLiteral(":parent"), parentId},
                     {QStringLiteral(":dir"), type == Directory ? 1 : 0},
                     {QStringLiteral(":caption"), caption},
                     {QStringLiteral(":type"), int(type)}};
    TQuery query;
    return m_db.InsertWithNextNumber(query, insert);
}

// Ids {7, 3, 9} get theOrder 0, 1 and 2. A failed update does not end the loop: the remaining
// nodes are still written, with no transaction opened here, and the result is false.
bool BasicElementLibrary::WriteOrder(const QVector<int> &ids)
{
    TQuery query;
    bool ok = true;
    for (int i = 0; i < ids.size(); ++i) {
        m_db.ExecSql(query, QStringLiteral("update EMR_BASICELEMENTTREE set theOrder = :order where id = :id"),
                     {{QStringLiteral(":order"), i}, {kId, ids.at(i)}}, false);
        ok = ok && !query.Failed();
    }
    return ok;
}

bool BasicElementLibrary::Rename(int id, const QString &caption)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_BASICELEMENTTREE set caption = :caption where id = :id"),
                 {{QStringLiteral(":caption"), caption}, {kId, id}}, false);
    return !query.Failed();
}

// Deletes exactly the nodes passed. Children are not looked up through ParentID, so the caller
// must list those that should go too.
bool BasicElementLibrary::DeleteNodes(const QVector<TBaseElement> &nodes)
{
    TDataBase::Transaction transaction(m_db);
    TQuery query;
    for (const TBaseElement &node : nodes) {
        const SqlParams params{{kId, node.id}};
        m_db.ExecSql(query, QStringLiteral("delete from EMR_BASICELEMENTTREE where id = :id"), params, false);
        if (query.Failed())
            return false;
        // The type is held as text; "1" and "2" are Select and Input of NodeType. For other types
        // nothing further is deleted, and the check below sees the node's own delete again.
        if (node.BasicElementTypeID == QLatin1String("1")) {
            m_db.ExecSql(query, QStringLiteral("delete from EMR_BASICSELECTELEMENTITEMLIST where BasicSelectElementID = :id"),
                         params, false);
        } else if (node.BasicElementTypeID == QLatin1String("2")) {
            m_db.ExecSql(query, QStringLiteral("delete from EMR_BASICINPUTELEMENTINFO where BasicInputElementID = :id"),
                         params, false);
        }
        if (query.Failed())
            return false;
    }
    return transaction.Commit();
}

QStringList BasicElementLibrary::SelectItems(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select itemtext from EMR_BASICSELECTELEMENTITEMLIST "
                                       "where BasicSelectElementID = :id order by idx, seq"),
                 {{kId, id}});
    QStringList items;
    for (query.First(); !query.Eof(); query.Next())
        items << query.AsString(QStringLiteral("itemtext"));
    return items;
}

// An empty string can mean a missing row or an empty stored default; the two are not told apart.
QString BasicElementLibrary::InputDefault(int id)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select DefaultValue from EMR_BASICINPUTELEMENTINFO "
                                           "where BasicInputElementID = :id"),
                     {{kId, id}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("DefaultValue"));
}

bool BasicElementLibrary::SaveSelectItems(int id, const QStringList &items, bool multiSelect)
{
    // Opened before the lock is requested, and the lock comes before the delete, so the whole
    // replacement runs under it. The lock name ends in the element's id, as in "12" for element
    // 12.
    TDataBase::Transaction transaction(m_db);
    // Editors storing one element's items go one after the other: the items are one editor's whole.
    if (!HoldWriteLock(m_db, QStringLiteral("select element items\n") + QString::number(id)))
        return false;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_BASICSELECTELEMENTITEMLIST where BasicSelectElementID = :id"),
                 {{kId, id}}, false);
    if (query.Failed())
        return false;
    // idx is the position in the list, counted from 0, and SelectItems sorts by it, so the order
    // comes back as given. An empty list leaves the element without items.
    for (int i = 0; i < items.size(); ++i) {
        m_db.ExecSql(query, QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST (BasicSelectElementID, idx, "
                                           "itemtext) values (:id, :idx, :text)"),
                     {{kId, id}, {QStringLiteral(":idx"), i}, {QStringLiteral(":text"), items.at(i)}}, false);
        if (query.Failed())
            return false;
    }
    m_db.ExecSql(query, QStringLiteral("update EMR_BASICELEMENTTREE set isMultiSelect = :multi where id = :id"),
                 {{QStringLiteral(":multi"), multiSelect ? 1 : 0}, {kId, id}}, false);
    if (query.Failed())
        return false;
    return transaction.Commit();
}

bool BasicElementLibrary::SaveInputDefault(int id, const QString &value)
{
    TDataBase::Transaction transaction(m_db);
    TQuery query;
    const SqlParams params{{kId, id}, {QStringLiteral(":value"), value}};
    // A new input element has no default row yet; saving its default creates it.
    if (m_db.ExecSql(query, QStringLiteral("select BasicInputElementID from EMR_BASICINPUTELEMENTINFO "
                                           "where BasicInputElementID = :id"),
                     {{kId, id}})
        > 0) {
        m_db.ExecSql(query, QStringLiteral("update EMR_BASICINPUTELEMENTINFO set DefaultValue = :value "
                                           "where BasicInputElementID = :id"),
                     params, false);
    } else if (!query.Failed()) {
        // Reached only when the select succeeded without a row; after a failed select, an insert
        // could add a second row for the element.
        m_db.ExecSql(query, QStringLiteral("insert into EMR_BASICINPUTELEMENTINFO (BasicInputElementID, DefaultValue) "
                                           "values (:id, :value)"),
                     params, false);
    }
    // query holds the statement that ran last, so this one check covers the select, the update and
    // the insert.
    if (query.Failed())
        return false;
    return transaction.Commit();
}

bool BasicElementLibrary::SaveInfoField(int id, const QString &column)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_BASICELEMENTTREE set Infofiled = :column where id = :id"),
                 {{QStringLiteral(":column"), column}, {kId, id}}, false);
    return !query.Failed();
}
