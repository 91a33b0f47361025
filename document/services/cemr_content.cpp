/*
 * Saves a document's serialized body together with its collected elements into one existing row of
 * a table the caller names. Both columns are written by a single update, so they cannot get out of
 * step.
 */
#include "document/services/cemr.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

#include <QRegularExpression>

namespace {
// The caller names table and columns; they go into the statement as they are, so only plain
// identifiers pass.
bool isPlainIdentifier(const QString &name)
{
    // Accepts 1 to 63 characters, not starting with a digit: EMR_1 passes, 1EMR and a.b do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}
}

bool CEmr::SaveContentWithElements(PageDocument &document, const QString &key, const QString &table,
                                   const QString &keyColumn, const QString &contentColumn)
{
    // Without a database or the easyElements profile this returns false with no message, unlike
    // the failures below.
    if (!db() || !db()->profile().easyElements)
        return false;
    const QString caption = QStringLiteral("错误：");
    if (!isPlainIdentifier(table) || !isPlainIdentifier(keyColumn) || !isPlainIdentifier(contentColumn)) {
        CEmrError::ShowError(caption, QStringLiteral("表名或列名无效，未保存！"));
        return false;
    }
    TDataBase &db = *this->db();
    const QByteArray body = DocumentStream::save(document);
    const QByteArray elements = CollectEasyElements(document).toUtf8();
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("update %1 set %2 = :body, BaseElenments = :elements where %3 = :key")
                   .arg(table, contentColumn, keyColumn),
               {{QStringLiteral(":body"), body}, {QStringLiteral(":elements"), elements},
                {QStringLiteral(":key"), key}},
               false);
    // Under ExecErrors::Report no message is shown here; the result is false either way.
    if (query.Failed()) {
        if (db.profile().execErrors != ProgramProfile::ExecErrors::Report)
            CEmrError::ShowError(caption, db.LastError());
        return false;
    }
    // An update that matches no row is no SQL error, so a missing key has to be caught by the row
    // count.
    if (query.RowsAffected() < 1) {
        CEmrError::ShowError(caption, QStringLiteral("要保存的记录不存在，未保存！"));
        return false;
    }
    // Cleared only after a row was really written, so a failed save leaves the document marked as
    // modified.
    document.setModified(false);
    return true;
}
