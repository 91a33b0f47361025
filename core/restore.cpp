/*
 * Tests whether a SQLite file belongs to this system and swaps it in for emr.mdb by a rename. The
 * swap repeats none of the tests, so a caller has to run IsEmrDatabase on the file first and hand
 * over one that is completely written. SQLite's C interface is used directly for the test, apart
 * from the data module's connection.
 */
#include "restore.h"

#include "programfolder.h"
#include "tdatabase.h"
#include "tdmod.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>

namespace {

// Tables every database of this system has had since its first version.
const char *const keyTables[] = {"ver", "EMR_YHB", "EMR_BGBLB", "EMR_DOC_EMR_INFO", "Emr_Backup"};

bool hasSqliteHeader(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The 16 bytes are the 15 characters and the literal's terminating zero; a shorter file yields
    // a shorter array and compares unequal.
    return in.read(16) == QByteArray("SQLite format 3", 16);
}

bool singleText(sqlite3 *db, const char *statement, const char *bound, QByteArray *text)
{
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) != SQLITE_OK)
        return false;
    if (bound)
        sqlite3_bind_text(query, 1, bound, -1, SQLITE_STATIC);
    const bool row = sqlite3_step(query) == SQLITE_ROW;
    // Copied before the finalize, which invalidates SQLite's pointer to the text.
    if (row)
        *text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    return row;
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
    // canonicalFilePath follows symbolic links but is empty for a missing file, so two missing
    // files would look equal; absolute paths decide in that case.
    if (target.exists() && live.exists())
        return target.canonicalFilePath() == live.canonicalFilePath();
    return target.absoluteFilePath() == live.absoluteFilePath();
}

bool Restore::IsEmrDatabase(const QString &file)
{
    if (!hasSqliteHeader(file))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that has to be released.
        sqlite3_close(db);
        return false;
    }
    QByteArray check;
    bool sound = singleText(db, "PRAGMA quick_check", nullptr, &check) && check == "ok";
    for (const char *table : keyTables) {
        QByteArray found;
        sound = sound
                && singleText(db, "select name from sqlite_master where type = 'table' and lower(name) = lower(?)",
                              table, &found);
    }
    sqlite3_close(db);
    return sound;
}

bool Restore::ReplaceLive(const QString &written)
{
    const QString live = LiveDatabase();
    TDataBase *database = DMod ? DMod->DataBase.get() : nullptr;
    const bool reconnect = database && database->kind() == 2;
    if (reconnect)
        database->Close();
    // Tested after Close, because SQLite normally removes the -wal file when the last connection
    // closes.
    const bool journal = QFile::exists(live + QStringLiteral("-journal")) || QFile::exists(live + QStringLiteral("-wal"));
    const bool moved = !journal
                       && std::rename(QFile::encodeName(written).constData(), QFile::encodeName(live).constData()) == 0;
    if (reconnect && !database->Connect(2))
        return false;
    return moved;
}
