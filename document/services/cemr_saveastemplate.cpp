/*
 * Saves the current document as a new template. The attributes dialog supplies the template
 * number, then the document stream and the element XML are written to the row with that number. If
 * the write fails, the row is deleted again.
 */
#include "document/services/cemr.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/datamodule/tdatexml.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/documentdialogs.h"
#include "document/domwriter.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

bool CEmr::SaveAsTemplate(PageDocument &document, QWidget *parent, const TDateXML &elementXml,
                          QString *templateNumber)
{
    // Cleared first, so every failing return leaves the caller with an empty number.
    if (templateNumber)
        templateNumber->clear();
    TDataBase *db = this->db();
    if (!db)
        return false;
    const auto &attributes = DocumentDialogs::installed().newTemplateAttributes;
    // A copy, so that pointing the profile at this database's own does not alter m_context.
    DocumentContext context = m_context;
    context.profile = &db->profile();
    const QString number = attributes ? attributes(parent, context) : QString();
    // Covers both a missing dialog and one that returned no number; nothing has been written here
    // yet.
    if (number.isEmpty())
        return false;
    const SqlParams key{{QStringLiteral(":gsbh"), number.toInt()}};
    SqlParams content = key;
    content.append({QStringLiteral(":body"), DocumentStream::save(document)});
    content.append({QStringLiteral(":xml"), DomWriter::toBytes(elementXml.XMLDocument1)});
    TQuery query;
    db->ExecSql(query, QStringLiteral("update Emr_BlGSNew set GsRL = :body, XML = :xml where gsbh = :gsbh"), content,
                false);
    // The update adds no row, so a number without one ends up here too.
    if (query.Failed() || query.RowsAffected() < 1) {
        // A template without its body would be offered in every list.
        TQuery remove;
        db->ExecSql(remove, QStringLiteral("delete from Emr_BlGSNew where gsbh = :gsbh"), key, false);
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("模板保存失败！"));
        return false;
    }
    // Only a stored document loses its modified mark.
    document.setModified(false);
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("保存成功！"));
    if (templateNumber)
        *templateNumber = number;
    return true;
}
