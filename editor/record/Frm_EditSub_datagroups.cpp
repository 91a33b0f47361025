/*
 * Moves data-group values between three places: the tables on the page, the document's working XML
 * and the database rows of a patient or a typical case. A table is tied to a group through its
 * tag, and a group's value is one comma-closed string whose parts match the table's cell items in
 * order. The working XML is shared state: the patient paths first reload it from the patient's
 * row, while the typical-case paths use what it already holds. Reading tables changes only the
 * working XML, so SaveDataGroupInfo has to follow before anything is stored.
 */
#include "editor/record/Frm_EditSub.h"

#include "editor/record/recordsql.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_datagroupset.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

// The text items of a table's cells, row by row and within a row column by column: one sequence.
QVector<DocumentItem> cellTextItems(const DocumentItem &table)
{
    // The order here decides which part of a value lands in which cell, so changing it would
    // misplace values already stored. Nested tables are left out, and their cells are not
    // searched.
    QVector<DocumentItem> items;
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            // Not every row and column position has a cell of its own, so each is tested before
            // its items are asked for.
            if (!table.cellExists(row, column))
                continue;
            for (const DocumentItem &item : table.cellItems(row, column))
                if (!item.isTable())
                    items << item;
        }
    return items;
}

// The parts of a value: each closed by ","; a last part without one is kept too.
QStringList valueParts(const QString &value)
{
    // "120,80," splits into "120", "80" and an empty tail, which is dropped. An empty value splits
    // into one empty string and so ends as no parts. Only one tail is removed: "120,," keeps an
    // empty second part.
    QStringList parts = value.split(QLatin1Char(','));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// A "," typed into a part would split it on reading; it is kept as the full-width comma.
QString partText(const QString &text)
{
    QString part = text;
    return part.replace(QLatin1Char(','), QChar(0xFF0C));
}

} // namespace

// Finds the data group bound to a table's tag. An empty result means the table is an ordinary one,
// and both the fill and the read loop skip it.
QString Tfm_EditSub::dataGroupOfTable(const QString &uid) const
{
    if (uid.isEmpty() || !m_context.database)
        return QString();
    TQuery query;
    if (m_context.database->ExecSql(query, QStringLiteral("select EMR_DataGroupID from Emr_DataGroup where UID = :uid"),
                                {{QStringLiteral(":uid"), uid}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("EMR_DataGroupID"));
}

// Overwrites the text of every bound table in the body. With fromTypicalCase set, reloading the
// patient's row would replace the typical case waiting in the working values, so that step is
// skipped.
void Tfm_EditSub::FillDataGroupTables(bool fromTypicalCase)
{
    // A typical case is in the working values already (the host loaded it).
    if (!fromTypicalCase)
        startFromPatientValues();
    PageDocument *doc = SRichViewEdit1->document();
    for (const DocumentItem &table : doc->items(EditorArea::Body)) {
        if (!table.isTable())
            continue;
        const QString group = dataGroupOfTable(table.tag());
        if (group.isEmpty())
            continue;
        const QString value = m_doc->GetDataGroupText(group);
        const QStringList parts = valueParts(value);
        QVector<DocumentItem> items = cellTextItems(table);
        // Items beyond the last part are cleared so that no earlier text stays behind: "120,80,"
        // over three items gives 120, 80 and blank. Parts beyond the last item are ignored.
        for (int i = 0; i < items.size(); ++i)
            items[i].setText(i < parts.size() ? parts.at(i) : QString());
    }
    // One reformat after all tables are filled lays out the changed texts together.
    SRichViewEdit1->reformat();
}

QStringList Tfm_EditSub::tableParts(const DocumentItem &table) const
{
    QStringList parts;
    for (const DocumentItem &item : cellTextItems(table)) {
        const QString text = item.text();
        if (!text.isEmpty())
            parts << partText(text);
    }
    return parts;
}

// Replaces the working values as a whole, so anything set there and not yet saved is lost when the
// patient's row is loaded. Without a database they stay as they are.
void Tfm_EditSub::startFromPatientValues()
{
    if (!m_context.database)
        return;
    // The document gets this page's patient before BuildDataGroupXml can run, as that call takes
    // no patient of its own.
    m_doc->SetPatient(PatientNo, PatientCount);
    TQuery query;
    if (m_context.database->ExecSql(query,
                                QStringLiteral("select DataGroupXML from EMR_DataGroupInfo "
                                               "where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                                {{QStringLiteral(":zyh"), PatientNo}, {QStringLiteral(":count"), PatientCount.toInt()}})
        > 0)
        m_doc->SetWorkingDataGroupXml(query.AsString(QStringLiteral("DataGroupXML")).toUtf8());
    else
        m_doc->BuildDataGroupXml();
}

// Starts from the stored values so that groups without a table on this page keep theirs; the
// tables then overwrite their own groups. If two tables are bound to the same group, the later one
// in the body wins.
void Tfm_EditSub::ReadDataGroupTables()
{
    startFromPatientValues();
    for (const DocumentItem &table : SRichViewEdit1->document()->items(EditorArea::Body)) {
        if (!table.isTable())
            continue;
        const QString group = dataGroupOfTable(table.tag());
        if (group.isEmpty())
            continue;
        const QStringList parts = tableParts(table);
        // The closing comma is added only when there are parts. A lone "," would be read back as
        // one empty part instead of none.
        m_doc->SetDataGroupText(group, parts.isEmpty() ? QString() : parts.join(QLatin1Char(',')) + QLatin1Char(','));
    }
}

// Looks at the direct content of each body table's cells and stops at the first hit. A picture or
// table standing outside a cell does not count.
bool Tfm_EditSub::HasTableOrPictureInCells() const
{
    for (const DocumentItem &table : SRichViewEdit1->document()->items(EditorArea::Body)) {
        if (!table.isTable())
            continue;
        for (int row = 0; row < table.rowCount(); ++row)
            for (int column = 0; column < table.columnCount(); ++column) {
                if (!table.cellExists(row, column))
                    continue;
                for (const DocumentItem &item : table.cellItems(row, column))
                    if (item.isTable() || item.isPicture())
                        return true;
            }
    }
    return false;
}

bool Tfm_EditSub::SaveDataGroupInfo()
{
    if (!m_context.database)
        return false;
    const QString xml = QString::fromUtf8(m_doc->WorkingDataGroupXml());
    // The same key as in startFromPatientValues, so a saved row is the one loaded next time. It is
    // reused below for the write.
    const SqlParams key{{QStringLiteral(":zyh"), PatientNo}, {QStringLiteral(":count"), PatientCount.toInt()}};
    TQuery query;
    const int rows = m_context.database->ExecSql(
        query,
        QStringLiteral("select ZhuYuanNo from EMR_DataGroupInfo where ZhuYuanNo = :zyh and RuYuanCount = :count"), key);
    // A failed lookup must not pass for "no row", or the insert below could add a second row for
    // the same admission.
    if (query.Failed())
        return false;
    SqlParams params = key;
    params << SqlParam{QStringLiteral(":xml"), xml};
    return RecordSql::Exec(m_context.database, rows > 0 ? QStringLiteral("update EMR_DataGroupInfo set DataGroupXML = :xml "
                                                     "where ZhuYuanNo = :zyh and RuYuanCount = :count")
                                    : QStringLiteral("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount, "
                                                     "DataGroupXML) values (:zyh, :count, :xml)"),
                           params);
}

// Shared by the update and the insert so both write the same columns. Only the name is passed in;
// kind, department and the rest of the header come from CaseInfo, which must be filled beforehand.
SqlParams Tfm_EditSub::typicalCaseParams(const QString &name) const
{
    const TDoc::DataGroupInfo &info = m_doc->CaseInfo;
    return {{QStringLiteral(":name"), name},
            {QStringLiteral(":kind"), info.kind},
            {QStringLiteral(":py"), info.namepy},
            {QStringLiteral(":people"), info.peoplename},
            {QStringLiteral(":hospital"), info.hospitalname},
            {QStringLiteral(":sex"), info.sex},
            {QStringLiteral(":dept"), info.keshiname},
            {QStringLiteral(":xml"), QString::fromUtf8(m_doc->WorkingDataGroupXml())}};
}

bool Tfm_EditSub::updateTypicalCase(int datagroupmbbh, const QString &name)
{
    if (!m_context.database)
        return false;
    SqlParams params = typicalCaseParams(name);
    // The number is added here and not in typicalCaseParams because the insert statement has no
    // :no placeholder.
    params << SqlParam{QStringLiteral(":no"), datagroupmbbh};
    TQuery query;
    m_context.database->ExecSql(query,
                            QStringLiteral("update EMR_DataGroupMB set datagroupmbname = :name, datagroupmbkind = :kind, "
                                           "datagroupmbnamepy = :py, datagroupmbpeoplename = :people, "
                                           "datagroupmbhospitalname = :hospital, datagroupmbsex = :sex, "
                                           "datagroupmbkeshiname = :dept, datagroupmbxml = :xml "
                                           "where datagroupmbbh = :no"),
                            params, false);
    // A statement that ran but matched no row means the case no longer exists, which is reported
    // as failure too.
    return !query.Failed() && query.RowsAffected() != 0;
}

bool Tfm_EditSub::SaveTypicalCase(const QString &name, int kind, const QString &department)
{
    if (!m_context.database)
        return false;
    TQuery query;
    const int rows = m_context.database->ExecSql(
        query,
        QStringLiteral("select datagroupmbbh from EMR_DataGroupMB where datagroupmbname = :name "
                       "and datagroupmbkind = :kind and datagroupmbkeshiname = :dept order by datagroupmbbh"),
        {{QStringLiteral(":name"), name}, {QStringLiteral(":kind"), kind}, {QStringLiteral(":dept"), department}});
    if (query.Failed())
        return false;
    // Sorting by number makes the choice stable among duplicates: with cases 7 and 12 both
    // matching, 7 is updated and 12 stays untouched.
    if (rows > 0)
        return updateTypicalCase(query.AsInteger(QStringLiteral("datagroupmbbh")), name);
    return RecordSql::Exec(m_context.database, QStringLiteral("insert into EMR_DataGroupMB (datagroupmbname, datagroupmbkind, "
                                          "datagroupmbnamepy, datagroupmbpeoplename, datagroupmbhospitalname, "
                                          "datagroupmbsex, datagroupmbkeshiname, datagroupmbxml) values (:name, "
                                          ":kind, :py, :people, :hospital, :sex, :dept, :xml)"),
                           typicalCaseParams(name));
}

bool Tfm_EditSub::SaveTypicalCase(int datagroupmbbh)
{
    return updateTypicalCase(datagroupmbbh, m_doc->CaseInfo.name);
}

void Tfm_EditSub::SaveSelectionAsDataGroup(const QString &groupId)
{
    const QString selected = SRichViewEdit1->selectedText();
    if (selected.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("未选中任何内容，不能存为数据组"));
        return;
    }
    // SaveDataGroupInfo writes the whole XML, so the patient's other groups have to be loaded
    // first or the save would replace them with whatever the working values held.
    startFromPatientValues();
    // The selection replaces the group's value as a single part. Its own commas become full-width,
    // so selecting "a,b" still reads back as one part.
    m_doc->SetDataGroupText(groupId, partText(selected) + QLatin1Char(','));
    if (!SaveDataGroupInfo())
        return;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("存为数据组成功！"));
    // Sent only after a successful save, so listeners are not told of a value that was not stored.
    emit dataGroupText(groupId);
}

void Tfm_EditSub::SaveSelectionAsOtherDataGroup()
{
    // Checked before the chooser opens, so the user is not asked for a group when there is nothing
    // to save.
    if (SRichViewEdit1->selectedText().isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("未选中任何内容，不能存为数据组"));
        return;
    }
    Tfm_datagroupset chooser(this, m_doc->Context());
    if (chooser.exec() != QDialog::Accepted || chooser.DataGroupID.isEmpty())
        return;
    SaveSelectionAsDataGroup(chooser.DataGroupID);
}

void Tfm_EditSub::InsertPatientGroupText(const QString &groupId)
{
    startFromPatientValues();
    QString value = m_doc->GetDataGroupText(groupId);
    // Only the closing comma goes; those between parts stay in the inserted text, so "120,80," is
    // inserted as "120,80".
    if (value.endsWith(QLatin1Char(',')))
        value.chop(1);
    if (!value.isEmpty() && !SRichViewEdit1->isReadOnly())
        SRichViewEdit1->insertText(value);
}

// Takes the value from the working XML without reloading, since startFromPatientValues would put
// the patient's values in place of the typical case's.
void Tfm_EditSub::InsertTypicalCaseGroupText(const QString &groupId)
{
    QString value = m_doc->GetDataGroupText(groupId);
    if (value.endsWith(QLatin1Char(',')))
        value.chop(1);
    if (!value.isEmpty() && !SRichViewEdit1->isReadOnly())
        SRichViewEdit1->insertText(value);
}

// Rebuilds both submenus each time from the trees as they are now. On a read-only page they keep
// their earlier entries.
void Tfm_EditSub::AdvPopupMenu1Popup()
{
    if (SRichViewEdit1->isReadOnly())
        return;
    mnuPatientGroups->clear();
    if (DataGroupTree) {
        // The iterator walks the whole tree, so groups at every level are listed, whereas the
        // typical-case menu below takes only the direct children of the current node.
        QTreeWidgetItemIterator it(DataGroupTree);
        for (; *it; ++it) {
            const QString id = (*it)->data(0, TDoc::IdRole).toString();
            QAction *a = mnuPatientGroups->addAction((*it)->text(0));
            a->setData(id);
            // The id is captured by value, so the action still works if the tree item is deleted
            // while the menu exists.
            connect(a, &QAction::triggered, this, [this, id] { InsertPatientGroupText(id); });
        }
    }
    mnuTypicalGroups->clear();
    if (TypicalCaseTree && TypicalCaseTree->currentItem()) {
        QTreeWidgetItem *node = TypicalCaseTree->currentItem();
        for (int i = 0; i < node->childCount(); ++i) {
            const QString id = node->child(i)->data(0, TDoc::IdRole).toString();
            QAction *a = mnuTypicalGroups->addAction(node->child(i)->text(0));
            a->setData(id);
            connect(a, &QAction::triggered, this, [this, id] { InsertTypicalCaseGroupText(id); });
        }
    }
}
