#pragma once

#include "core/db/sqlstatement.h"
#include "core/db/tquery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlSession;

// Rows for the same columns of one table that go in together, several to an insert statement: on a
// server each statement is a round trip. A statement holds no more values than SQLite binds to one
// and about 16 MB of them; a batch that reaches either is written at once.
class RowBatch {
public:
    RowBatch(SqlSession &db, const QString &table, const QStringList &columns);

    // Adds a row, one bound value per column in their order; false when the batch it filled could
    // not be written.
    bool Add(const QVariantList &values);
    // Writes the rows waiting, in the order added; false when the database refused them (they are
    // gone from the batch either way).
    bool Write();

private:
    SqlSession &m_db;
    QString m_table;
    QStringList m_columns;
    SqlParams m_params;
    qsizetype m_bytes = 0;
    int m_rows = 0;
    TQuery m_query; // its statement prepared once for every full batch
};
