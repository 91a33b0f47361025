#pragma once

#include "core/schema/emrschema.h"
#include "document/documentchecks.h"
#include "document/storedbody.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TDataBase;
class TQuery;

// Whether the current row of an exchange file may be written into a shared table: every value the
// table takes fits its column's type and width, no binary value is over the cap, the business item it
// names exists, and the document it holds opens. Checked before anything is written.
class ImportedRow {
public:
    struct Columns {
        QString item; // the business item the row names; empty when it names none
        QString body; // the stored document and its element XML, which must open; empty when none
        QString xml;
    };
    ImportedRow(TDataBase &db, const QString &table, const Columns &columns, qint64 cap);

    // Empty when the row may be written, else why not (our text). A read that fails refuses too.
    // ticket: the row's document begun by StartDocuments, -1 to open it here.
    QString Refusal(const TQuery &row, int ticket = -1);
    // Begins opening the documents of every row of rows on threads of their own (DocumentChecks)
    // while the caller goes on; gives their tickets in the order of the rows, none when the table
    // holds no documents. The tickets Refusal did not take are let go with Drop.
    QVector<int> StartDocuments(const TQuery &rows);
    void Drop(const QVector<int> &tickets);

private:
    // What the table takes in one column of the file; looked up once for the file's columns.
    struct Column {
        QString name;
        bool known = false; // a column of the table
        EmrSchema::ValueKind kind = EmrSchema::ValueKind::Text;
        int width = 0; // of text, 0 when unbounded
    };
    const QVector<Column> &columnsOf(const QStringList &fields);
    QString itemRefusal(const QVariant &item);

    TDataBase &m_db;
    QString m_table;
    Columns m_columns;
    qint64 m_cap;
    QStringList m_fields;
    QVector<Column> m_fieldColumns;
    StoredBody m_bodies;
    std::unique_ptr<DocumentChecks> m_documents; // made on the first StartDocuments
    QHash<qint64, bool> m_items; // business items looked up already: whether each exists
};
