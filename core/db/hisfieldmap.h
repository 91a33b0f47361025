#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataBase;

// The HIS column map of one EMR table (rows of Emr_HisInterfaceSet in stored order): the select list
// "yourtable.yourfiled as filedname" of the mapped rows and the one HIS table they come from. The
// first mapped row is the match key. The names are configuration that enters statements as text, so
// a map is refused, naming its row, unless every filedname is a column of the EMR table (any case;
// the table's own spelling is used), every yourtable and yourfiled is a plain identifier and every
// mapped row names the same HIS table.
class HisFieldMap {
public:
    struct Row {
        QString filedname;
        QString yourtable;
        QString yourfiled;
    };

    // Reads and checks the map; false with Error() set when the read failed or the map is refused.
    bool Read(TDataBase &db, const QString &emrTable);
    // Checks rows of emrTable; empty when they are acceptable, else the refusal naming the row.
    static QString Check(const QString &emrTable, const QList<Row> &rows);

    bool IsEmpty() const { return m_columns.isEmpty(); }
    QStringList Columns() const { return m_columns; } // the EMR columns of the mapped rows, in order
    QString SelectList() const;
    QString HisTable() const { return m_hisTable; }
    QString Error() const { return m_error; }

private:
    QStringList m_columns;
    QStringList m_hisColumns;
    QString m_hisTable;
    QString m_error;
};
