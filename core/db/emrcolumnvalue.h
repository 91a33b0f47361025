#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A value from an outside system made into the binding form of one column of a shared EMR table:
// the EMR column's type decides (PostgreSQL refuses a text bound to an integer column). Integers and
// numbers from their text; dates and times to the second, an empty or unreadable date NULL; text as
// text, a date as "yyyy-MM-dd HH:mm:ss"; NULL stays NULL. False, with *error set, for a value the
// column cannot take (a text that is no number for an integer column) or an unknown column.
bool EmrColumnValue(const QSqlDatabase &emr, const QString &table, const QString &column, const QVariant &value,
                    QVariant *bound, QString *error);

// A value of an outside database as text, dates and times in one form whatever the driver gives:
// a date and time as "yyyy-MM-dd HH:mm:ss", a date as "yyyy-MM-dd", anything else as its text.
QString OutsideValueText(const QVariant &value);
