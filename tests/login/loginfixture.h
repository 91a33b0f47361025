#pragma once

#include "messagerecorder.h"
#include "testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TDMod;
class QTimer;
class QWidget;

// One program run against a fresh database of the current back end: the program profile, a data
// module whose database object and user point at the fixture's database, the brandskin plug-in in
// the program folder and a recorder answering every message.
class LoginFixture {
public:
    explicit LoginFixture(const QString &program = QStringLiteral("doctordesk"), bool withSkin = true);
    ~LoginFixture();

    bool isValid() const;
    QString error() const;
    TestDatabase &database() { return m_database; }
    TDataBase &db() { return m_database.db(); }
    MessageRecorder &messages() { return *m_messages; }

    struct User {
        User(const QString &card, const QString &password) : card(card), password(password) {}
        QString card;
        QString password;        // stored in the stored form unless plain is set
        bool plain = false;
        int zt = 1;
        int loginColumn = 1;     // the program's login column
        QVariant passwordChanged = QStringLiteral("1");
        QVariant failedLogins;   // DLCWJS
        QVariant lastLogin;      // SCDLRQ (QDateTime)
        QVariant validUntil;     // ZHYXQ (QDate)
    };
    bool addUser(const User &user);
    bool setPolicy(bool on, int threshold = 0);

    // One value of the card's EMR_YHB row.
    QVariant userValue(const QString &card, const QString &column);
    QDateTime serverNow();
    // The rows of EMR_RZ as "YJFL|EJFL|CZLX|RZRL|CZR|CZRNO", sorted.
    QStringList logRows();

private:
    TestDatabase m_database;
    std::unique_ptr<TDMod> m_module;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_error;
};

// Runs action once on the active modal widget of the given objectName as soon as it is shown
// (tests drive nested modal dialogs this way); the watch ends with the returned timer.
std::unique_ptr<QTimer> whenShown(const QString &objectName, std::function<void(QWidget *)> action);
