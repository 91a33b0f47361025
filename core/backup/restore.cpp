/*
 * Checks a file as a backup of this system and copies its content over a live database file
 * through SQLite's online backup. The caller is expected to run IsEmrDatabase first, since
 * ReplaceLive does no check of its own. ReplaceLive closes the program's connection, lets copyInto
 * do the work on two handles of its own and then connects again. The raw handles come from
 * OpenFile, and the function that opened one closes it before it returns.
 */
#include "core/backup/restore.h"

#include "core/db/tdatabase.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Tables every database of this system has had since its first version.
const char *const keyTables[] = {"ver", "EMR_YHB", "EMR_BGBLB", "EMR_DOC_EMR_INFO", "Emr_Backup"};

// Waits for the other connections of the database to finish their work, up to ten seconds.
constexpr int lockWaitMs = 50;
constexpr int lockWaits = 200;

bool hasSqliteHeader(const QString &file)
{
    // The header is the 15 letters and their closing zero byte, hence 16. An empty or shorter file
    // fails here, although SQLite itself would open an empty file as a valid empty database.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return in.read(16) == QByteArray("SQLite format 3", 16);
}

bool singleText(sqlite3 *db, const char *statement, const char *bound, QByteArray *text)
{
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) != SQLITE_OK)
        return false;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so bound must stay valid until
    // the finalize below.
    if (bound)
        sqlite3_bind_text(query, 1, bound, -1, SQLITE_STATIC);
    const bool row = sqlite3_step(query) == SQLITE_ROW;
    // The column text belongs to the statement and is gone after sqlite3_finalize, so it is copied
    // first.
    if (row)
        *text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    return row;
}

Restore::Result copyInto(const QString &written, const QString &live)
{
    sqlite3 *from = Restore::OpenFile(written, SQLITE_OPEN_READONLY);
    sqlite3 *to = from ? Restore::OpenFile(live, SQLITE_OPEN_READWRITE) : nullptr;
    sqlite3_backup *copy = to ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
    int result = SQLITE_ERROR;
    if (copy) {
        int waits = 0;
        // With -1 one step copies all remaining pages, so success is SQLITE_DONE, not SQLITE_OK.
        result = sqlite3_backup_step(copy, -1);
        // Only a lock is worth a retry: after the first try come up to 200 more, 50 ms apart.
        // Another error ends the loop at once.
        while ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && ++waits <= lockWaits) {
            sqlite3_sleep(lockWaitMs);
            result = sqlite3_backup_step(copy, -1);
        }
        // Finishing also rolls back an incomplete copy in the target. It has to come before the
        // closes, as SQLite refuses to close a connection with an unfinished backup.
        sqlite3_backup_finish(copy);
    }
    sqlite3_close(to);
    sqlite3_close(from);
    if (result == SQLITE_DONE)
        return Restore::Result::Done;
    return result == SQLITE_BUSY || result == SQLITE_LOCKED ? Restore::Result::InUse : Restore::Result::Failed;
}

}

QString Restore::LiveDatabase()
{
    return ProgramFolder::file(QStringLiteral("emr.mdb"));
}

bool Restore::IsLiveDatabase(const QString &path)
{
    const QFileInfo target(path);
    const QFileInfo live(LiveDatabase());
    // Canonical paths see through links but are empty for missing files, so two missing files
    // would compare equal. They are used only when both exist.
    if (target.exists() && live.exists())
        return target.canonicalFilePath() == live.canonicalFilePath();
    return target.absoluteFilePath() == live.absoluteFilePath();
}

bool Restore::IsEmrDatabase(const QString &file)
{
    if (!hasSqliteHeader(file))
        return false;
    sqlite3 *db = Restore::OpenFile(file, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    QByteArray check;
    bool sound = singleText(db, "PRAGMA quick_check", nullptr, &check) && check == "ok";
    for (const char *table : keyTables) {
        QByteArray found;
        // After the first failure no further query runs, yet the loop still falls through to the
        // close.
        sound = sound
                && singleText(db, "select name from sqlite_master where type = 'table' and lower(name) = lower(?)",
                              table, &found);
    }
    sqlite3_close(db);
    return sound;
}

Restore::Result Restore::ReplaceLive(const QString &written, const QString &live, TDataBase *database)
{
    // Closing the connection would silently drop the work of its open transaction.
    if (database && database->InTransaction())
        return Result::InTransaction;
    const bool reconnect = database && database->kind() == 2;
    if (reconnect)
        database->Close();
    const Result copied = copyInto(written, live);
    // The reconnect is tried after a failed copy too, so the program isn't left without its
    // connection.
    if (reconnect && !database->Connect(2))
        return copied == Result::Done ? Result::NotReconnected : Result::Failed;
    return copied;
}

sqlite3 *Restore::OpenFile(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed as
        // well. Closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
