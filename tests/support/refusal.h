#pragma once

#include <QString>

class TestDatabase;

// Makes the database refuse every `operation` ("insert", "update" or "delete") on the table, or with
// a condition on the row ("new.sortno = 3") only the rows it holds for, as a failing statement would;
// false (with the database's error()) when the trigger could not be made.
bool refuse(TestDatabase &t, const QString &operation, const QString &table, const QString &condition = QString());
