#pragma once

#include <QString>
#include <QVector>

class TDataBase;

// What the user form lists: the departments, the users with their department codes, and the code
// lists its boxes choose from.
namespace UserDirectory {

struct Entry {
    QString code;  // department code, or the user's card
    QString name;  // department name, or the user's name
    QString department; // users only: KBBH, trimmed; empty when null or blank
};

// Every department (EMR_KB) by code.
bool Departments(TDataBase &db, QVector<Entry> *departments);
// Every user (EMR_YHB) by card.
bool Users(TDataBase &db, QVector<Entry> *users);

}
