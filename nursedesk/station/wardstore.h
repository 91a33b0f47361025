#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class TDataBase;

// The statements of the wards (EMR_BQ) and departments (EMR_KB) as the station keeps them. A new row
// is inserted only when it is saved, under the highest whole-number code plus one (the code's unique
// key decides between two seats, the loser retrying once). Names are compared and stored trimmed; a
// department stores its ward's code and that ward's name as they are when it is saved.
class WardStore {
public:
    enum class Kind { Ward, Department };
    struct Row {
        QString code;     // empty for a row not saved yet
        QString name;
        QString wardCode; // departments
        QString wardName; // departments: the ward's name when the row was saved
        QString address;
        QString remark;
        QString creator;
        QDateTime created;
        QString modifier;
        QDateTime modified;
    };
    struct Node {
        QString code;
        QString name;
    };
    enum class Result {
        Saved,
        EmptyName,
        EmptyWard,     // a department without an existing ward
        DuplicateName, // another row has the name
        InUse,         // a ward with departments or patients, a department with users, patients or admissions
        Failed         // a statement failed; nothing was changed
    };

    WardStore(TDataBase &db, Kind kind);

    // Every row's code and name, by code as text; false when the statement failed.
    bool List(QVector<Node> *nodes);
    // False when the statement failed or no row has the code.
    bool Read(const QString &code, Row *row);
    // Inserts a row without code, else updates the row of its code; stamps the user and the time as
    // the last change (and the creation of a new row). On success row holds what was stored.
    Result Save(Row *row, const QString &user, const QDateTime &now);
    Result Remove(const QString &code);

private:
    Result checkName(const Row &row);
    bool inUse(const QString &code, bool *failed);

    TDataBase &m_db;
    Kind m_kind;
    QString m_table;
    QString m_nameColumn;
};
