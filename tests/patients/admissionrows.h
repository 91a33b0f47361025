#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class TestDatabase;

// One admission row of a test, with the columns the patient tests look at.
struct AdmissionRow {
    AdmissionRow(const QString &zyh, int count, const QString &name, const QString &state = QStringLiteral("在院"),
                 const QString &dept = QStringLiteral("01"), const QString &doctor = QStringLiteral("D1"),
                 const QString &bed = QString(), const QDateTime &in = QDateTime(), const QDateTime &out = QDateTime(),
                 const QVariant &archived = QVariant(), const QString &diagnosis = QString(),
                 const QString &caseNo = QString())
        : zyh(zyh), count(count), name(name), state(state), dept(dept), doctor(doctor), bed(bed), in(in), out(out),
          archived(archived), diagnosis(diagnosis), caseNo(caseNo)
    {
    }

    QString zyh;
    int count = 1;
    QString name;
    QString state = QStringLiteral("在院");
    QString dept = QStringLiteral("01");
    QString doctor = QStringLiteral("D1");
    QString bed;
    QDateTime in;
    QDateTime out;
    QVariant archived;   // 0 unless set
    QString diagnosis;
    QString caseNo;
    QString doctorName;
};

bool addAdmission(TestDatabase &t, const AdmissionRow &row);
// "zyh/count" of each row of the statement's result (columns ZhuYuanNo, RuYuanCount).
QStringList admissionKeys(TestDatabase &t, const QString &statement);
