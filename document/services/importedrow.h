#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TDataBase;
class TQuery;

// Whether the current row of an exchange file may be written into a shared table: every value the
// table takes fits its column's type and width, the business item it names exists, and no body is
// over the cap. Checked before anything is written. One checker serves the rows of one import, so
// each business item is looked up once.
class ImportedRow {
public:
    ImportedRow(TDataBase &db, QString table, QString itemColumn, QStringList bodyColumns, qint64 cap);

    // Empty when the row may be written, else why not (our text). A read that fails refuses too.
    QString Refusal(const TQuery &row);

private:
    TDataBase &m_db;
    QString m_table;
    QString m_itemColumn;
    QStringList m_bodyColumns;
    qint64 m_cap;
    QHash<qlonglong, bool> m_items;
};
