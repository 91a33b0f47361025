#pragma once

#include "messagerecorder.h"
#include "testdatabase.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class Backup;
class TDMod;
class TDataBase;

// doctordesk on a fresh local database file: a data module whose connection is the program's
// "emr.mdb", and a recorder answering every message with answer.
class LiveDatabase {
public:
    explicit LiveDatabase(MessageButton answer = MessageButton::Ok);
    ~LiveDatabase();

    bool isValid() const;
    QString error() const { return m_error; }
    QString folder() const;
    QString file() const;              // the program's "emr.mdb"
    TDataBase &db();
    MessageRecorder &messages() { return *m_messages; }

    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    QString hospital();                // EMR_HOSPITALSET.hospital: the marker the tests change
    bool setHospital(const QString &name);

    // A SQLite file holding one table t with a blob of the given size.
    static bool makeFile(const QString &path, int blobBytes, const QString &table = QStringLiteral("t"));
    // The hospital marker as a connection of its own, opened now on file, reads it.
    static QString hospitalIn(const QString &file);

private:
    TestDatabase m_database;
    std::unique_ptr<TDMod> m_module;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_error;
};

// Runs the copy to its end while events run (the copy waits on them); false on a time-out.
bool runToEnd(Backup &copy);

// Stands in for the login window of doctordesk: counts the progress it receives.
class Tfm_login : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void BackupProgress(int maximum)
    {
        ++calls;
        lastMaximum = maximum;
        if (onProgress)
            onProgress();
    }
    int calls = 0;
    int lastMaximum = 0;
    std::function<void()> onProgress; // runs on the user-interface thread while the copy waits
};
