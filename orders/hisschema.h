#pragma once

#include <QSqlDatabase>
#include <QString>

// The HIS is an outside system; this builds a development copy of the part the order window uses:
// the order tables, the history table, the dictionaries, the parameters and the two sheet views, on
// an SQLite file or a PostgreSQL database. With sample a few dictionary rows are added.
class HisSchema {
public:
    static bool create(QSqlDatabase &db, bool sample, QString *error);
    // The characters a text column of the server's tables holds; 0 for a column that is no text
    // or that the tables lack.
    static int columnWidth(const QString &table, const QString &column);
};
