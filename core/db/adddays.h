#pragma once

#include <QDateTime>

// The moment moved by a whole number of calendar days (negative moves back); the time of day is kept.
QDateTime AddDays(const QDateTime &moment, int days);
