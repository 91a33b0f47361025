#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// The rights catalogue (EMR_QX) and the rights groups of the administration program: EMR_QXZ names a
// group by its number, EMR_QXZQX lists the rights a group pre-ticks for a user. Groups 1 to 10 are the
// default groups; 10 holds every right.
class RightsGroupStore {
public:
    struct Right {
        QString id;    // qxid
        QString name;  // qxmc
    };
    struct Group {
        int number = 0;  // qxzid
        QString name;    // qxzmc
    };
    enum class Result {
        Saved,
        Default,  // a default group is not removed
        Missing,  // no group of that number
        Failed    // a statement failed; nothing is changed
    };

    explicit RightsGroupStore(TDataBase &db);

    // The rights of one workstation in catalogue order (seq).
    bool Catalogue(const QString &workstation, QVector<Right> *rights);
    // Every group, by number.
    bool Groups(QVector<Group> *groups);
    // The qxid of every right of the group.
    QStringList Rights(int number, bool *failed = nullptr);

    // A new group under the largest number + 1 (1 for an empty table); the key decides between two
    // seats, the later one retrying once with a fresh number. The number stored, 0 after a failure.
    int Add(const QString &name);
    Result Rename(int number, const QString &name);
    // Replaces the group's rights by rights (each once, in the order given) in one transaction.
    Result SetRights(int number, const QStringList &rights);
    // Removes a group other than the default ones, with its rights, in one transaction. Users keep
    // the number in their qxzid.
    Result Remove(int number);

    QString LastError() const { return m_error; }

    static bool IsDefault(int number) { return number >= 1 && number <= 10; }

private:
    Result fail();

    TDataBase &m_db;
    QString m_error;
};
