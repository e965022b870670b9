#pragma once
// A batch of boards drawn at random: each board is one draw of all six resistors, Vref and
// Iadj, and is evaluated at every requested switch code, so the codes of one board move
// together as they do on the bench.
//
//   normal   each resistor normal around its value with sigma = tolerance / 3, redrawn
//            beyond +-3 sigma (so within +-tolerance); Vref normal around TYP with
//            sigma = (MAX - MIN) / 6, redrawn outside [MIN, MAX]; Iadj uniform in [TYP, MAX].
//   uniform  each resistor uniform over +-tolerance, Vref uniform over [MIN, MAX], Iadj as
//            above.
// Every board draws, in this order, R1, R2, RA, RB, RC, RD, Vref and Iadj from the stream of
// its block (random.h), whatever the codes asked for. Blocks have a fixed size and their sums
// are added in block order, so the result is the same bytes for any number of jobs.

#include "worst_case.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kavrel::core {

enum class Distribution { normal, uniform };

inline constexpr std::uint64_t boards_per_block = 8192;
inline constexpr std::uint64_t max_boards = 100'000'000;  // keeps the per-block sums small
inline constexpr unsigned max_jobs = 256;
inline constexpr unsigned max_histogram_bins = 1000;

struct MonteCarloRequest {
    std::uint64_t boards = 10000;               // 1 .. max_boards
    std::uint64_t seed = 1;
    Distribution distribution = Distribution::normal;
    std::optional<double> band_pct;             // yield within +-band_pct of each code's vout
    // Codes with a target voltage (V): their yield within +-band_pct of it is counted too.
    std::vector<std::pair<unsigned, double>> targets;
    double switch_ron = 0;                      // ohm, in series with every closed switch
    unsigned histogram_bins = 0;                // 0: no histogram
    unsigned jobs = 1;                          // threads; the result does not depend on it
};

// Optional hooks for a caller that runs this off its own thread: a flag that stops the run
// (checked between blocks) and a count of the boards done so far.
struct MonteCarloControl {
    const std::atomic<bool> *cancel = nullptr;
    std::atomic<std::uint64_t> *boards_done = nullptr;
    // A design job's search before the boards reports its share of the sets ruled on here,
    // in thousandths (the designer's one job control for the whole design).
    std::atomic<std::uint32_t> *search_permille = nullptr;
};

// Where the boards are drawn on the caller's one thread (WebAssembly), nobody can watch
// boards_done while they are: there the run calls this after every block instead, with the
// boards drawn so far and the whole run's. It does nothing unless the program defines it.
void monte_carlo_progress(std::uint64_t done, std::uint64_t total) noexcept;

struct CodeSummary {
    unsigned code;        // the switches, bit k for switch k (SA = bit 0)
    double centre;        // V: the board with every value nominal (Vref TYP, Iadj TYP)
    double mean;          // V
    double sd;            // V, the sample standard deviation (n - 1)
    double min;           // V
    double max;           // V
    std::optional<double> yield_pct;  // share of boards within the band around vout
    std::optional<double> yield_target_pct;  // the same around the code's target, where it has one
    // Counts of boards over [histogram_lo, histogram_hi], the code's worst-case band (with
    // the on-resistance, at 25 C), in equal bins; a board rounded just outside it counts in
    // the end bin.
    double histogram_lo;
    double histogram_hi;
    std::vector<std::uint64_t> histogram;
};

// The boards for the divider's resistors (its switch states are not used) and the spread of
// Vref and Iadj, one summary per code in the order given. Nothing when cancelled.
// boards, jobs and histogram_bins outside their ranges are taken at the nearest end;
// spread is expected with MIN <= TYP <= MAX and a tolerance below 1.
std::optional<std::vector<CodeSummary>> monte_carlo(const Divider &divider, const Spread &spread,
                                                    std::span<const unsigned> codes,
                                                    const MonteCarloRequest &request,
                                                    const MonteCarloControl &control = {});

}  // namespace kavrel::core
