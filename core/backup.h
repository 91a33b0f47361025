#pragma once

#include "restore.h"

#include <QString>
#include <QThread>

struct sqlite3;

// Copies one SQLite database file to another on its own thread, page by page through SQLite's
// online backup, so a database in use is copied as one consistent state. The copy is written to a
// private temporary file in the target's folder and renamed over the target only when complete.
// When the target is the program's own database (restore) the copy is checked and then written
// into the database file in place on the user-interface thread (Restore::ReplaceLive).
//
// Progress goes, with every finished step, to the backup form "备份与还原" when one exists, else to
// the login window: its BackupProgress(int maximum) runs on the user-interface thread while this
// thread waits. The result box "操作成功" / "操作失败" is shown there too; the thread ends when it is
// closed; a restore that could not be done as a whole says why instead. Whoever waits for the
// thread must keep the user-interface thread's events running (an event loop, never
// QThread::wait), or both wait forever.
//
// Only one copy runs in the process at a time; a second one is refused and never starts.
class Backup : public QThread {
    Q_OBJECT
public:
    // Unless suspended, starts at once (see Refused()). The creator frees the object after it ended.
    Backup(bool CreateSuspended, const QString &source, const QString &target, QObject *parent = nullptr);

    // Starts the copy; false (and nothing started) while another copy of the process runs.
    bool Start();
    bool Refused() const { return m_refused; }
    bool Succeeded() const { return m_result == Restore::Result::Done; }
    Restore::Result Result() const { return m_result; }
    QString source() const { return m_source; }
    QString target() const { return m_target; }

    // True while a copy of this process runs.
    static bool Running();
    // Returns once the copy of this process that runs has ended, handling events meanwhile.
    // User-interface thread only; the program waits so before it ends.
    static void WaitForRunning();

    // A file name for a backup: the characters a path cannot hold in a name ("/", "\", ":", control
    // characters) become "-", surrounding blanks are dropped.
    static QString CleanName(const QString &name);

    // Lets the login window run the automatic backup (loginHooks().backupFile): copies and waits
    // while events run; false when the copy failed or was refused.
    static void Install();

signals:
    // One finished step; maximum is always 1 (the bar is full after the first).
    void Progress(int maximum);
    void Report(Restore::Result result);

protected:
    void run() override;

private:
    Restore::Result Execute();
    bool copyPages(sqlite3 *from, sqlite3 *to);
    void BackupProgress();
    Restore::Result replaceTarget(const QString &written, bool restoring);

    QString m_source;
    QString m_target;
    bool m_refused = false;
    Restore::Result m_result = Restore::Result::Failed;
};
