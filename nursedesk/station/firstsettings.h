#pragma once

#include <QString>

class TDataBase;

// The basic data of a fresh installation: its first ward, first department and first user, written
// together. Names are compared and stored trimmed; a ward or department of that name already there is
// taken as it is.
namespace FirstSettings {

struct Entry {
    QString department;
    QString card;
    QString ward;
    QString name;
};

enum class Result {
    Saved,
    CardExists, // a user holds the card; nothing was written
    Failed      // a statement failed; everything was rolled back
};

Result Save(TDataBase &db, const Entry &entry, QString *error = nullptr);

// The ward name of the department of that name; empty when there is none.
QString WardOfDepartment(TDataBase &db, const QString &department);
// Whether EMR_YHB holds a user who may log in.
bool HasEnabledUsers(TDataBase &db);
// An enabled user's card with its password, as the login checks them.
bool IsEnabledUser(TDataBase &db, const QString &card);

// A code of the ward and department tables: the number with at least two digits.
QString CodeText(int number);

} // namespace FirstSettings
