#pragma once

#include "core/backup/restore.h"

#include <QString>
#include <QThread>

#include <functional>

struct sqlite3;
class TDataBase;

// Copies one SQLite database file to another on its own thread, page by page through SQLite's
// online backup, so a database in use is copied as one consistent state. The copy is written to a
// private temporary file in the target's folder and renamed over the target only when complete.
// When the target is the program's own database (restore) the copy is checked and then written
// into the database file in place on the user-interface thread (Restore::ReplaceLive).
//
// Progress goes out, with every finished step, as the signal Progress, which the window that
// started the copy connects (blocking queued: this thread waits while the window shows it). The
// result box "操作成功" / "操作失败" is shown on the user-interface thread, under the caption of the
// program's profile; the thread ends when it is closed; a restore that could not be done as a whole
// says why instead. Whoever waits for the thread must keep the user-interface thread's events
// running (an event loop, never QThread::wait), or both wait forever.
//
// Only one copy runs in the process at a time; a second one is refused and never starts.
class Backup : public QThread {
    Q_OBJECT
public:
    // Unless suspended, starts at once (see Refused()). live is the program's database object, which
    // a restore closes and connects again, and whose profile gives the result box its caption; it may
    // be null. The creator frees the object after it ended.
    Backup(bool CreateSuspended, const QString &source, const QString &target, TDataBase *live,
           QObject *parent = nullptr);

    // Starts the copy; false (and nothing started) while another copy of the process runs.
    bool Start();
    bool Refused() const { return m_refused; }
    // Before Start: false leaves the result box out, for callers that report the outcome themselves.
    void SetShowResult(bool show) { m_showResult = show; }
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

    // The copy is written to a file of the target's folder whose name starts with this prefix; SQLite
    // keeps that file's journal beside it under the same prefix. A copy killed half-way leaves them.
    static QString TemporaryPrefix();
    // Removes the temporary files (and their journals) of copies in folder that are older than this
    // program's start, so never those of a copy running now; the number removed. Called at program
    // start for the program folder and before each copy for the copy's folder.
    static int RemoveLeftovers(const QString &folder);

    // Lets the login window run the automatic backup (loginHooks().backupFile): copies and waits
    // while events run, handing each step to the hook's progress; false when the copy failed or was
    // refused. live gives the program's database object at the time of the copy.
    static void Install(std::function<TDataBase *()> live);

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
    Restore::Result replaceLive(const QString &written);

    QString m_source;
    QString m_target;
    TDataBase *m_live;
    bool m_refused = false;
    bool m_showResult = true;
    Restore::Result m_result = Restore::Result::Failed;
};
