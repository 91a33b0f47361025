#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TDataBase;

// The station's users (EMR_YHB, shown through VIEW_EMR_YHB) as its user forms keep them: the
// person, department, position, title, whether enabled and the rights group. Other programs'
// columns stay as they are. Cards are bound as parameters.
namespace StationUsers {

// The grid's columns of every user, in the order the view gives them: card, name, sex, department,
// position, title, telephone, address, state, rights group. False when the statement failed.
bool List(TDataBase &db, QVector<QStringList> *rows);

struct Group {
    QVariant id;
    QString name;
};
// The rights groups of the station in table order.
QVector<Group> Groups(TDataBase &db);

// A user as the view shows it.
struct Shown {
    QString card, name, sex, department, position, title, phone, address, group;
    bool enabled = false;
};
// False when the statement failed or no user has the card.
bool Read(TDataBase &db, const QString &card, Shown *user);

struct Entry {
    QString card, name, sex, department, position, title, phone, address;
    QVariant group; // the group's id; null keeps the user's group
    bool enabled = true;
};
enum class Saved { Stored, EmptyCard, EmptyName, NoDepartment, NoPosition, NoTitle, CardTaken, Failed };
// A new user when card is empty, else the user of card (who may take another card that no one
// holds). Texts are stored trimmed; a new user has no work password.
Saved Save(TDataBase &db, const QString &card, const Entry &entry);

// False when the statement failed or no row went.
bool Remove(TDataBase &db, const QString &card);

} // namespace StationUsers
