#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// The beds a ward nurse looks after (EMR_NURSEBRLIST), chosen from the admissions of the suite
// (EMR_DOC_EMR_INFO). Each nurse's rows are his own: reading and replacing them leaves every other
// nurse's rows alone.
class NurseBedStore {
public:
    struct Admission {
        QString bed;      // ChuangHao
        QString patient;  // PeopleName
        QString sex;      // Sex
        QString number;   // ZhuYuanNo
        QString doctor;   // ZhuZhiYiShengName
    };
    struct Assignment {
        QString patient;
        QString bed;
    };

    explicit NurseBedStore(TDataBase &db);

    // Every admission by bed, inpatient number and admission count.
    bool Admissions(QVector<Admission> *admissions);
    // The beds of the nurse's rows, as stored.
    QStringList Beds(const QString &nurseCard, bool *failed = nullptr);
    // Replaces the nurse's rows by one row per assignment, in order, in one transaction; card and
    // name are stored as given.
    bool Replace(const QString &nurseCard, const QString &nurseName, const QVector<Assignment> &assignments);

    QString LastError() const { return m_error; }

private:
    TDataBase &m_db;
    QString m_error;
};
