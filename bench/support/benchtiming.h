// Timing helpers of the benchmarks: milliseconds of one run and medians of repeated runs.
#pragma once

#include <QElapsedTimer>
#include <QVector>
#include <algorithm>
#include <functional>

namespace bench {

inline double elapsedMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

inline double medianMs(int runs, const std::function<void()> &run)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i)
        times << elapsedMs(run);
    return median(times);
}

}
