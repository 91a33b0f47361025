#pragma once

#include <QString>

struct sqlite3;
class TDataBase;

// Putting a backup back in place of the program's database file "emr.mdb".
class Restore {
public:
    enum class Result {
        Done,           // the content is in place and the data module connected again
        Failed,         // nothing changed
        InUse,          // another connection kept the database locked past the wait: nothing changed
        InTransaction,  // the data module's connection is inside a transaction: nothing changed
        NotReconnected, // the content is in place, but the data module could not connect again
    };

    // The program's own database file, whose connection the data module holds.
    static QString LiveDatabase();
    static bool IsLiveDatabase(const QString &path);

    // True when file is a sound SQLite database holding this system's key tables. Anything else
    // (another program's SQLite file, a damaged or foreign file) must never replace the database.
    static bool IsEmrDatabase(const QString &file);

    // Writes the content of the checked, completely written file into the database file live, in
    // place and in one transaction of SQLite's own journal: every connection on live, of this or any
    // other program of the folder, sees the restored content afterwards. The program's database
    // object (may be null) is closed for the swap and connected again. User-interface thread only.
    static Result ReplaceLive(const QString &written, const QString &live, TDataBase *database);

    // An SQLite handle on an existing file (flags of sqlite3_open_v2); null when it cannot be opened.
    // The caller closes it with sqlite3_close.
    static sqlite3 *OpenFile(const QString &path, int flags);
};
