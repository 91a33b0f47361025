#pragma once

// The pause between the tries of a write whose number another seat took (TDataBase's numbered
// inserts and the order sheet's lines): a few milliseconds, growing and drawn at random, so that two
// seats do not meet again at once. On the thread of the application's event loop (a window saving)
// each pause is at most EventThreadPauseMs, so that all the tries together hold the window's events
// at most 14 ms; a clash means the other seat has committed its number, so the next try mostly finds
// a free one at once. A thread of its own (a server, a benchmark's seat) waits longer.
namespace NumberClashPause {

constexpr int EventThreadPauseMs = 2;

// The longest pause before attempt `attempt` (2 and on).
int Bound(int attempt, bool eventThread);
// The milliseconds of one pause on the calling thread, drawn from 1 to Bound.
int Draw(int attempt);

} // namespace NumberClashPause
