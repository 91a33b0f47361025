#pragma once

#include <QString>

// Statement pieces the chart's readers and its writer share, the same text on both back ends.
namespace ChartSql {

// Orders time rows by hour with "0" and "24" as 24 (the last point of the day); other texts go last.
QString hourOrder();

} // namespace ChartSql
