#pragma once

#include <QString>
#include <QVector>

class TDataBase;

// The statements of the small code tables of positions, titles and occupations (EMR_ZW, EMR_ZC,
// EMR_ZY: a code BH and a name MC). Rows are addressed by their code; names are kept unique unless
// the store is told otherwise.
class CodeTableStore {
public:
    struct Row {
        QString code;
        QString name;
    };
    enum class Check { Stored, EmptyName, DuplicateName, InUse, Failed };

    // table is one of the three fixed names.
    CodeTableStore(TDataBase &db, const QString &table, bool uniqueNames = true);

    // Every row in code order; false when the statement failed.
    bool Load(QVector<Row> *rows);
    // A new row under the next code: the largest whole-number code plus one, at least two digits
    // ("01", "11", "100"); codes that are no whole number are skipped. The code's unique key decides
    // between two seats, the loser retrying once. *code is the code stored.
    Check Add(const QString &name, QString *code = nullptr);
    // The row of that code takes the name; empty names and (with unique names) another row's name
    // are refused.
    Check Rename(const QString &code, const QString &name);
    // Deletes the row of that code unless a user holds it (positions and titles).
    Check Remove(const QString &code);

    static QString FormatCode(int number);

private:
    Check nameCheck(const QString &name, const QString &ownCode);

    TDataBase &m_db;
    QString m_table;
    QString m_userColumn; // the EMR_YHB column holding the code; empty when no user refers to it
    bool m_uniqueNames;
};
