#pragma once

#include <QString>
#include <QVector>

class TDataBase;

// The station's rights groups (Emr_Powergroup): a name and one of three levels over other users'
// records, 0 browse (power_show), 1 modify (power_edt), 2 delete (power_del).
namespace StationGroups {

struct Group {
    int id = 0;
    QString name;
    int level = -1; // the highest level whose bit is set; -1 for none
};
// Every group in table order; false when the statement failed.
bool List(TDataBase &db, QVector<Group> *groups);

enum class Result { Done, Duplicate, Failed };
// Names are taken as typed; one that another group has exactly is a duplicate.
Result Add(TDataBase &db, const QString &name, int *id = nullptr);
Result Rename(TDataBase &db, int id, const QString &name);
// Sets the level's bit and clears the other two in one statement.
Result SetLevel(TDataBase &db, int id, int level);
// The group's users keep its id: without the group they hold no rights.
Result Remove(TDataBase &db, int id);

} // namespace StationGroups
