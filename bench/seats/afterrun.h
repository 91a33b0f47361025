// What the database must hold after a many-seat run, checked by SQL and by reading the records
// back through the document model: no duplicate key, every save a seat was told had succeeded in
// the database with its text, every refused stale save leaving the other seat's text, every message
// confirmed once as its seat was told, no orphans.
#pragma once

#include "bench/seats/seat.h"

class TestDatabase;
struct ProgramProfile;

namespace seats {

struct AfterRun {
    int duplicateKeys = 0;   // doctor's records sharing admission, item and name; chart days sharing a number,
                             // or an admission and date; order lines sharing an admission and number, or
                             // told to two sheets; messages sharing a rule text
    int lostSaves = 0;       // told stored, but its text or its version is not in the database; a chart day
                             // told stored that no later one replaced, and is not there with its points
    int staleWritten = 0;    // refused as stale, but its text is in the database
    int missingNew = 0;      // new records told stored that are not there with their admission and text
    int lostLines = 0;       // order lines told stored that are not there under their number with their remark
    int lostMessages = 0;    // messages told stored that are not there with their admission, record and text
    int wrongReads = 0;      // messages told confirmed that are not confirmed at the time told, confirmed
                             // messages no seat confirmed, and messages two seats were told they marked
    int orphans = 0;         // records without admission, chart points without day, messages without record
    int logMissing = 0;      // stored saves and new records without their log row
    QStringList details;     // the first few findings

    int total() const
    {
        return duplicateKeys + lostSaves + staleWritten + missingNew + lostLines + lostMessages + wrongReads + orphans
            + logMissing;
    }
};

// notes: every note of the runs on this database and its HIS database so far.
AfterRun checkAfterRun(TestDatabase &database, TestDatabase &his, const ProgramProfile &profile, const RunNotes &notes);

} // namespace seats
