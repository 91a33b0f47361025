#pragma once

#include <QString>
#include <QStringList>

class TDataBase;
class TQuery;

// Whether the current row of an exchange file may be written into a shared table: every value the
// table takes fits its column's type and width, the business item it names exists, and no body is
// over the cap. Checked before anything is written.
class ImportedRow {
public:
    // Empty when the row may be written, else why not (our text). A read that fails refuses too.
    static QString Refusal(TDataBase &db, const QString &table, const TQuery &row, const QString &itemColumn,
                           const QStringList &bodyColumns, qint64 cap);
};
