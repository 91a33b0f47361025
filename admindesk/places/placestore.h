#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class TDataBase;

// The departments (EMR_KB) and wards (EMR_BQ) as their maintenance forms keep them by hand.
class PlaceStore {
public:
    enum class Kind { Department, Ward };
    struct Row {
        QString code;      // BH
        QString name;      // KSMC (departments) or BQMC (wards)
        QString wardCode;  // departments: BQBH
        QString wardName;  // departments: BQMC
        QString address;   // DZ
        QString creator;   // CJR
        QDateTime created; // CJRQ
        QString modifier;  // ZHXGR
        QDateTime modified; // ZHXGRQ
        QString remark;    // BZ
    };

    PlaceStore(TDataBase &db, Kind kind);

    // Every row by code.
    bool Rows(QVector<Row> *rows);
    // Writes a new row (originalCode empty) or the row of originalCode. Texts as given; an empty
    // ward code is stored as null.
    bool Save(const Row &row, const QString &originalCode);
    bool Remove(const QString &code);

    // The database's text of the last failure (without any password).
    QString LastError() const { return m_error; }

private:
    TDataBase &m_db;
    Kind m_kind;
    QString m_error;
};
