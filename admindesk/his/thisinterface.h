#pragma once

#include "core/db/outsidedatabase.h"

#include <QString>
#include <QStringList>

class QTableWidget;
class TDataBase;

namespace admindesk {

// admindesk's link to the HIS (the HIS settings of "ConfigEMR.ini"): lists the HIS tables and views
// and the columns of one, loads and saves the column map of one EMR table in the set-up grid and
// imports one table. Map names enter statements as text, so a map is refused, naming its row, unless
// it passes HisFieldMap's check and, once the HIS lists are read, names a listed table and column.
class THisInterface {
public:
    // The EMR tables by the set-up form's kind (tab index 0 to 3).
    static QString TableOfKind(int kind);

    explicit THisInterface(TDataBase &emr);
    THisInterface(const THisInterface &) = delete;
    THisInterface &operator=(const THisInterface &) = delete;

    void LoadHisTables();
    void LoadHisColumns(const QString &table);
    void SetMapHeaders(QTableWidget *grid);
    void LoadColumnMap(const QString &table, QTableWidget *grid);
    bool HasKeyColumn(const QTableWidget *grid) const;
    bool SaveColumnMap(int kind, const QTableWidget *grid);
    // Copies the HIS rows into the kind's table in one transaction; with clear the table is emptied
    // first, except (users) the signed-in user's row and every user of rights group 10. Users the
    // import adds are enabled for the doctor workstation; a mapped password is stored one-way. Any
    // failure rolls everything back and is shown.
    bool ImportTable(int kind, bool clear);

    QStringList HisTables() const { return m_tables; }
    QStringList HisColumns() const { return m_columns; }
    QStringList Headers() const { return m_headers; }
    bool Connected() const { return m_his.isOpen(); }

private:
    bool CopyHisRows(const QString &table, const QString &hisTable, const QString &selectList,
                     const QStringList &columns, bool clear, QString *error);
    QString listRefusal(const QString &emrTable, const QTableWidget *grid);

    TDataBase &m_emr;
    OutsideDatabase m_his;
    QStringList m_tables;
    QStringList m_columns;
    QStringList m_headers;
};

}
