// The exact joint search on the README's bench supply (13.75 V with four cumulative steps to
// 12, 9, 5 and 3.3 V): E96 with R1 fixed (goal: under 100 ms), E192 (under 1 s), E24 with R1
// searched too (under 1 s), each beside the sets a brute force would walk and the time it
// would take at the cost of one set measured in the same run. The one-value-at-a-time design
// stays under 1 ms. The same goals hold with limits (a rating over a 1 % spread, the five
// best sets); two hard shapes run on the 10 s budget, proven or with their bound: E192 with
// seven codes and R1 searched (under 1 s, with limits too), and 10,000 stock values.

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

// Six codes besides none, B and BC fighting the cumulative ones: a hard shape for the bounds.
const std::vector<Target> seven_codes{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10},
                                      {2, 11}, {6, 7}};

// 0.25 W for every resistor at the worst corner of a 1 % spread, Vref 1.2..1.3 V, Iadj 100 uA.
void rated(SearchRequest &r)
{
    r.limits.rating_w = 0.25;
    r.limits.spread.tolerance = extended(1) / 100;
    r.limits.spread.vref_min = extended(12) / 10;
    r.limits.spread.vref_max = extended(13) / 10;
    r.limits.spread.iadj_max = extended(1) / 10000;
}

struct Case {
    Series series;
    bool search_r1;
    double goal_ms;  // 0: no goal, the figure only
    const std::vector<Target> *targets = &bench_supply;
    void (*limits)(SearchRequest &) = nullptr;
};
const std::map<std::string, Case> cases{
    {"E96", {Series::E96, false, 100}},
    {"E192", {Series::E192, false, 1000}},
    {"E24, R1 searched", {Series::E24, true, 1000}},
    {"E96, ABCD alone", {Series::E96, false, 0, &all_together}},
    {"E96, 0.25 W, 5 best", {Series::E96, false, 100, &bench_supply, [](SearchRequest &r) {
         rated(r);
         r.alternatives = 5;
     }}},
    {"E192, 0.25 W", {Series::E192, false, 1000, &bench_supply, rated}},
    {"E192, R1 searched, 0.25 W", {Series::E192, true, 1000, &bench_supply, rated}},
    {"E96, at most 5 values", {Series::E96, false, 0, &bench_supply, [](SearchRequest &r) {
         r.limits.max_distinct = 5;
     }}},
    // The two shapes that ran for half an hour before the budget, each on it.
    {"E192, 7 codes, R1 from 1 uA", {Series::E192, true, 1000, &seven_codes, [](SearchRequest &r) {
         r.min_load = extended(1) / 1000000;
         r.control.time_limit_s = 10;
     }}},
    {"E192, 7 codes, 0.25 W, 5 best", {Series::E192, true, 1000, &seven_codes, [](SearchRequest &r) {
         r.min_load = extended(1) / 1000000;
         rated(r);
         r.alternatives = 5;
         r.control.time_limit_s = 10;
     }}},
    {"10,000 stock values, ABCD", {Series::E24, false, 0, &all_together, [](SearchRequest &r) {
         r.values.clear();
         for (int k = 0; k < 10000; ++k) {  // 10 ohm up to about 100 kohm, in whole ohms
             const double ohm = 10 + k * 10;
             r.values.push_back({ohm, std::to_string(static_cast<int>(ohm))});
         }
         r.control.time_limit_s = 10;
     }}},
};

SearchRequest request_of(const Case &c)
{
    SearchRequest r;
    r.targets = *c.targets;
    if (!c.search_r1)
        r.r1 = 220;
    r.values = series_values(c.series);
    if (c.limits)
        c.limits(r);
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
BENCHMARK_CAPTURE(exact_search, E96_rated_5_best, std::string("E96, 0.25 W, 5 best"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E192_rated, std::string("E192, 0.25 W"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E192_R1_searched_rated, std::string("E192, R1 searched, 0.25 W"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, E96_five_values, std::string("E96, at most 5 values"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, seven_codes, std::string("E192, 7 codes, R1 from 1 uA"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, seven_codes_rated_5_best, std::string("E192, 7 codes, 0.25 W, 5 best"))
    ->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exact_search, stock_10000, std::string("10,000 stock values, ABCD"))
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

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
                 {"E96, ABCD alone", "exact_search/E96_ABCD_alone"},
                 {"E96, 0.25 W, 5 best", "exact_search/E96_rated_5_best"},
                 {"E192, 0.25 W", "exact_search/E192_rated"},
                 {"E192, R1 searched, 0.25 W", "exact_search/E192_R1_searched_rated"},
                 {"E96, at most 5 values", "exact_search/E96_five_values"},
                 {"E192, 7 codes, R1 from 1 uA", "exact_search/seven_codes"},
                 {"E192, 7 codes, 0.25 W, 5 best", "exact_search/seven_codes_rated_5_best"},
                 {"10,000 stock values, ABCD", "exact_search/stock_10000"}}) {
            const double ns = find(key);
            if (ns < 0 || !last.count(name))
                continue;
            const SearchResult &r = last.at(name);
            const double sets = static_cast<double>(brute_force_sets(request_of(cases.at(name))));
            const double goal = cases.at(name).goal_ms;
            char proof[96];
            if (r.exact)
                std::snprintf(proof, sizeof proof, "proven");
            else
                std::snprintf(proof, sizeof proof, "NOT PROVEN, no set below %.4f %%", r.lower_bound);
            if (goal > 0)
                std::printf("exact %-30s %8.2f ms (goal < %.0f ms) %s; worst error %.4f %%, %s\n",
                            name.c_str(), ns / 1e6, goal, ns / 1e6 < goal && r.exact ? "met" : "MISSED",
                            r.score.worst, proof);
            else
                std::printf("exact %-30s %8.2f ms; worst error %.4f %%, %s\n", name.c_str(),
                            ns / 1e6, r.score.worst, proof);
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
