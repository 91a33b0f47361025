#pragma once

#include "core/db/sqlstatement.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TDataBase;
class TEmrRz;

// The writes of the list's actions on one admission (inpatient number and admission count). Each
// runs in one transaction together with its operation-log row (when a log is given): a failed
// statement leaves the admission as it was, writes no log row and gives false; the statement runner
// has shown the error.
class AdmissionActions {
public:
    enum class DeleteResult { Deleted, Failed, HasNursingRecords };

    // log null: no operation-log rows (nursedesk's actions).
    AdmissionActions(TDataBase &db, TEmrRz *log, const QString &userName, const QString &userCard);

    // The admission's name and attending doctor's card; empty when it is gone or the read failed.
    QString PeopleName(const QString &zhuYuanNo, const QString &count);
    QString DoctorCard(const QString &zhuYuanNo, const QString &count);

    bool Discharge(const QString &zhuYuanNo, const QString &count, const QDateTime &when);
    bool UndoDischarge(const QString &zhuYuanNo, const QString &count);
    bool SetArchived(const QString &zhuYuanNo, const QString &count, bool archived, const QString &logText);
    // The admission row, its records, data-group values and every delegation of it. Refused while
    // nursing records or chart days of the admission exist.
    DeleteResult Delete(const QString &zhuYuanNo, const QString &count);
    bool Transfer(const QString &zhuYuanNo, const QString &count, const QString &deptNo, const QString &doctorCard,
                  const QString &doctorName, const QString &logText);

private:
    // Runs the statements and the log row in one transaction; false when any failed.
    bool run(const QList<SqlStatement> &statements, const QString &operation, const QString &content);
    QString read(const QString &column, const QString &zhuYuanNo, const QString &count);

    TDataBase &m_db;
    TEmrRz *m_log;
    QString m_userName;
    QString m_userCard;
};
