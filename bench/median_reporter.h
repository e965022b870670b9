#pragma once
// What every benchmark here is judged by: its time per iteration, the median of its
// repetitions (or its one plain row when it ran once), next to the usual console rows.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace kavrel::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: the figures often go to a file or a log.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    // Each row's median is kept under its name ("read/many_keys", "monte_carlo/4"), and the row
    // goes out with what annotate adds to it.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown = runs;
        for (Run &run : shown) {
            const double ns = median_ns(run);
            if (ns < 0)
                continue;
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            medians_[name] = ns;
            annotate(name, ns, run);
        }
        ConsoleReporter::ReportRuns(shown);
    }

    // The goals judged on the figures of this run, once every row is out.
    virtual void summarise() const {}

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

    // A counter for a row whose median is ns (a ratio to a row before it, say).
    virtual void annotate(const std::string &name, double ns, Run &run)
    {
        (void)name, (void)ns, (void)run;
    }

    // The median of the row of that name in this run, or -1 where it did not run (filtered out).
    double median_of(const std::string &name) const
    {
        const auto it = medians_.find(name);
        return it == medians_.end() ? -1.0 : it->second;
    }

    const std::map<std::string, double> &medians() const { return medians_; }

private:
    std::map<std::string, double> medians_;
};

// A benchmark program's main: the rows registered so far, then the reporter's summary; 2 for
// an argument that Google Benchmark does not take.
inline int run_benchmarks(int argc, char **argv, MedianReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.summarise();
    return 0;
}

}  // namespace kavrel::bench
