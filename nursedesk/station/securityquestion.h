#pragma once

#include <QString>

class TDataBase;

// The security question of a card (EMR_YHB MMquestion, MManswer in the one-way form of work
// passwords) and the recovery of a forgotten work password through it. Cards are bound as parameters.
namespace SecurityQuestion {

struct Card {
    bool hasPassword = false; // a work password other than the empty one (false for no such card)
    QString question;         // as stored; empty when the card has none
};
// False when the statement failed.
bool Read(TDataBase &db, const QString &card, Card *result);

enum class Stored { Stored, NoUser, Failed };
// The question as entered and the answer in the one-way form.
Stored Store(TDataBase &db, const QString &card, const QString &question, const QString &answer);

enum class Answer { Right, Wrong, Locked, Failed };
// Compares the answer as typed with the stored one (a plain one stored earlier is accepted). While
// the login policy is on a wrong answer counts as a failed login of the card, and a locked card is
// Locked whatever was answered.
Answer Check(TDataBase &db, const QString &card, const QString &answer);
// True while the login policy is on and the card is locked for today.
bool IsLocked(TDataBase &db, const QString &card);

// Stores the work password in its one-way form; false when no row took it.
bool SetPassword(TDataBase &db, const QString &card, const QString &password);

} // namespace SecurityQuestion
