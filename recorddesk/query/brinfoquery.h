#pragma once

#include "core/db/sqlstatement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// What the admission grid's filter bar asks for; empty texts and invalid days ask for nothing.
struct BrInfoFilter {
    QString department;  // EMR_KB.BH, compared with TagReciveUnitID as a whole
    QString ward;        // the following texts are contained in their columns
    QString name;
    QString caseNo;      // "0" asks for nothing
    QString zhuYuanNo;   // "0" asks for nothing
    QString state;       // "出院未封存", "出院已封存", any other text 在院
    QString doctor;
    QDate admitted;      // the whole day
    QDate discharged;
};

// One admission of the grid with the score of that admission.
struct BrInfoRow {
    QString ward;
    QString name;
    QString sex;
    QString zhuYuanNo;
    QString admitted;    // "yyyy-MM-dd HH:mm:ss"
    QString discharged;
    QString doctor;
    QString caseNo;
    QString bed;
    QString ruYuanCount;
    bool audited = false;   // SFSH = 1
    bool archived = false;  // GuiDang = 1
    QString score;
    QString grade;
};

// The texts of the filter bar's choice lists, in the order read.
struct BrInfoChoices {
    QStringList wards;                        // EMR_BQ.BQMC
    QList<QPair<QString, QString>> departments; // EMR_KB (KSMC, BH)
    QStringList doctors;                      // EMR_YHB.XM
};

// The admissions of the grid, ordered by inpatient number and admission count, each with the score
// kept for that admission (none when it was not scored).
namespace BrInfoQuery {

SqlStatement Statement(const TDataBase &db, const BrInfoFilter &filter);
// The rows; ok (when given) false when the query failed, which the runner has reported.
QVector<BrInfoRow> Run(TDataBase &db, const BrInfoFilter &filter, bool *ok = nullptr);
BrInfoChoices Choices(TDataBase &db);
// Every department (KSMC, BH), by number.
QList<QPair<QString, QString>> Departments(TDataBase &db);

} // namespace BrInfoQuery
