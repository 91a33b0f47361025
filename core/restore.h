#pragma once

#include <QString>

// Putting a backup back in place of the program's database file "emr.mdb".
class Restore {
public:
    // The program's own database file, whose connection the data module holds.
    static QString LiveDatabase();
    static bool IsLiveDatabase(const QString &path);

    // True when file is a sound SQLite database holding this system's key tables. Anything else
    // (another program's SQLite file, a damaged or foreign file) must never replace the database.
    static bool IsEmrDatabase(const QString &file);

    // Puts the completely written file in place of the program's database: closes the data module's
    // connection, renames the file over the database and connects again. User-interface thread only.
    // False (the database left as it was) when a journal of the database is still there, which would
    // otherwise be played back into the new file.
    static bool ReplaceLive(const QString &written);
};
