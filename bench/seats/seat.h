// One seat of a many-seat run: a doctor at a workstation, in a thread of its own with its own
// connections (the suite's database and the HIS), working through the programs' own units (login
// check, patient list, document tree, document model, operation log, chart day store, order sheet
// store, quality-control message store and the doctor's messages) in the mix of a ward morning.
#pragma once

#include "bench/seats/hospitaldata.h"
#include "core/db/connectionsettings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

struct ProgramProfile;

namespace seats {

enum class Operation {
    Login,
    PatientList,
    RecordOpen,
    RecordSave,
    NewRecord,
    ChartDay,
    OrderSheet,
    QcMessage,
    QcReceive,
    Count
};
constexpr int operationCount = int(Operation::Count);
const char *operationName(Operation operation);

// A save the seat was told about: stored (with the version it made) or refused as stale.
struct SaveNote {
    int bh = 0;
    int version = -1;
    QString marker;   // the text the seat typed into the record before saving it
    bool refused = false;
};

// A record the seat made from a template and was told was stored.
struct NewNote {
    int bh = 0;
    QString zyh;
    QString name;
    QString marker;
};

struct SeatPlan {
    int seat = 0;           // also the user: card seat of the hospital
    quint32 seed = 0;
    int startDelayMs = 0;   // the seat signs in this long after the scenario began
    int signIns = 1;        // sign-ins at the start (the single seat's baseline takes several)
    int maxOperations = 0;  // after signing in
    int thinkMinMs = 0;
    int thinkMaxMs = 0;
    bool everyOperationFirst = false;  // each operation once, in turn, before the mix
    bool evenMix = false;              // every operation as often as any other, instead of the ward's mix
    QDeadlineTimer deadline;
};

// A chart day the seat was told was stored.
struct ChartNote {
    QString number;
    QString zyh;
    QString pulse;   // the seat's own value of the day's points
};

// An order sheet the seat was told was stored: its new long-term lines, each carrying the marker
// and its place on the sheet in its remark (BZ).
struct OrderNote {
    QString zyh;
    QVector<int> lines;   // HH of each line, in sheet order
    QString marker;
};

// A quality-control message the seat sent and was told was stored.
struct MessageNote {
    qint64 bh = 0;
    QString zyh;
    int record = 0;
    QString marker;   // its rule text
};

// A quality-control message the seat confirmed as its doctor: the receive time it was told, and
// whether its own confirmation marked the message (false: the doctor's other seat did first).
struct ReadNote {
    int bh = 0;
    QDateTime receivedAt;
    bool marked = false;
};

// What seats were told of their writes, for the checks after the run.
struct RunNotes {
    QVector<SaveNote> saves;
    QVector<NewNote> created;
    QVector<ChartNote> chartDays;
    QVector<OrderNote> orders;
    QVector<MessageNote> messages;
    QVector<ReadNote> reads;

    void append(const RunNotes &other)
    {
        saves << other.saves;
        created << other.created;
        chartDays << other.chartDays;
        orders << other.orders;
        messages << other.messages;
        reads << other.reads;
    }
};

struct SeatResult {
    std::array<QVector<double>, operationCount> times; // milliseconds of each operation done
    int errors = 0;
    QStringList errorTexts;  // the first few
    int refused = 0;         // stale saves and chart days taken by another seat, refused as they must be
    int numberRetries = 0;   // numbers (codes, message and order line numbers) taken again because
                             // another seat took them first
    RunNotes notes;
};

class Seat {
public:
    Seat(const ConnectionSettings &settings, const ProgramProfile &profile, const Hospital &hospital, SeatPlan plan);
    // Runs the seat to its end; called in the seat's own thread.
    void Run();
    const SeatResult &Result() const { return m_result; }

private:
    ConnectionSettings m_settings;
    const ProgramProfile &m_profile;
    const Hospital &m_hospital;
    SeatPlan m_plan;
    SeatResult m_result;
};

// The message texts a seat's units showed while it ran, for the thread that runs it. Installed once
// (before any seat starts): every message is recorded for the seat of its thread and answered Yes.
void installMessageRecorder();

} // namespace seats
