#pragma once

#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QTimer;
class QWidget;
class TDMod;

// The program context a test needs, made in one place: one program run against a fresh database of
// the current back end (or the one named), with the program profile, a data module whose database
// object and user point at the fixture's database, the core's dialogs bound, and a recorder answering
// every message. With BrandSkin the suite's brandskin plug-in is put in the program folder too (the
// test then depends on the brandskin target).
class ProgramFixture {
public:
    enum Skin { NoSkin, BrandSkin };

    explicit ProgramFixture(const QString &program = QStringLiteral("doctordesk"), Skin skin = NoSkin);
    ProgramFixture(const QString &backend, const QString &program, Skin skin, MessageButton answer);
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    bool isValid() const;
    QString error() const;
    TestDatabase &database() { return m_database; }
    TDataBase &db() { return m_database.db(); }  // the fixture's own connection
    TDataBase &moduleDb();                       // the data module's database object
    MessageRecorder &messages() { return *m_messages; }

    struct User {
        User(const QString &card, const QString &password, int zt = 1, int loginColumn = 1,
             const QVariant &qxzid = QVariant())
            : card(card), password(password), zt(zt), loginColumn(loginColumn), qxzid(qxzid) {}
        QString card;
        QString password;        // stored in the stored form unless plain is set
        bool plain = false;
        int zt = 1;
        int loginColumn = 1;     // the program's login column
        QVariant qxzid;          // rights group
        QVariant passwordChanged = QStringLiteral("1");
        QVariant failedLogins;   // DLCWJS
        QVariant lastLogin;      // SCDLRQ (QDateTime)
        QVariant validUntil;     // ZHYXQ (QDate)
    };
    bool addUser(const User &user);
    // A right the card holds, by name at a workstation; the EMR_QX row is added when missing.
    bool grant(const QString &card, const QString &right, const QString &workstation);
    bool setPolicy(bool on, int threshold = 0);

    // One value of the card's EMR_YHB row.
    QVariant userValue(const QString &card, const QString &column);
    QDateTime serverNow();
    // The rows of EMR_RZ as "YJFL|EJFL|CZLX|RZRL|CZR|CZRNO", sorted.
    QStringList logRows();

    // Closes the fixture's own connection, so that only the data module holds the database.
    void closeOwnConnection() { m_database.closeDatabase(); }
    TDMod &module() { return *m_module; }

private:
    void start(const QString &program, Skin skin, MessageButton answer);

    TestDatabase m_database;
    std::unique_ptr<TDMod> m_module;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_error;
    int m_rightSerial = 0;
};

// Runs action once on the active modal widget of the given objectName as soon as it is shown
// (tests drive nested modal dialogs this way); the watch ends with the returned timer.
std::unique_ptr<QTimer> whenShown(const QString &objectName, std::function<void(QWidget *)> action);
