// The native figure the web page's evaluation is compared with (bench/web_bench.mjs): one whole
// calculation on the integer extended precision, the path WebAssembly takes, with the same work
// as the page's call: six texts read, Radj and Vout for every switch on, both as two-decimal
// texts. Prints the nanoseconds of one, the median of a few timed rounds.

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "calculation/soft_extended.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kavrel::core;

std::string calculate(const Inputs &inputs)
{
    const auto read = kavrel::core::read(inputs);
    const auto *divider = std::get_if<Divider>(&read);
    if (!divider)
        return {};
    const Results results = results_in<SoftExtended>(*divider);
    return two_decimals(results.radj) + '\n' + two_decimals(results.vout);
}

}  // namespace

int main()
{
    Inputs inputs;
    inputs.texts = {"220", "2200", "10000", "4700", "1.5e3", "68000"};
    inputs.switches = {true, true, true, true};
    constexpr int rounds = 7;
    constexpr int calls = 200000;
    std::vector<double> ns;
    std::size_t kept = 0;  // the results' lengths, so that nothing is optimised away
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < calls; ++k)
            kept += calculate(inputs).size();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        ns.push_back(took.count() / calls);
    }
    std::nth_element(ns.begin(), ns.begin() + rounds / 2, ns.end());
    char text[32];
    char *end = std::to_chars(text, text + sizeof text - 1, ns[rounds / 2], std::chars_format::fixed, 1).ptr;
    *end++ = '\n';
    std::fwrite(text, 1, static_cast<std::size_t>(end - text), stdout);
    return kept == 0;
}
