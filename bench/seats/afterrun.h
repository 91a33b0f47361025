// What the database must hold after a many-seat run, checked by SQL and by reading the records
// back through the document model: no duplicate key, every save a seat was told had succeeded in
// the database with its text, every refused stale save leaving the other seat's text, no orphans.
#pragma once

#include "bench/seats/seat.h"

class TestDatabase;
struct ProgramProfile;

namespace seats {

struct AfterRun {
    int duplicateKeys = 0;   // doctor's records sharing admission, item and name; chart days sharing a number,
                             // or an admission and date
    int lostSaves = 0;       // told stored, but its text or its version is not in the database; a chart day
                             // told stored that no later one replaced, and is not there with its points
    int staleWritten = 0;    // refused as stale, but its text is in the database
    int missingNew = 0;      // new records told stored that are not there with their admission and text
    int orphans = 0;         // records without admission, chart points without day
    int logMissing = 0;      // stored saves and new records without their log row
    QStringList details;     // the first few findings

    int total() const { return duplicateKeys + lostSaves + staleWritten + missingNew + orphans + logMissing; }
};

// notes: every note of the runs on this database so far.
AfterRun checkAfterRun(TestDatabase &database, const ProgramProfile &profile, const RunNotes &notes);

} // namespace seats
