#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// The catalogue of beds (EMR_CWSET): one row per bed number, kept under a record number BH (an
// integer as text). Times are stored as "yyyy-MM-dd HH:mm:ss" text.
class BedStore {
public:
    struct Row {
        QString number;   // BH
        QString bed;      // CWH
        QString wardCode; // BQBH
        QString ward;     // BQMC
        QString address;  // DZ
        QString creator;  // CJR
        QString created;  // CJRQ
        QString modifier; // ZHXGR
        QString modified; // ZHXGRQ
        QString remark;   // BZ
    };
    enum class Result {
        Saved,
        NoBed,      // empty bed number
        NoWard,     // empty ward
        BedTaken,   // another row has the bed number
        Missing,    // the row to change is gone
        Failed      // a statement failed; nothing is changed
    };

    explicit BedStore(TDataBase &db);

    bool Rows(QVector<Row> *rows);
    // Every ward name of EMR_BQ, by code.
    QStringList WardNames();

    // A new bed under the largest all-digit BH + 1 (1 for an empty table), the key deciding between
    // two seats. Bed number, ward, address, remark and names trimmed; both times now. The ward code is
    // that of the first ward of the name, empty when none has it. *number the BH stored.
    Result Add(const Row &row, const QString &now, QString *number = nullptr);
    // Changes the row of number: bed, ward, address and remark as in Add, the modifier and the time
    // of the change; BH, creator and creation time stay as stored. The checks of Add apply.
    Result Change(const QString &number, const Row &row, const QString &now);
    // Removes the row of number only.
    Result Remove(const QString &number);

    QString LastError() const { return m_error; }

private:
    Result check(const Row &row, const QString &ownNumber);
    QString wardCode(const QString &ward);
    Result fail();

    TDataBase &m_db;
    QString m_error;
};
