#pragma once

#include "messagerecorder.h"
#include "testdatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QTimer;
class QWidget;
class TDMod;

// One program run against a fresh database of the current back end: the program profile, a data
// module whose database object points at the fixture's database, and a recorder answering every
// message.
class DeskFixture {
public:
    explicit DeskFixture(const QString &program = QStringLiteral("doctordesk"));
    ~DeskFixture();

    bool isValid() const;
    QString error() const;
    TestDatabase &database() { return m_database; }
    TDataBase &db();  // the data module's database object
    MessageRecorder &messages() { return *m_messages; }

    struct User {
        QString card;
        QString password;
        int zt = 1;
        int loginColumn = 1;   // the program's login column
        QVariant qxzid;        // rights group
    };
    bool addUser(const User &user);
    // A right the card holds, by name at a workstation; the EMR_QX row is added when missing.
    bool grant(const QString &card, const QString &right, const QString &workstation);
    bool setPolicy(bool on, int threshold);
    QVariant userValue(const QString &card, const QString &column);
    int logRows();

private:
    TestDatabase m_database;
    std::unique_ptr<TDMod> m_module;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_error;
    int m_rightSerial = 0;
};

// Runs action once on the active modal widget of the given objectName as soon as it is shown.
std::unique_ptr<QTimer> whenModal(const QString &objectName, std::function<void(QWidget *)> action);
