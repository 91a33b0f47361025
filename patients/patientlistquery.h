#pragma once

#include "core/profile/patientlistsettings.h"
#include "patients/troomdate.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// The filter fields of the list window as one run reads them.
struct PatientListFilter {
    QString caseNo;
    QString zhuYuanNo;
    QString name;
    QString bed;
    QString diagnosis;
    QString state = QStringLiteral("在院");
    QString doctor;        // doctordesk: the card box as it stands; nursedesk: the doctor name box
    QString ward;          // recorddesk
    QString sortBox;       // recorddesk, warddesk
    QDate admittedFrom;
    QDate admittedTo;
    QDate dischargedFrom;
    QDate dischargedTo;
    QString department;    // the hidden department number; "全部" for every department
    int sortMode = 0;      // 0 time order, 1 name order
};

// Who runs the list: department scope, delegations and nursedesk's row check depend on the user.
struct PatientListUser {
    QString card;
    QString name;
    QString deptNo;
    QStringList viewKb;
    bool anyRecordRight = false; // show, edit or delete right of the rights group
};

// Which admissions the list holds and in which order.
class PatientListQuery {
public:
    PatientListQuery(TDataBase &db, const PatientListSettings &settings, const PatientListUser &user);

    // False when either range starts after it ends; a single bound is always accepted.
    static bool DateRangesValid(const PatientListFilter &filter);
    // Runs the main query and the delegations; rows and count are replaced. False when a statement
    // failed (the runner has shown it); the rows of the statements that worked are kept.
    bool Run(const PatientListFilter &filter);
    SqlStatement MainStatement(const PatientListFilter &filter) const;
    SqlStatement DelegationStatement() const;

    // Bed order: by length of the bed text, then by character codes, keeping the query order of
    // equal beds; doctordesk puts empty beds and "00" last in their order.
    static void SortByBed(QVector<TRoomDate> &rows, bool emptyAndZeroLast);
    // The card's age: ZHAGE when given, else years "岁", or months "月" and days "天" that are not 0.
    static QString AgeText(const QString &zhage, int years, int months, int days);

    QVector<TRoomDate> rows;
    int count = 0;  // rows of the main query, before nursedesk's row check and without delegations

private:
    TDataBase &m_db;
    PatientListSettings m_settings;
    PatientListUser m_user;
};
