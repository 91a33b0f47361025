#pragma once

#include "core/db/sqlsession.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One report interface of the interface configuration database (a JK_LX row with its JK_DZ roles
// and JK_TABLE tables) and the statements built from it. The configuration is outside input: the
// columns and tables must be plain identifiers, SQL one SELECT and SQL_WHERE a WHERE clause, both
// without ";" or comments (OutsideSql); every searched value is bound.
class ReportInterface {
public:
    struct Search {
        QString number;     // patient number, trimmed
        QString name;       // patient name, trimmed
        bool anyDate = false;
        QDate from;
        QDate to;           // the whole day counts
    };

    // Reads the interface of kind ("JYBG", "JCBG") with the roles' columns (and, with tables, its
    // JK_TABLE list). False when a statement failed or the configuration is not acceptable.
    bool Read(SqlSession &jk, const QString &kind, const QStringList &roles, bool tables);

    QString Column(const QString &role) const { return m_columns.value(role); }
    QString Sql() const { return m_sql; }

    // The search conditions joined by " AND " ("" when there is none), the date on dateRole.
    SqlStatement Conditions(const QSqlDatabase &outside, const Search &search, const QString &dateRole) const;
    // SQL with the conditions: after " WHERE " when SQL_WHERE is blank, else after " AND " (SQL then
    // holds its own WHERE).
    SqlStatement ReportSql(const SqlStatement &conditions) const;
    // The laboratory list over the tables: SQL_WHERE, or " WHERE ", then the conditions.
    SqlStatement LabListSql(const SqlStatement &conditions) const;

private:
    QString m_bh;
    QString m_sql;
    QString m_where;
    QHash<QString, QString> m_columns;
    QStringList m_tables;
};
