#pragma once
// The exact joint search: over a set of values, the R2 and RA..RD (and R1, where asked) whose
// worst |error| over every target is the smallest there is, proven by a branch and bound that
// examines or rules out every set.
//
// A target is a switch code and the output it should give. A step's output is the window's
// own calculation on the six texts, and its error (Vout - target) / target * 100. Sets are
// ranked by
//   1. the largest |error| over the targets,
//   2. the sum of the squared errors,
//   3. the number of distinct values among R1, R2 and the resistors in use,
//   4. the values themselves in the order R1, R2, RA..RD, smaller first.
//
// Why the bounds are sound: the output of a code rises with every resistor in it (a parallel
// pair rises with either resistor, Vout with Radj, and rounding to nearest keeps the order).
// So with some resistors chosen, a target's output lies between the outputs with every open
// resistor at the smallest and at the largest value, and scanning one resistor upwards, once
// that least output is too high for a target, no larger value can do better. The arithmetic
// rounds at each step; the bounds allow for that with a margin far above its last bits.
// Where the last two resistors sit in the same codes, the outputs depend on the two through
// the sum of their conductances, so the pairs are sorted by it once and only those whose sum
// lies in the window a better set needs are scored.

#include "calculation/circuit.h"
#include "calculation/extended.h"
#include "values.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace kavrel::core {

// Bit s set: switch s (0 for SA) closed, as switches_of reads it. 0 is no switch.
using SwitchCode = unsigned;
inline constexpr SwitchCode switch_codes = 1U << switch_count;

struct Target {
    SwitchCode code;
    extended vout;  // V
};

// How a caller on another thread follows and stops a search.
struct SearchControl {
    const std::atomic<bool> *stop = nullptr;  // polled; once true the search ends, not exact
    // Called now and then from the searching thread with the sets examined and ruled out.
    std::function<void(std::uint64_t examined, std::uint64_t pruned)> progress;
};

struct SearchRequest {
    std::vector<Target> targets;  // the no-switch code first, then any others, each once
    std::optional<double> r1;     // ohm; nothing: searched among values drawing min_load
    extended min_load = extended(10) / 1000;  // A, for a searched R1: Vref / R1 at least this
    Values values;                // to choose from, in any order; a repeat counts once
    SearchControl control;
};

struct Score {
    double worst = 0;      // %: the largest |error|
    extended squares = 0;  // %^2: squared errors summed in the order of the targets
    int distinct = 0;      // different values among R1, R2 and the resistors in use
};

struct SearchResult {
    double r1 = 0;                      // ohm
    std::array<double, 1 + switch_count> lower{};  // ohm: R2, RA..RD; 0 where unused
    std::array<std::string, entry_count> texts;   // the six entries (an unused one keeps its default);
                                        // empty when stopped before the first complete set
    std::vector<double> vouts;          // V, per target, as the window computes them
    std::vector<double> errors;         // %, per target
    Score score;
    bool exact = true;                  // false when stopped before the proof was complete
    std::uint64_t examined = 0;         // complete sets scored
    std::uint64_t pruned = 0;           // complete sets ruled out by a bound, never scored
                                        // (at most the largest 64-bit number)
};

enum class SearchFault {
    no_values,           // nothing to choose from
    value_out_of_range,  // a value outside the entries' range (target: its index)
    no_switch_first,     // the first target is not the no-switch code
    unknown_code,        // a code beyond the four switches
    repeated_code,       // a code given twice (target, other)
    at_or_below_vref,    // a target at or below the reference: no divider gives it
    contradictory,       // closing more switches must lower the output: target is not below other
    above_reach,         // the target needs more than the largest value can give
    below_reach,         // the target needs less than the smallest value can give
    r1_out_of_range,     // a given R1 outside its range
    no_r1_for_load,      // no value draws the minimum load as R1
};

struct SearchFailure {
    SearchFault fault;
    int target = -1;  // index into the targets, where one is concerned
    int other = -1;   // the target it contradicts or repeats
};

using SearchOutcome = std::variant<SearchResult, SearchFailure>;

SearchOutcome search_exact(const SearchRequest &request);

// The sets a brute force would walk: distinct values^resistors, times the R1 candidates
// where searched (at most the largest 64-bit number).
std::uint64_t brute_force_sets(const SearchRequest &request);

// (vout - target) / target * 100 as a double: the error every ranking is made on.
double error_pct(double vout, extended target) noexcept;

}  // namespace kavrel::core
