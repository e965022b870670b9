#pragma once
// From target voltages to resistors: the ideal R2 and RA..RD for a given R1, and the standard
// values nearest to them.
//
// The lower leg must be Radj = R1 * (Vout / Vref - 1) for an output Vout. R2 alone gives the
// no-switch target. A step that closes one more switch puts its resistor R in parallel with
// the leg it joins, of resistance P, so R = Radj * P / (P - Radj). Cumulative steps (A, A+B,
// A+B+C, A+B+C+D) join the leg of the step before; single steps (each switch alone) join R2.
//
// Each ideal is computed on the standard values already chosen before it (R2 before RA, RA
// before RB, ...), so the rounding of one resistor is made up by the next instead of adding
// up. Every resulting voltage is the window's own calculation on the chosen texts.
//
// With search (or targets for any codes, or a searched R1) the values come from the exact
// joint search instead (search.h): the set with the smallest worst error there is.

#include "calculation/circuit.h"
#include "eseries.h"
#include "calculation/extended.h"
#include "search.h"
#include "values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::core {

enum class StepMode {
    cumulative,  // step k closes the switches A up to the k-th
    single,      // step k closes the k-th switch alone
};

struct DesignRequest {
    std::optional<double> r1;       // ohm; nothing: the largest value that draws min_load
    bool search_r1 = false;         // R1 searched too, among the values that draw min_load
    extended min_load = extended(10) / 1000;  // A
    extended vout = 0;              // V, the target with no switch closed
    std::vector<extended> steps;    // V, zero to four targets, one per switch
    std::vector<Target> targets;    // any codes but 0, each once; when given, steps is unused
    Series series = Series::E24;
    std::optional<Values> stock;    // the values on hand, used instead of the series
    StepMode mode = StepMode::cumulative;
    bool search = false;            // the exact joint search rather than one value at a time
    SearchControl control;          // for a search on another thread
    // What every design keeps (the one-value-at-a-time one is refused where it breaks them);
    // its r1 range bounds a searched R1.
    SearchLimits limits;
    std::array<std::optional<double>, 1 + switch_count> locked{};  // R2, RA..RD, for the search
    std::vector<double> preferred;  // ohm: values on hand, ranked in by the search
    std::size_t alternatives = 1;   // the search's best sets to give
};

struct DesignedValue {
    Entry entry;       // R1, R2, RA..RD
    extended ideal;    // ohm; not a number for a searched extra whose target the others
                       // already bring below it
    double chosen;     // ohm, what text reads as
    std::string text;  // the chosen value as typed: "4.7", "2200"
};

struct DesignedStep {
    Switches switches;             // all off for the no-switch target
    extended target;               // V
    double vout;                   // V, as the window computes it on the chosen texts
    double error_pct;              // (vout - target) / target * 100
};

struct SearchStats {
    bool exact;               // proven best: every other set examined or ruled out
    std::uint64_t examined;   // complete sets scored
    std::uint64_t pruned;     // complete sets ruled out by a bound
    double lower_bound_pct = 0;  // no set within the limits has a smaller worst error
};

// Two codes whose outputs the window shows alike (to two decimals).
struct SameVout {
    SwitchCode code;       // a targeted code, or an untargeted one (targeted false)
    SwitchCode targeted;   // the targeted code it matches
    bool both_targeted;    // true: two targets the window cannot tell apart
    std::string vout;      // V, as shown: "9.06"
};

struct Design {
    std::vector<DesignedValue> values;  // R1, R2, then each extra a target uses
    std::vector<DesignedStep> steps;    // the no-switch target first
    // What to type into the six entries. An extra that is not fitted keeps the window's
    // default there, which its switch, never closed, leaves unread.
    std::array<std::string, entry_count> texts;
    // Each switch's extra is fitted where a target closes the switch; the others are left
    // off the board, their switches open.
    std::array<bool, switch_count> fitted{};
    double worst_error_pct = 0;         // the largest |error_pct|
    double rms_error_pct = 0;           // root mean square of the errors
    int distinct_values = 0;            // different values among the resistors in use
    std::optional<SearchStats> search;  // nothing: chosen one value at a time
    std::vector<SameVout> same_vouts;   // over the codes of the switches in use
    double most_power_w = 0;            // W: the largest resistor's most power over the spread
    // The search's best sets in its order, the chosen one first (nothing one value at a time).
    std::vector<FoundSet> alternatives;
};

enum class DesignFault {
    no_r1_for_load,      // no value is small enough to draw the minimum load
    r1_out_of_range,     // the given R1 lies outside R1's range
    at_or_below_vref,    // a target at or below the reference voltage needs Radj <= 0
    not_below_previous,  // a step that is not below the one it joins
    out_of_range,        // an ideal resistor outside its entry's range
    contradictory,       // a target not below one with fewer of its switches (other)
    repeated_code,       // a code targeted twice (other: the first time)
    unknown_code,        // a code beyond the four switches
    above_reach,         // more than the largest value can give
    below_reach,         // less than the smallest value can give
    no_values,           // an empty stock list
    value_out_of_range,  // a stock value outside the entries' range
    stopped,             // the search was stopped before it had a first set
    rating,              // no set keeps every resistor within the rating (needed: W)
    divider_current,     // no R1 draws a current within the divider's limits (needed: the
                         // nearest R1's, A)
    r1_range_empty,      // no value lies within the searched R1's range
    max_distinct,        // no set makes do with so few values (needed: the fewest)
    lock_unused,         // a locked resistor no target uses (entry)
    lock_out_of_range,   // a locked value outside its entry's range (entry)
    bad_limits,          // a limit that holds nothing: a range upside down, a cap below 1
};

struct Unreachable {
    DesignFault fault;
    int target;      // -1: the no-switch target; k: steps[k] or targets[k]
    Entry entry;     // the resistor concerned (for out_of_range)
    extended ideal;  // ohm, for out_of_range
    int other = -1;  // the target it contradicts or repeats, numbered as target
    double needed = 0;  // for a limit no set keeps: what the nearest miss would need
};

// Why the request cannot be met, naming the target or resistor concerned, in words starting in
// lower case ("target AB (12 V): not below target A (9 V), ..."), as kavrel-calc writes them
// after its name; the designer makes a sentence of them.
std::string unreachable_reason(const DesignRequest &request, const Unreachable &unreachable);

using DesignOutcome = std::variant<Design, Unreachable>;

// Whether the request takes the exact search: asked for, or asking for what only the search
// gives (a searched R1, targets for any codes, locked values, a cap on the values, values on
// hand, more than one set). Such a request is never quietly designed one value at a time.
bool takes_search(const DesignRequest &request);

DesignOutcome design(const DesignRequest &request);

// The design made of values already chosen: the six texts (each a valid entry), with every
// ideal worked out on the chosen ones before it, as design() does. A design read back from
// its file is this, so that reading it never depends on how the values were once found.
DesignOutcome design_with(const DesignRequest &request,
                          const std::array<std::string, entry_count> &texts);

// Every target of the request with its code, the no-switch one first.
std::vector<Target> all_targets(const DesignRequest &request);

// Whether every switch of code has its extra fitted in the design.
bool fitted_code(const Design &design, SwitchCode code) noexcept;

// Radj for an output target: R1 * (vout / Vref - 1).
extended ideal_radj(double r1, extended vout) noexcept;

// The resistor that, in parallel with a leg of leg ohm, makes radj ohm.
extended ideal_parallel(extended leg, extended radj) noexcept;

}  // namespace kavrel::core
