/*
 * Keeps a patient's data-group texts as XML and fills the pickers for data groups and element
 * groups. The live tree is DateXML->XMLDocumentDataGroup, and m_workingDataGroup holds a
 * serialised copy: the setters parse the bytes, change the tree and write it back, so a change to
 * the tree without writeWorking() is lost at the next readWorking(). Groups nest two levels deep
 * under the root, beside a header block about the case. Loading a patient's or a typical case's
 * XML also flattens it into DataGroupValues, the list that data-group elements are filled from.
 */
#include "document/tdoc.h"

#include "document/domwriter.h"
#include "document/elementxml.h"

#include "core/access/cemrerror.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {
const QString kInfo = QStringLiteral("datagroupinfo");
const QString kParentText = QStringLiteral("parenttext");

// An element has no node value of its own in Qt's DOM, so it answers with the text of its
// descendants; a bare text node answers with its value.
QString nodeText(const QDomNode &node)
{
    return node.isElement() ? node.toElement().text() : node.nodeValue();
}

// QDomNode is a handle to shared data, so the by-value parameter still changes the caller's tree.
// All children of an element go, sub-elements included, which is why a parent with sub-groups is
// written through its parenttext instead.
void setNodeText(QDomNode node, const QString &text)
{
    if (!node.isElement()) {
        node.setNodeValue(text);
        return;
    }
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    // Empty text leaves the element childless, and hasChildNodes() is how the readers here
    // recognise an empty group.
    if (!text.isEmpty())
        node.appendChild(node.ownerDocument().createTextNode(text));
}

// The text of a data group: a parent answers with its own text when it has one, otherwise with
// its sub-groups' texts run together; a sub-group answers with its own text.
QString groupText(const QDomDocument &doc, const QString &id)
{
    const QDomElement root = doc.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == kInfo)
            continue;
        if (child.tagName() == id) {
            if (!child.hasChildNodes())
                return QString();
            // With sub-groups holding "x" and "y" the result is "xy" while parenttext is empty.
            // Once parenttext holds "z", the loop returns "z" and drops what it has joined,
            // wherever parenttext stands among the children.
            QString joined;
            for (QDomNode c = child.firstChild(); !c.isNull(); c = c.nextSibling()) {
                const QString text = nodeText(c);
                if (c.nodeName() == kParentText && !text.isEmpty())
                    return text;
                if (c.nodeName() != kParentText)
                    joined += text;
            }
            return joined;
        }
        // The first match in document order ends the search, even when its text is empty.
        const QDomElement sub = child.firstChildElement(id);
        if (!sub.isNull())
            return sub.text();
    }
    return QString();
}

// The index is a position in headerNames(), so the two must change together: index 2 pairs mbname
// with info.name, and index 6 reaches the default and pairs with hospitalname.
QString caseValue(const TDoc::DataGroupInfo &info, int index)
{
    switch (index) {
    case 0: return info.keshiname;
    case 1: return info.sex;
    case 2: return info.name;
    case 3: return QString::number(info.kind);
    case 4: return info.namepy;
    case 5: return info.peoplename;
    default: return info.hospitalname;
    }
}

const QStringList &headerNames()
{
    static const QStringList names{QStringLiteral("keshiname"), QStringLiteral("sex"), QStringLiteral("mbname"),
                                   QStringLiteral("mbkind"), QStringLiteral("mbnamepy"),
                                   QStringLiteral("peoplename"), QStringLiteral("hospitalname")};
    return names;
}
}

void TDoc::writeWorking()
{
    m_workingDataGroup = DomWriter::toBytes(DateXML->XMLDocumentDataGroup);
}

// Elements fetched before this call do not follow into the newly parsed tree, so callers take
// documentElement() afterwards.
bool TDoc::readWorking()
{
    return ElementXml::parse(m_workingDataGroup, &DateXML->XMLDocumentDataGroup);
}

void TDoc::FillDataGroupTree(QTreeWidget *tree)
{
    // Painting is held off during the rebuild. There is no early return before updates are
    // switched on again, so a null database just leaves the tree empty.
    tree->setUpdatesEnabled(false);
    tree->clear();
    QString text;
    if (TDataBase *database = db()) {
        TQuery query;
        if (database->ExecSql(query,
                              QStringLiteral("select b.DATEGROUP from EMR_BASEMB b, Emr_ywhdMx m "
                                             "where b.MBBZ = m.MBBZ and m.bh = :bh"),
                              {{QStringLiteral(":bh"), YwhdNo}})
            > 0)
            text = query.AsString(QStringLiteral("DATEGROUP"));
    }
    // Each entry must be closed by a bar: "A|B|" gives nodes A and B, while "A|B" gives only A,
    // because no bar is found after B.
    int bar = text.indexOf(QLatin1Char('|'));
    while (bar >= 0) {
        const QString entry = text.left(bar);
        text = text.mid(bar + 1);
        TDocGroup group;
        group.SetText(entry);
        auto *node = new QTreeWidgetItem(tree, QStringList{entry});
        node->setData(0, IdRole, group.DataGroupID);
        node->setData(0, NameRole, group.GroupName);
        FillElementGroups(tree, node);
        bar = text.indexOf(QLatin1Char('|'));
    }
    tree->setUpdatesEnabled(true);
}

// Finds the element groups through the data-group id in the node's IdRole, so that role must be
// set before the call. The children keep their guid in the same role: IdRole means a data group on
// one level and an element group on the next.
void TDoc::FillElementGroups(QTreeWidget *tree, QTreeWidgetItem *node)
{
    TDataBase *database = db();
    if (!node || !database)
        return;
    TQuery query;
    const int rows = database->ExecSql(
        query,
        QStringLiteral("select g.guid, g.GroupName from Emr_Groups g, Emr_DataGroup d "
                       "where g.DataGroupID = d.EMR_DataGroupID and g.DataGroupID = :id"),
        {{QStringLiteral(":id"), node->data(0, IdRole).toString()}});
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        auto *child = new QTreeWidgetItem(node, QStringList{query.AsString(QStringLiteral("GroupName"))});
        child->setData(0, IdRole, query.AsString(QStringLiteral("guid")));
    }
}

void TDoc::FillAllDataGroups(QTreeWidget *tree)
{
    tree->setUpdatesEnabled(false);
    tree->clear();
    // The root gets no IdRole, so its id reads as an empty string, which FillElementGroupList()
    // takes as no filter.
    auto *root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("全部")});
    if (TDataBase *database = db()) {
        TQuery query;
        const int rows = database->ExecSql(
            query, QStringLiteral("select EMR_DataGroupID, EMR_DataGroup from Emr_DataGroup order by EMR_DataGroupID"));
        for (int i = 0; i < rows; ++i) {
            query.Seek(i);
            const QString id = query.AsString(QStringLiteral("EMR_DataGroupID"));
            const QString name = query.AsString(QStringLiteral("EMR_DataGroup"));
            auto *node = new QTreeWidgetItem(root, QStringList{id + name});
            node->setData(0, IdRole, id);
            node->setData(0, NameRole, name);
        }
    }
    root->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

void TDoc::FillElementGroupList(QListWidget *list, const QString &dataGroupID)
{
    list->setUpdatesEnabled(false);
    list->clear();
    if (TDataBase *database = db()) {
        TQuery query;
        // An empty id lists the groups of all data groups; it is not a search for rows with a
        // blank DataGroupID.
        const int rows = dataGroupID.isEmpty()
                             ? database->ExecSql(query, QStringLiteral("select guid, GroupName from Emr_Groups"))
                             : database->ExecSql(query,
                                                 QStringLiteral("select guid, GroupName from Emr_Groups "
                                                                "where DataGroupID = :id"),
                                                 {{QStringLiteral(":id"), dataGroupID}});
        for (int i = 0; i < rows; ++i) {
            query.Seek(i);
            auto *item = new QListWidgetItem(query.AsString(QStringLiteral("GroupName")), list);
            item->setData(IdRole, query.AsString(QStringLiteral("guid")));
        }
    }
    list->setUpdatesEnabled(true);
}

// Builds an unfilled document from Emr_DataGroup, replacing the tree, the working bytes and
// DataGroupValues. Rows are first copied to DataGroupValues with empty values, then turned into
// elements. Without a database the document still gets its header block, but no groups.
void TDoc::BuildDataGroupXml()
{
    QDomDocument doc = ElementXml::skeleton();
    DataGroupValues.clear();
    if (TDataBase *database = db()) {
        TQuery query;
        const int rows = database->ExecSql(
            query, QStringLiteral("select EMR_DataGroupID, EMR_DataGroup, BelongDataGroupid, UID from Emr_DataGroup "
                                  "order by EMR_DataGroupID"));
        for (int i = 0; i < rows; ++i) {
            query.Seek(i);
            DataGroupValues << TDataGroupInfo{query.AsString(QStringLiteral("EMR_DataGroupID")),
                                              query.AsString(QStringLiteral("EMR_DataGroup")),
                                              query.AsString(QStringLiteral("BelongDataGroupid")),
                                              query.AsString(QStringLiteral("UID")), QString()};
        }
    }
    QDomElement root = doc.documentElement();
    root.setAttribute(QStringLiteral("Root"), GUID);
    QDomElement info = doc.createElement(kInfo);
    for (int i = 0; i < headerNames().size(); ++i) {
        QDomElement e = doc.createElement(headerNames().at(i));
        setNodeText(e, caseValue(CaseInfo, i));
        info.appendChild(e);
    }
    root.appendChild(info);
    QStringList refused;
    auto element = [&](const TDataGroupInfo &entry) {
        QDomElement e = doc.createElement(entry.DataGroupID);
        e.setAttribute(QStringLiteral("datagroup"), entry.DataGroupName);
        e.setAttribute(QStringLiteral("UID"), entry.UID);
        return e;
    };
    for (const TDataGroupInfo &parent : std::as_const(DataGroupValues)) {
        if (!parent.BelongDataGroupid.isEmpty())
            continue;
        // The id becomes a tag name, so one that fails the name check is left out and reported at
        // the end. Its sub-groups are left out with it and are not reported themselves.
        if (!ElementXml::IsElementName(parent.DataGroupID)) {
            refused << parent.DataGroupID;
            continue;
        }
        QDomElement p = element(parent);
        bool hasSub = false;
        // Sub-groups are matched against top-level entries only, so a row that belongs to a
        // sub-group gets no element.
        for (const TDataGroupInfo &sub : std::as_const(DataGroupValues)) {
            if (sub.BelongDataGroupid.isEmpty() || sub.BelongDataGroupid != parent.DataGroupID)
                continue;
            if (!ElementXml::IsElementName(sub.DataGroupID)) {
                refused << sub.DataGroupID;
                continue;
            }
            p.appendChild(element(sub));
            hasSub = true;
        }
        // A parent with sub-groups needs a separate place for its own text, since writing to the
        // parent itself would erase them. The element goes last, an order readDataGroupValues()
        // relies on. A parent without sub-groups stays childless and takes its text directly.
        if (hasSub)
            p.appendChild(doc.createElement(kParentText));
        root.appendChild(p);
    }
    DateXML->XMLDocumentDataGroup = doc;
    writeWorking();
    // Shown after the tree and the bytes are in place, so refused ids do not keep the other groups
    // from being used.
    if (!refused.isEmpty())
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("数据组编号不能作为名称：") + refused.join(QLatin1Char(' ')));
}

// Looks up the admission held by m_context, whereas LoadPatientDataGroups() uses ZhuYuanNo and
// RuYuanCount. Stored XML replaces the tree but not the working bytes, so the next successful
// readWorking() brings back the earlier content.
QString TDoc::GetPatientDataGroupText(const QString &id)
{
    QByteArray stored;
    bool found = false;
    if (TDataBase *database = db()) {
        const DocumentAdmission admission = m_context.Admission();
        TQuery query;
        found = database->ExecSql(query,
                                  QStringLiteral("select DataGroupXML from EMR_DataGroupInfo "
                                                 "where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                                  {{QStringLiteral(":zyh"), admission.zhuYuanNo},
                                   {QStringLiteral(":count"), admission.ruYuanCount.toInt()}})
                > 0;
        if (found)
            stored = query.AsString(QStringLiteral("DataGroupXML")).toUtf8();
    }
    // Reached when no row exists or there is no database. Building the unfilled document also
    // resets the working bytes and DataGroupValues, and the answer is then an empty string.
    if (!found) {
        BuildDataGroupXml();
        readWorking();
    } else if (!ElementXml::parse(stored, &DateXML->XMLDocumentDataGroup)) {
        return QString();
    }
    return groupText(DateXML->XMLDocumentDataGroup, id);
}

QString TDoc::GetDataGroupText(const QString &id)
{
    if (!readWorking())
        return QString();
    return groupText(DateXML->XMLDocumentDataGroup, id);
}

// Writes to every group and sub-group with this id, while groupText() reads only the first.
// Unparsable working bytes leave everything unwritten.
void TDoc::SetDataGroupText(const QString &id, const QString &text)
{
    if (!readWorking())
        return;
    QDomElement root = DateXML->XMLDocumentDataGroup.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == kInfo)
            continue;
        if (child.tagName() == id) {
            // A childless group, or one holding a single text node, is a leaf and has its content
            // replaced. Any other shape is taken as having sub-groups: only its parenttext
            // changes, and without a parenttext nothing does. Clearing parenttext makes
            // groupText() fall back to the joined sub-group texts.
            if (!child.hasChildNodes()) {
                setNodeText(child, text);
            } else if (child.childNodes().count() == 1 && child.firstChild().isText()) {
                setNodeText(child, text);
            } else {
                const QDomElement parentText = child.firstChildElement(kParentText);
                if (!parentText.isNull())
                    setNodeText(parentText, text);
            }
            continue;
        }
        for (QDomElement sub = child.firstChildElement(id); !sub.isNull(); sub = sub.nextSiblingElement(id))
            setNodeText(sub, text);
    }
    writeWorking();
}

void TDoc::SetDataGroupInfo()
{
    if (!readWorking())
        return;
    QDomDocument &doc = DateXML->XMLDocumentDataGroup;
    QDomElement root = doc.documentElement();
    // Refreshes the header from CaseInfo, adding fields the block lacks. A document with no header
    // block does not gain one.
    for (QDomElement info = root.firstChildElement(kInfo); !info.isNull(); info = info.nextSiblingElement(kInfo)) {
        for (int i = 0; i < headerNames().size(); ++i) {
            QDomElement e = info.firstChildElement(headerNames().at(i));
            if (e.isNull())
                e = info.appendChild(doc.createElement(headerNames().at(i))).toElement();
            setNodeText(e, caseValue(CaseInfo, i));
        }
    }
    writeWorking();
}

// Appends to DataGroupValues, so callers clear it first. Take a group A with A1 "x", A2 "y" and an
// empty parenttext: a patient's document yields A1 and A2 only, a typical case yields A1, A2 and
// then A with "xy". With parenttext "z", both end with A holding "z".
void TDoc::readDataGroupValues(bool typicalCase)
{
    const QDomElement root = DateXML->XMLDocumentDataGroup.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == kInfo)
            continue;
        if (!e.hasChildNodes()) {
            DataGroupValues << TDataGroupInfo{e.tagName(), {}, {}, {}, QString()};
            continue;
        }
        QString joined;
        QString value;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
            const QString text = nodeText(c);
            const bool parentText = c.nodeName() == kParentText;
            if (parentText && !text.isEmpty()) {
                if (typicalCase)
                    value = text;
                else
                    DataGroupValues << TDataGroupInfo{e.tagName(), {}, {}, {}, text};
            } else if (!parentText && !text.isEmpty()) {
                // Text directly inside a group belongs to the group itself. A typical case records
                // it as "#text", because the group gets its own entry after the loop.
                const QString id = c.isElement() ? c.nodeName() : (typicalCase ? QStringLiteral("#text") : e.tagName());
                DataGroupValues << TDataGroupInfo{id, {}, {}, {}, text};
                joined += text;
            }
            // Each sub-group resets the value to the joined texts, so parenttext prevails only
            // when it follows them.
            if (typicalCase && !parentText)
                value = joined;
        }
        // The group's own entry comes last, and fieldText() uses the last entry with a matching
        // id.
        if (typicalCase)
            DataGroupValues << TDataGroupInfo{e.tagName(), {}, {}, {}, value};
    }
}

void TDoc::LoadPatientDataGroups()
{
    DataGroupValues.clear();
    TDataBase *database = db();
    if (!database)
        return;
    // SetPatient() calls LoadPatientFields() first, which turns an empty RuYuanCount into "1";
    // without that, toInt() would search for count 0.
    TQuery query;
    if (database->ExecSql(query,
                          QStringLiteral("select DataGroupXML from EMR_DataGroupInfo "
                                         "where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                          {{QStringLiteral(":zyh"), ZhuYuanNo}, {QStringLiteral(":count"), RuYuanCount.toInt()}})
        == 0)
        return;
    if (!ElementXml::parse(query.AsString(QStringLiteral("DataGroupXML")).toUtf8(), &DateXML->XMLDocumentDataGroup))
        return;
    writeWorking();
    readDataGroupValues(false);
}

// Several cases may share name, kind and department; the result is read without Seek(), so the
// ordering by datagroupmbbh decides which one is used.
bool TDoc::LoadTypicalCase(const QString &name, int kind, const QString &department)
{
    return loadTypicalCase(QStringLiteral("select datagroupmbxml from EMR_DataGroupMB where datagroupmbname = :name "
                                          "and datagroupmbkind = :kind and datagroupmbkeshiname = :dept "
                                          "order by datagroupmbbh"),
                           {{QStringLiteral(":name"), name},
                            {QStringLiteral(":kind"), kind},
                            {QStringLiteral(":dept"), department}});
}

bool TDoc::LoadTypicalCase(int datagroupmbbh)
{
    return loadTypicalCase(
        QStringLiteral("select datagroupmbxml from EMR_DataGroupMB where datagroupmbbh = :bh"),
        {{QStringLiteral(":bh"), datagroupmbbh}});
}

// DataGroupValues is cleared before anything can fail, so false means an empty list, while the
// working bytes keep their earlier content.
bool TDoc::loadTypicalCase(const QString &statement, const SqlParams &params)
{
    DataGroupValues.clear();
    TDataBase *database = db();
    if (!database)
        return false;
    TQuery query;
    if (database->ExecSql(query, statement, params) == 0)
        return false;
    if (!ElementXml::parse(query.AsString(QStringLiteral("datagroupmbxml")).toUtf8(), &DateXML->XMLDocumentDataGroup))
        return false;
    writeWorking();
    readDataGroupValues(true);
    return true;
}

// Filters the flattened list only, not the XML. A parent's id does not keep its sub-groups, and an
// empty list of ids removes everything. The remaining order is kept, which matters where the last
// entry of an id counts.
void TDoc::KeepDataGroups(const QStringList &ids)
{
    DataGroupValues.erase(std::remove_if(DataGroupValues.begin(), DataGroupValues.end(),
                                         [&ids](const TDataGroupInfo &info) { return !ids.contains(info.DataGroupID); }),
                          DataGroupValues.end());
}

// Leaves its answer in HasDataGroupElement and searches the body only. The visitor is a
// std::function because it calls itself for cell items, which also reaches tables inside tables.
void TDoc::FindDataGroupElement(const PageDocument &document, const QString &id)
{
    HasDataGroupElement = false;
    std::function<void(const DocumentItem &, bool)> visit = [&](const DocumentItem &item, bool inTable) {
        if (item.isTable()) {
            for (int row = 0; row < item.rowCount(); ++row)
                for (int column = 0; column < item.columnCount(); ++column)
                    if (item.cellExists(row, column))
                        for (const DocumentItem &inner : item.cellItems(row, column))
                            visit(inner, true);
            return;
        }
        // Outside tables only text items count; inside a table any tagged item may match.
        if (!inTable && !item.isText())
            return;
        TDocKey key;
        if (!item.tag().isEmpty() && FindKey(item.tag(), &key) && key.kind == QStringLiteral("数据组")
            && key.DateGroupNo == id)
            HasDataGroupElement = true;
    };
    for (const DocumentItem &item : document.items(EditorArea::Body))
        visit(item, false);
}

void TDoc::MergeSubTemplateElements(const QString &submbbh)
{
    const Row row = readRow(QStringLiteral("select SUBMB, XML from EMR_SUBMB where SUBMBBH = :key"), submbbh,
                            QStringLiteral("SUBMB"), QStringLiteral("XML"));
    if (!ElementXml::parse(row.xml, &DateXML->XMLDocument2))
        return;
    if (!ReadSubTemplateElementXml())
        return;
    // Groups are appended, not merged by DataGroupID, so an id may occur twice; AddKey() then adds
    // to the first.
    Groups += SubGroups;
}
