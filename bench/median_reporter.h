#pragma once
// What every benchmark here is judged by: its time per iteration, the median of its
// repetitions (or its one plain row when it ran once), next to the usual console rows.

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace kavrel::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: the figures often go to a file or a log.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

protected:
    // The row's nanoseconds per iteration, or a negative number for a row that is no figure:
    // a failed run, or an aggregate other than the median.
    static double median_ns(const Run &run)
    {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration))
            return -1;
        return run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
};

}  // namespace kavrel::bench
