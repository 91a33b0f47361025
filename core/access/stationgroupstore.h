#pragma once

#include <QString>
#include <QVector>

class TDataBase;

// The rights groups of the nurse station (Emr_Powergroup): each grants one level over records other
// users wrote, read by CPerson into the show, edit and delete rights of the signed-in user.
class StationGroupStore {
public:
    enum class Level { Show, Edit, Delete };
    struct Group {
        int id = 0;        // groupid
        QString name;      // groupname
        bool show = false; // power_show (null reads false)
        bool edit = false; // power_edt
        bool remove = false; // power_del
    };
    enum class Result {
        Saved,
        Duplicate, // another group has exactly that name
        Missing,   // no group of that id
        Failed     // the statement failed
    };

    explicit StationGroupStore(TDataBase &db);

    // Every group, by id.
    bool Groups(QVector<Group> *groups);
    // A new group named exactly as given (no level yet); *id the key the database gave it.
    Result Add(const QString &name, int *id = nullptr);
    Result Rename(int id, const QString &name);
    // Sets the one level and clears the other two in one statement.
    Result SetLevel(int id, Level level);
    // Users keep the id in their powergroupid (they then hold none of the three rights).
    Result Remove(int id);

    QString LastError() const { return m_error; }

private:
    // True when a group other than exceptId has exactly the name; a failed read counts as taken.
    bool nameTaken(const QString &name, int exceptId);
    Result written(const class TQuery &query);

    TDataBase &m_db;
    QString m_error;
};
