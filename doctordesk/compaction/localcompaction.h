#pragma once

#include <QString>

class TDataBase;

// Compaction of the local file "emr.mdb": the file as it was is kept as "emr.mdb.bak" by the
// online copy, then the live file is rewritten in place by VACUUM on the program's own connection.
// In place, because other programs may hold "emr.mdb" open: a rename would leave them writing
// into the ".bak". A copy that is refused or fails ends the compaction before anything changes.
class LocalCompaction {
public:
    enum class Result { Done, NoFile, Failed };

    // db: the program's database object on the local file; its connection works afterwards
    // whatever the result.
    static Result Run(TDataBase &db);

    static QString FilePath();      // "emr.mdb" of the program folder
    static QString CopyPath();      // "emrzip.mdb", the copy of the earlier way, removed when found
    static QString BackupPath();    // "emr.mdb.bak"
};
