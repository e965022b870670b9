// Monte Carlo over boards: a million boards at all sixteen switch codes on one job (goal:
// under 0.5 s), and on 2, 4 and 8 jobs, each as a speed-up against the one-job run measured
// in the same run; every run must give the one-job result bit for bit.

#include "engine/monte_carlo.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdio>
#include <map>
#include <thread>

namespace {

constexpr std::uint64_t boards = 1000000;
constexpr double one_job_goal_s = 0.5;
constexpr std::array<unsigned, 16> codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The README's bench supply: 1 % resistors, Vref 1.20..1.30 V, Iadj 50..100 uA, a 2 % band.
std::vector<kavrel::core::CodeSummary> run(unsigned jobs)
{
    using namespace kavrel::core;
    const Divider divider{220, 2200, {13000, 5100, 1300, 820}, {}};
    Spread spread;
    spread.tolerance = extended(1) / 100;
    spread.vref_min = extended(12) / 10;
    spread.vref_max = extended(13) / 10;
    spread.iadj_typ = extended(50) / 1000000;
    spread.iadj_max = extended(100) / 1000000;
    MonteCarloRequest request;
    request.boards = boards;
    request.seed = 1;
    request.band_pct = 2;
    request.jobs = jobs;
    return *monte_carlo(divider, spread, codes, request);
}

std::map<long, std::uint64_t> fingerprints;  // jobs -> a hash of every figure

std::uint64_t fingerprint(const std::vector<kavrel::core::CodeSummary> &summaries)
{
    std::uint64_t h = 0;
    for (const auto &s : summaries)
        for (const double v : {s.mean, s.sd, s.min, s.max, *s.yield_pct})
            h = (h ^ std::bit_cast<std::uint64_t>(v)) * 0x100000001b3ULL;
    return h;
}

void million_boards(benchmark::State &state)
{
    const auto jobs = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        auto result = run(jobs);
        fingerprints[state.range(0)] = fingerprint(result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(boards));
}

BENCHMARK(million_boards)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

class ScalingReporter : public kavrel::bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const double ns = median_ns(run);
            if (ns >= 0)
                seconds_[std::stol(run.run_name.args)] = ns * 1e-9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise() const override
    {
        const auto one = seconds_.find(1);
        if (one == seconds_.end())
            return;  // filtered out: nothing to judge
        std::printf("\nmonte carlo, %llu boards x 16 codes, 1 job: %.3f s (goal < %.1f s) %s\n",
                    static_cast<unsigned long long>(boards), one->second, one_job_goal_s,
                    one->second < one_job_goal_s ? "met" : "MISSED");
        const unsigned cores = std::thread::hardware_concurrency();
        for (const auto &[jobs, s] : seconds_) {
            if (jobs == 1)
                continue;
            const bool same = fingerprints.at(jobs) == fingerprints.at(1);
            std::printf("  %ld jobs: %.3f s, %.2fx the one-job speed (%u cores here), result %s\n", jobs, s,
                        one->second / s, cores, same ? "identical" : "DIFFERENT");
        }
    }

private:
    std::map<long, double> seconds_;
};

}  // namespace

int main(int argc, char **argv)
{
    ScalingReporter reporter;
    return kavrel::bench::run_benchmarks(argc, argv, reporter);
}
