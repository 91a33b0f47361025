#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

class TDataBase;
class TEmrRz;

// The database rules of registering and editing an admission. Columns are named parameters whose
// names are the column names behind ":".
class Registration {
public:
    enum class Numbering {
        NextCount,   // doctordesk: the next count of the number; refused while one admission is "在院"
        TypedCount   // nursedesk: the count as typed; refused when the number exists at all
    };

    // log null: no operation log.
    Registration(TDataBase &db, TEmrRz *log, const QString &userName, const QString &userCard,
                 Numbering numbering = Numbering::NextCount);

    // The name of the number's first discharged admission; empty when it has none.
    QString DischargedName(const QString &zhuYuanNo);

    // Appends the admission in one transaction that holds the number against other seats. False
    // after the refusal or the database error has been shown. count: the typed count (TypedCount);
    // the count given to the admission is returned there.
    bool Create(const QString &zhuYuanNo, const SqlParams &columns, const QString &deptNo, QString *count);
    // Writes the columns of admission (number, count); a changed number is refused while another
    // row has it or rows of other tables belong to the admission.
    bool Update(const QString &zhuYuanNo, const QString &count, const QString &newZhuYuanNo, const SqlParams &columns);

private:
    bool refuse(const QString &caption, const QString &text);
    bool log(const QString &operation, const SqlParams &columns, const QString &zhuYuanNo);

    TDataBase &m_db;
    TEmrRz *m_log;
    QString m_userName;
    QString m_userCard;
    Numbering m_numbering;
};
