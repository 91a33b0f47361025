#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TDataBase;

// The users of the suite (EMR_YHB) with the rights they hold (EMR_YHBQX), as the user forms of the
// administration and nurse-station programs read, write and remove them. The work password (Mm) is
// never written here: the password dialog does that.
class UserStore {
public:
    // The login columns, one per program (DoctorWorkStation, warddesk, SysManager, recorddesk).
    struct LoginFlags {
        bool doctor = false;
        bool ward = false;
        bool admin = false;
        bool record = false;
    };

    // One user row. Texts are trimmed when written. A column left unset is not written: null for a
    // new user, its stored value for a changed one.
    struct User {
        QString card;      // GZKH
        QString name;      // XM
        QString sex;       // XB
        QString phone;     // LXDH
        QString address;   // ZZ
        bool enabled = true; // ZT
        std::optional<QString> department;  // KBBH
        std::optional<QString> ward;        // BQBH
        std::optional<QString> post;        // ZWBH
        std::optional<QString> title;       // ZCBH
        std::optional<int> rightsGroup;     // qxzid (EMR_QXZ; 10 holds every right)
        std::optional<int> stationGroup;    // powergroupid (Emr_Powergroup of the nurse station)
        std::optional<QString> viewKb;      // viewkb: department codes, each followed by ","
        std::optional<LoginFlags> loginFlags;
    };

    enum class Result {
        Saved,
        Empty,      // card or name empty after trimming
        CardTaken,  // another user holds the card
        Missing,    // the user to change or remove has no row
        Failed      // a statement failed; nothing of the change is kept
    };

    explicit UserStore(TDataBase &db);

    // The stored row of the card; codes, groups and viewkb are set where the row has a value, the
    // login flags always. False when there is no row or the read failed (failed tells them apart).
    bool Read(const QString &card, User *user, bool *failed = nullptr);
    // True when a user other than ownCard (empty for a new user) holds the card, compared trimmed.
    // A failed read counts as taken.
    bool CardTaken(const QString &card, const QString &ownCard = QString());
    // The qxid of every EMR_YHBQX row of the card.
    QStringList Rights(const QString &card, bool *failed = nullptr);

    // Writes a new user (oldCard empty) or the row of oldCard, whose card may change to user.card.
    // With rights, the EMR_YHBQX rows of the old and the new card are replaced by one row per right
    // (each right once, in the order given) for the new card. One transaction: after a failure
    // nothing is changed.
    Result Save(const User &user, const QString &oldCard, const std::optional<QStringList> &rights = std::nullopt);
    // Removes the card's row and its rights rows in one transaction. Other tables keep the card.
    Result Remove(const QString &card);

    // True when saving user with rights over oldCard (empty for a new user) changes what the user
    // may do: a different rights group, or a different set of rights (a member of group 10 staying in
    // it holds every right whatever is ticked). A failed read counts as a change.
    bool ChangesRights(const User &user, const QString &oldCard, const QStringList &rights);

    // The text of the last failed statement (without any password); empty after success.
    QString LastError() const { return m_error; }

    // The card of the built-in administrator: Emr_XTCSB "AdminCard", else "415263".
    static QString AdministratorCard(TDataBase &db);
    // The rights group that holds every right.
    static constexpr int AllRightsGroup = 10;

private:
    Result fail();
    bool writeRow(const User &user, const QString &oldCard, Result *result);
    bool writeRights(const QString &oldCard, const QString &card, const QStringList &rights);

    TDataBase &m_db;
    QString m_error;
};
