#pragma once

#include "tests/support/messagerecorder.h"
#include "tests/support/programfixture.h"

#include <QString>
#include <QVariant>
#include <QObject>
#include <functional>
#include <memory>

class Backup;
class TDMod;
class TDataBase;

// doctordesk on a fresh local database file (a program fixture): a data module whose connection is
// the program's "emr.mdb" and the only one on it, and a recorder answering every message with answer.
class LiveDatabase {
public:
    explicit LiveDatabase(MessageButton answer = MessageButton::Ok);
    ~LiveDatabase();

    bool isValid() const;
    QString error() const { return m_fixture.error(); }
    QString folder() const;
    QString file() const;              // the program's "emr.mdb"
    TDataBase &db();
    MessageRecorder &messages() { return m_fixture.messages(); }

    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    QString hospital();                // EMR_HOSPITALSET.hospital: the marker the tests change
    bool setHospital(const QString &name);

    // A SQLite file holding one table t with a blob of the given size.
    static bool makeFile(const QString &path, int blobBytes, const QString &table = QStringLiteral("t"));
    // The hospital marker as a connection of its own, opened now on file, reads it.
    static QString hospitalIn(const QString &file);

private:
    ProgramFixture m_fixture;
    QString m_folder;
};

// Runs the copy to its end while events run (the copy waits on them); false on a time-out.
bool runToEnd(Backup &copy);

// Counts the progress steps of the copies it follows, as a window that started them would.
class ProgressCounter : public QObject {
    Q_OBJECT
public:
    // Connects the copy's progress, which then waits for each step to be counted.
    void follow(Backup &copy);
    void step(int maximum)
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
