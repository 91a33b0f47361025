#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataBase;

// The grants of patient delegation (EMR_SQBRB) and what the delegation form lists beside them: a
// doctor's in-hospital admissions and the doctors by department. Admissions are told apart by
// inpatient number and admission count, doctors by card; a granter only ever replaces or removes
// his own grants. Every call gives false when a statement failed (the database layer has said so).
namespace DelegationStore {

struct Admission {
    QString zhuYuanNo;
    int ruYuanCount = 0;
    QString name;
};

struct Doctor {
    QString deptNo;
    QString card;
    QString name;
};

struct Department {
    QString deptNo;
    QString name;
    QList<Doctor> doctors;
};

// One holder of a grant as the form shows it: department name and doctor's name.
struct Grantee {
    QString department;
    QString doctor;
};

// The admissions in hospital that the doctor with this card attends, by number and count; with a
// prefix only the numbers that begin with it (taken literally).
bool InHospital(TDataBase &db, const QString &card, QList<Admission> *admissions, const QString *prefix = nullptr);

// Every department (by number) with its users (by card), departments without users included.
bool Departments(TDataBase &db, QList<Department> *departments);
// The users whose names begin with the text: only those of the lowest-numbered department of a
// match, under that department; an empty text gives every user of a known department.
bool DoctorsNamed(TDataBase &db, const QString &text, QList<Department> *departments);

// The admissions the granter has granted (number and count; no names).
bool GrantedBy(TDataBase &db, const QString &granter, QList<Admission> *admissions);
// The cards the granter has granted the admission to.
bool GrantedCards(TDataBase &db, const QString &granter, const Admission &admission, QStringList *cards);
// Everybody who holds a grant of the admission, whoever granted it, by department and name.
bool Grantees(TDataBase &db, const Admission &admission, QList<Grantee> *grantees);
// True when the granter holds a grant of the admission; false also when the statement failed.
bool HasGrant(TDataBase &db, const QString &granter, const Admission &admission);

// Replaces the granter's grants of these admissions by one to each doctor, in one transaction.
bool Save(TDataBase &db, const QString &granter, const QList<Admission> &admissions, const QList<Doctor> &doctors);
// Removes the granter's grants of these admissions, in one transaction.
bool Remove(TDataBase &db, const QString &granter, const QList<Admission> &admissions);

} // namespace DelegationStore
