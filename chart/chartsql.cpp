/*
 * Builds the sort key that puts hour texts in numeric order, since as text "12" would precede "4".
 */
#include "chart/chartsql.h"

QString ChartSql::hourOrder()
{
    return QStringLiteral("case htime when '4' then 4 when '8' then 8 when '12' then 12 when '16' then 16"
                          " when '20' then 20 when '0' then 24 when '24' then 24 else 25 end");
}
