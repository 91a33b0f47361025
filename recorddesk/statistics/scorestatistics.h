#pragma once

#include <QList>
#include <QString>

class TDataBase;

// The score statistics without widgets: departments, their doctors, and per scored admission the sum
// of the points deducted on its lines with the grade of 100 minus that sum.
namespace ScoreStatistics {

struct Doctor {
    QString card;   // GZKH
    QString name;   // XM
};

struct Row {
    QString zhuYuanNo;
    int count = 0;
    QString name;   // PeopleName
    QString doctor; // ZhuZhiYiShengName
    double sum = 0; // every line's KFFS
    QString grade;
};

QList<Doctor> Doctors(TDataBase &db, const QString &department);
// "甲级" for a score of 100 or above 90, "乙级" for 90 or less, "" above 100; the score 100 − sum is
// compared rounded to 0.01.
QString GradeOfSum(double sum);
// One statement: the scored admissions of the department (every one when empty) attended by the
// card (every doctor when empty), by inpatient number and admission count.
QList<Row> Rows(TDataBase &db, const QString &department, const QString &card);

} // namespace ScoreStatistics
