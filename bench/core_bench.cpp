// The calculation core next to a reference measured in the same run: the reader against the C
// library's strtod on the same entry texts (goal: at most half its time), and one whole
// evaluation of six typical entries with every switch on, with the hardware's extended
// precision (goal: under 200 ns) and with the integer one that stands in for it on other
// platforms (goal: under 1 us).

#include "calculation/evaluate.h"
#include "calculation/read_resistance.h"
#include "calculation/soft_extended.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// What people type into a resistance entry: E-series values, a few decimals and exponents.
const std::vector<std::string> typical_texts{"220",  "2200", "10000", "4700",  "1.5", "68000",
                                             "330",  "1e3",  "47.5",  "100000", "8.2", " 1200"};

constexpr double reader_goal = 0.5;      // of strtod's time
constexpr double evaluate_goal_ns = 200;
constexpr double soft_evaluate_goal_ns = 1000;

void reader(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : typical_texts)
            benchmark::DoNotOptimize(kavrel::core::read_resistance(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(typical_texts.size()));
}

void strtod_reference(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : typical_texts)
            benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(typical_texts.size()));
}

// Six typical entries, every switch on: every entry is read and every resistor joins Radj.
kavrel::core::Inputs all_switches_on()
{
    kavrel::core::Inputs inputs;
    inputs.texts = {"220", "2200", "10000", "4700", "1.5e3", "68000"};
    inputs.switches = {true, true, true, true};
    return inputs;
}

void evaluate_all_switches_on(benchmark::State &state)
{
    kavrel::core::Inputs inputs = all_switches_on();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        benchmark::DoNotOptimize(kavrel::core::evaluate(inputs));
    }
}

// The same whole evaluation on the integer extended precision: read, then results.
kavrel::core::Results evaluate_soft(const kavrel::core::Inputs &inputs)
{
    const auto read = kavrel::core::read(inputs);
    const auto *divider = std::get_if<kavrel::core::Divider>(&read);
    return divider ? kavrel::core::results_in<kavrel::core::SoftExtended>(*divider)
                   : kavrel::core::Results{};
}

void evaluate_soft_all_switches_on(benchmark::State &state)
{
    kavrel::core::Inputs inputs = all_switches_on();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        benchmark::DoNotOptimize(evaluate_soft(inputs));
    }
}

// strtod runs first; the reader's row then carries its time as a fraction of strtod's, and
// the goals are checked against the figures of this run once all rows are out. Medians of a
// few repetitions, so that one busy moment of the machine does not decide a ratio.
constexpr int repetitions = 5;
BENCHMARK(strtod_reference)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(reader)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(evaluate_all_switches_on)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(evaluate_soft_all_switches_on)->Repetitions(repetitions)->ReportAggregatesOnly(true);

class RatioReporter : public kavrel::bench::MedianReporter {
public:
    void summarise() const override
    {
        const auto reader_ns = median_of("reader"), strtod_ns = median_of("strtod_reference"),
                   evaluate_ns = median_of("evaluate_all_switches_on"),
                   soft_ns = median_of("evaluate_soft_all_switches_on");
        if (reader_ns < 0 || strtod_ns < 0 || evaluate_ns < 0 || soft_ns < 0)
            return;  // filtered out: nothing to judge
        const double n = static_cast<double>(typical_texts.size());
        const double ratio = reader_ns / strtod_ns;
        std::printf("\nreader   %6.2f ns per text, strtod %6.2f ns: ratio %.2f (goal <= %.2f) %s\n",
                    reader_ns / n, strtod_ns / n, ratio, reader_goal,
                    ratio <= reader_goal ? "met" : "MISSED");
        std::printf("evaluate %6.1f ns, six texts, all switches on (goal < %.0f ns) %s\n",
                    evaluate_ns, evaluate_goal_ns, evaluate_ns < evaluate_goal_ns ? "met" : "MISSED");
        std::printf("evaluate %6.1f ns with the integer extended precision, %.2fx the hardware's "
                    "(goal < %.0f ns) %s\n",
                    soft_ns, soft_ns / evaluate_ns, soft_evaluate_goal_ns,
                    soft_ns < soft_evaluate_goal_ns ? "met" : "MISSED");
    }

private:
    void annotate(const std::string &name, double ns, Run &run) override
    {
        if (name == "reader" && median_of("strtod_reference") > 0)
            run.counters["x_strtod"] = benchmark::Counter(ns / median_of("strtod_reference"));
        if (name == "evaluate_soft_all_switches_on" && median_of("evaluate_all_switches_on") > 0)
            run.counters["x_hardware"] = benchmark::Counter(ns / median_of("evaluate_all_switches_on"));
    }
};

}  // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    return kavrel::bench::run_benchmarks(argc, argv, reporter);
}
