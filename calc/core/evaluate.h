#pragma once
// One whole calculation of the regulator's lower leg and output voltage: six entry texts and
// four switch states in, the two results or the first bad entry out. The window and the
// command-line tool both go through here, so they cannot disagree.

#include <array>
#include <string_view>
#include <variant>

namespace kavrel::core {

// The six entries, in the order they are checked.
enum class Entry { R1, R2, RA, RB, RC, RD };

inline constexpr std::array<std::string_view, 6> entry_names{"R1", "R2", "RA", "RB", "RC", "RD"};
inline constexpr std::array<std::string_view, 6> default_texts{"220",   "2200",  "10000",
                                                               "10000", "10000", "10000"};

inline constexpr std::string_view name_of(Entry e) { return entry_names[static_cast<int>(e)]; }

// Both ends are allowed values; not-a-number and infinity are outside.
struct ResistanceLimits {
    double lower = 1.0;       // ohm
    double upper = 100000.0;  // ohm
    bool accepts(double value) const noexcept { return value >= lower && !(value > upper); }
};

struct Inputs {
    std::array<std::string_view, 6> texts = default_texts;  // R1, R2, RA, RB, RC, RD
    std::array<bool, 4> switches{};                         // SA, SB, SC, SD
};

struct Results {
    double radj;  // ohm: R2 in parallel with every switched-in extra resistor
    double vout;  // V
};

struct BadEntry {
    Entry entry;  // the first bad one in the order R1, R2, RA, RB, RC, RD
    double value; // what its text reads as
};

using Outcome = std::variant<Results, BadEntry>;

// R2 in parallel with each switched-in extra, in the order RA..RD, every new Radj stored as a
// double before the next joins it.
double lower_leg(double r2, const std::array<double, 4> &extras,
                 const std::array<bool, 4> &switches) noexcept;

// The arithmetic alone, for values already checked. extras are RA..RD; an extra whose switch
// is off is not used.
Results combine(double r1, double r2, const std::array<double, 4> &extras,
                const std::array<bool, 4> &switches) noexcept;

// Reads R1, R2 and the switched-in extras in order and stops at the first bad one; the text
// of a switch that is off is never looked at.
Outcome evaluate(const Inputs &inputs) noexcept;

}  // namespace kavrel::core
