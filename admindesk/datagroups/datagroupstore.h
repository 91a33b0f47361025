#pragma once

#include <QString>
#include <QVector>

class TDMod;

namespace admindesk {

// The statements of the data groups (Emr_DataGroup). A group's id becomes an element name of the
// data-group XML, which holds two levels: top groups and the groups under them.
class DataGroupStore {
public:
    struct Row {
        QString id;
        QString name;
        bool custom = true;
        bool inUse = true;
        QString parent; // empty for a top group
        QString uid;
    };
    enum class Check {
        Stored,
        Empty,          // id or name empty after trimming
        BadId,          // no element name
        Exists,         // the id is taken
        BadParent,      // the parent is the group itself, no top group, or missing
        ParentOfOthers, // a group with sub-groups gets no parent
        Default,        // a default group is not deleted
        HasChildren,    // a group with sub-groups is not deleted
        Failed          // the statement failed or changed no row
    };

    // On the module's database object; new UIDs come from its serials.
    explicit DataGroupStore(TDMod &module);

    // Every group whose name contains the trimmed filter ("%", "_" and "\" taken literally), by id.
    bool List(const QString &filter, QVector<Row> *rows);
    bool Read(const QString &id, Row *row);
    // A new custom group under the next six-digit UID (the UID's unique key decides between two
    // seats); id, name and parent trimmed. *uid is the UID stored.
    Check Add(const Row &row, QString *uid = nullptr);
    // A custom group takes name, use flag and parent; a default group only its use flag.
    Check Change(const Row &row);
    // Whether the group may be deleted: Stored, Default, HasChildren or Failed.
    Check CanRemove(const QString &id);
    Check Remove(const QString &id);

private:
    Check parentCheck(const QString &id, const QString &parent);

    TDMod &m_module;
};

}
