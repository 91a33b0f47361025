#pragma once

#include <QString>
#include <QStringList>

class TDataBase;

// The signed-in user of the program, loaded after a successful login and read by every form.
class CPerson {
public:
    explicit CPerson(TDataBase *database = nullptr);

    // The database object the user is read from (the data module's).
    void SetDataBase(TDataBase *database);

    // Fills the user of card from the database; true when the card's row exists and could be read.
    // Every field is emptied first, so a false result leaves no user at all. The rights are false
    // when the user's rights group is missing.
    bool LoadUser(const QString &card);
    // Replaces the viewable departments from a viewkb text: every number followed by a comma.
    void SetViewKb(const QString &text);
    // True when password is the card's work password (TDataBase::CheckLogin).
    bool CheckPassword(const QString &card, const QString &password);

    QString GZKH;           // work-card number
    QString Name;           // XM
    QString DeptNo;         // KBBH, blanks trimmed
    QString DeptName;       // emr_kb.ksmc
    QStringList ViewKb;     // departments whose patients the user may see
    bool ShowRight = false;
    bool EditRight = false;
    bool DeleteRight = false;

private:
    // Leaves no user: empty texts, no viewable departments, no rights.
    void Clear();

    TDataBase *m_database;
};
