// The exact joint search on the README's bench supply (13.75 V with four cumulative steps to
// 12, 9, 5 and 3.3 V): E96 with R1 fixed (goal: under 100 ms), E192 (under 1 s), E24 with R1
// searched too (under 1 s), each beside the sets a brute force would walk and the time it
// would take at the cost of one set measured in the same run. The one-value-at-a-time design
// stays under 1 ms.

#include "engine/design.h"
#include "engine/search.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace kavrel::core;

const std::vector<Target> bench_supply{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}};

// Four resistors that are only ever closed together: a vast number of sets come close.
const std::vector<Target> all_together{{0, 13.75}, {15, extended(33) / 10}};

struct Case {
    Series series;
    bool search_r1;
    double goal_ms;  // 0: no goal, the figure only
    const std::vector<Target> *targets = &bench_supply;
};
const std::map<std::string, Case> cases{
    {"E96", {Series::E96, false, 100}},
    {"E192", {Series::E192, false, 1000}},
    {"E24, R1 searched", {Series::E24, true, 1000}},
    {"E96, ABCD alone", {Series::E96, false, 0, &all_together}},
};

SearchRequest request_of(const Case &c)
{
    SearchRequest r;
    r.targets = *c.targets;
    if (!c.search_r1)
        r.r1 = 220;
    r.values = series_values(c.series);
    return r;
}

std::map<std::string, SearchResult> last;  // case -> what its last run found

void exact_search(benchmark::State &state, const std::string &name)
{
    const SearchRequest r = request_of(cases.at(name));
    for (auto _ : state) {
        auto outcome = search_exact(r);
        benchmark::DoNotOptimize(outcome);
        last[name] = std::get<SearchResult>(outcome);
    }
}

// What a brute force pays for each set: the five outputs on one divider, and their errors.
void brute_force_set(benchmark::State &state)
{
    const auto &values = series_values(Series::E96);
    std::size_t k = 0;
    double worst = 0;
    for (auto _ : state) {
        const double v = values[k++ % values.size()].ohm;
        const Divider d{220, 2210, {13300, 4870, 1270, v}, {}};
        for (const Target &t : bench_supply)
            worst = std::max(worst, std::fabs(error_pct(results(d.with(switches_of(t.code))).vout, t.vout)));
        benchmark::DoNotOptimize(worst);
    }
}

void greedy_design(benchmark::State &state)
{
    DesignRequest r;
    r.r1 = 220;
    r.vout = 13.75;
    r.steps = {12, 9, 5, extended(33) / 10};
    for (auto _ : state)
        benchmark::DoNotOptimize(design(r));
}

constexpr int repetitions = 5;
BENCHMARK(brute_force_set)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(greedy_design)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E96, std::string("E96"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E192, std::string("E192"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E24_R1_searched, std::string("E24, R1 searched"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E96_ABCD_alone, std::string("E96, ABCD alone"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

class SearchReporter : public kavrel::bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const double ns = median_ns(run);
            if (ns >= 0)
                ns_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise() const
    {
        const double per_set = find("brute_force_set");
        const double greedy = find("greedy_design");
        if (greedy >= 0)
            std::printf("\none value at a time, E24: %.1f us (goal < 1000 us) %s\n", greedy / 1e3,
                        greedy < 1e6 ? "met" : "MISSED");
        if (per_set >= 0)
            std::printf("a brute force scores one set in %.1f ns\n", per_set);
        for (const auto &[name, key] : std::map<std::string, std::string>{
                 {"E96", "exact_search/E96"}, {"E192", "exact_search/E192"},
                 {"E24, R1 searched", "exact_search/E24_R1_searched"},
                 {"E96, ABCD alone", "exact_search/E96_ABCD_alone"}}) {
            const double ns = find(key);
            if (ns < 0 || !last.count(name))
                continue;
            const SearchResult &r = last.at(name);
            const double sets = static_cast<double>(brute_force_sets(request_of(cases.at(name))));
            const double goal = cases.at(name).goal_ms;
            if (goal > 0)
                std::printf("exact %-17s %8.2f ms (goal < %.0f ms) %s; worst error %.4f %%, %s\n",
                            name.c_str(), ns / 1e6, goal, ns / 1e6 < goal ? "met" : "MISSED",
                            r.score.worst, r.exact ? "proven" : "NOT PROVEN");
            else
                std::printf("exact %-17s %8.2f ms; worst error %.4f %%, %s\n", name.c_str(),
                            ns / 1e6, r.score.worst, r.exact ? "proven" : "NOT PROVEN");
            std::printf("      %.3g sets a brute force walks, %llu examined (1 in %.3g), %llu pruned",
                        sets, static_cast<unsigned long long>(r.examined),
                        sets / static_cast<double>(r.examined),
                        static_cast<unsigned long long>(r.pruned));
            if (per_set >= 0)
                std::printf("; brute force about %.3g s, %.3gx the search", sets * per_set / 1e9,
                            sets * per_set / ns);
            std::printf("\n");
        }
    }

private:
    double find(const std::string &name) const
    {
        const auto it = ns_.find(name);
        return it == ns_.end() ? -1.0 : it->second;
    }

    std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    SearchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.summarise();
    return 0;
}
