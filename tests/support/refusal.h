#pragma once

#include <QString>

class TestDatabase;

// Makes the database refuse every `operation` ("insert", "update" or "delete") on the table, or with
// a condition on the row ("new.sortno = 3") only the rows it holds for, as a failing statement would;
// false (with the database's error()) when the trigger could not be made.
bool refuse(TestDatabase &t, const QString &operation, const QString &table, const QString &condition = QString());

// Makes every insert into the table on the server take a moment (ms), so that the writes of two
// seats overlap; false (with the database's error()) when the trigger could not be made.
bool slowInserts(TestDatabase &t, const QString &table, int ms = 50);
