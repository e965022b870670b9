#pragma once
// The exact joint search: over a set of values, the R2 and RA..RD (and R1, where asked) whose
// worst |error| over every target is the smallest there is, proven by a branch and bound that
// examines or rules out every set.
//
// A target is a switch code and the output it should give. A step's output is the window's
// own calculation on the six texts, and its error (Vout - target) / target * 100. Sets are
// ranked by
//   1. the largest |error| over the targets,
//   2. with a preference list, the number of distinct values not on it (fewer to buy),
//   3. the sum of the squared errors,
//   4. the number of distinct values among R1, R2 and the resistors in use,
//   5. the values themselves in the order R1, R2, RA..RD, smaller first.
// Only sets within the limits are ranked at all: every resistor's most power within the
// rating, the divider current within its range, at most so many distinct values; resistors
// locked to a value keep it.
//
// Why the bounds are sound: the output of a code rises with every resistor in it (a parallel
// pair rises with either resistor, Vout with Radj, and rounding to nearest keeps the order).
// So with some resistors chosen, a target's output lies between the outputs with every open
// resistor at the smallest and at the largest value, and scanning one resistor upwards, once
// that least output is too high for a target, no larger value can do better. The arithmetic
// rounds at each step; the bounds allow for that with a margin far above its last bits.
// Where the last resistors sit in exactly the same codes, the outputs depend on them through
// the sum of their conductances: two are searched over their pairs sorted by it once (up to
// 1024 values), more or a longer list as a multiset walked on the sorted values, each next
// value bounded by what is left of the window a better set needs. Each target's output has a
// floor, the least error of the doubles next to it; once no set below can do better than
// the last kept on the worst error and the sum of squares, only fewer distinct values or
// smaller ones can win, and the walk takes only those.
// Once a set is known, every better one has each error within its worst: each target's leg
// conductance lies in a window, and bounds propagation over those windows (and their sums and
// differences, leg_bounds.h) narrows the values each resistor still free may take, at each R1
// and after each choice. The least worst error at which an R1's windows still hold together
// bounds that R1 from below, and orders the R1s.
//
// A search given a time limit (or stopped) returns the best sets found so far with a lower
// bound on the worst error of any set within the limits: the least bound of the parts of the
// tree it had not yet examined or ruled out.

#include "calculation/circuit.h"
#include "calculation/extended.h"
#include "values.h"
#include "worst_case.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kavrel::core {

// Bit s set: switch s (0 for SA) closed, as switches_of reads it. 0 is no switch.
using SwitchCode = unsigned;
inline constexpr SwitchCode switch_codes = switch_states;

struct Target {
    SwitchCode code;
    extended vout;  // V
};

struct SearchProgress {
    std::uint64_t examined;  // complete sets scored so far
    std::uint64_t pruned;    // complete sets ruled out so far
    std::uint64_t total;     // every set there is: done = (examined + pruned) / total
};

// How a caller follows and stops a search.
struct SearchControl {
    const std::atomic<bool> *stop = nullptr;  // polled; once true the search ends, not exact
    std::optional<double> time_limit_s;       // s; past it (once it has a set) the search ends, not exact
    // Called now and then from the searching thread.
    std::function<void(const SearchProgress &)> progress;
};

// What a set must keep to be a candidate at all.
struct SearchLimits {
    std::optional<double> rating_w;  // W: every resistor's most power at most this
    // The spreads the most power is taken over: each resistor's at the worst corner of the
    // tolerance, Vref and Iadj, over every targeted code.
    Spread spread;
    extended min_divider = 0;                // A: Vref / R1 at least this, R1 given or not
    std::optional<extended> max_divider;     // A: Vref / R1 at most this
    double r1_min = 0;                       // ohm: a searched R1 within [r1_min, r1_max]
    double r1_max = std::numeric_limits<double>::infinity();
    std::optional<int> max_distinct;         // different values among the resistors in use
};

struct SearchRequest {
    std::vector<Target> targets;  // the no-switch code first, then any others, each once
    std::optional<double> r1;     // ohm; nothing: searched among values drawing min_load
    extended min_load = extended(10) / 1000;  // A, for a searched R1: Vref / R1 at least this
    Values values;                // to choose from, in any order; a repeat counts once
    // R2, RA..RD held at a value of any kind (on the board already); only a resistor in use.
    std::array<std::optional<double>, 1 + switch_count> locked{};
    std::vector<double> preferred;  // ohm: values on hand, ranked in before the others
    SearchLimits limits;
    std::size_t alternatives = 1;   // the best sets to find, in the ranking's order
    SearchControl control;
};

struct Score {
    double worst = 0;      // %: the largest |error|
    int outside = 0;       // different values not among the preferred ones
    extended squares = 0;  // %^2: squared errors summed in the order of the targets
    int distinct = 0;      // different values among R1, R2 and the resistors in use
};

// One set the search found, with its figures.
struct FoundSet {
    double r1 = 0;                      // ohm
    std::array<double, 1 + switch_count> lower{};  // ohm: R2, RA..RD; 0 where unused
    std::array<std::string, entry_count> texts;   // the six entries (an unused one keeps its default)
    std::vector<double> vouts;          // V, per target, as the window computes them
    std::vector<double> errors;         // %, per target
    Score score;
    double most_power_w = 0;            // W: the largest of every resistor's most power
    double divider_ma = 0;              // mA: Vref / R1
};

struct SearchResult : FoundSet {        // the best set; texts empty when stopped before one
    std::vector<FoundSet> alternatives; // the best sets in order, this one first
    bool exact = true;                  // false when stopped before the proof was complete
    double lower_bound = 0;             // %: no set within the limits does better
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
    divider_current,     // no R1 draws a current within [min_divider, max_divider] (needed: the
                         // nearest current one gives, A)
    r1_range_empty,      // no value lies within the searched R1's range
    rating,              // every set puts more than the rating into a resistor (needed: at
                         // least this rating, W)
    max_distinct,        // every set needs more distinct values (needed: at least this many)
    lock_unused,         // a resistor locked that no target uses (target: 0 for R2, 1.. RA..)
    lock_out_of_range,   // a locked value outside the entries' range (target: as above)
    bad_limits,          // a limit that holds no value: a range upside down, a cap below 1
};

struct SearchFailure {
    SearchFault fault;
    int target = -1;    // index into the targets, where one is concerned
    int other = -1;     // the target it contradicts or repeats
    double needed = 0;  // for a limit no set meets: what the nearest miss would need
};

using SearchOutcome = std::variant<SearchResult, SearchFailure>;

SearchOutcome search_exact(const SearchRequest &request);

// Where the search runs on the caller's one thread (WebAssembly), nobody can watch it while it
// runs: there a design whose control has no progress function of its own reports through this
// instead. It does nothing unless the program defines it (the web page's module does).
void search_progress(const SearchProgress &progress) noexcept;

// The sets a brute force would walk: distinct values^resistors not locked, times the R1
// candidates where searched (those within the R1 range, the divider current and the rating;
// at most the largest 64-bit number).
std::uint64_t brute_force_sets(const SearchRequest &request);

// (vout - target) / target * 100 as a double: the error every ranking is made on.
double error_pct(double vout, extended target) noexcept;

// The most power resistor (0 R1, 1 R2, 2.. RA..RD) burns over the codes given and the corners
// of the spread: W. A resistor not in any code burns nothing.
double most_power(const std::array<double, entry_count> &values, std::span<const SwitchCode> codes,
                  const Spread &spread, std::size_t resistor) noexcept;

}  // namespace kavrel::core
