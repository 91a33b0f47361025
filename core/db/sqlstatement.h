#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One named parameter: its name with the leading ":" and the value bound to it.
struct SqlParam {
    QString name;
    QVariant value;
};

// Parameters of one statement, e.g. {{":gzkh", card}, {":mm", stored}}.
using SqlParams = QList<SqlParam>;

// A statement the database object builds for its caller to run: one SELECT without an order clause
// (the caller may append "order by ..."), every value a named parameter listed in params.
struct SqlStatement {
    QString text;
    SqlParams params;
};
