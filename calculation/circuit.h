#pragma once
// The circuit, described once: the six entries (R1 from output to adjust pin, R2 from adjust
// pin to ground, RA..RD each put in parallel with R2 by its switch SA..SD), and the
// arithmetic on a set of checked resistor values, a Divider, for any switch state.
// The window, kavrel-calc, the designer's computations, the fuzzers and the tests all draw
// names, default texts and the accepted range from here.

#include "extended.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavrel::core {

// The six entries, in the order they are checked.
enum class Entry { R1, R2, RA, RB, RC, RD };

inline constexpr std::size_t entry_count = 6;
inline constexpr std::size_t switch_count = 4;  // SA..SD

// Both ends are allowed values; not-a-number and infinity are outside.
struct Range {
    double lower;  // ohm
    double upper;  // ohm
    constexpr bool accepts(double value) const noexcept
    {
        return value >= lower && !(value > upper);
    }
};

inline constexpr Range resistance_range{1.0, 100000.0};

struct EntryInfo {
    Entry entry;
    std::string_view name;          // "R1", as labels, messages and results name it
    std::string_view default_text;  // what the window's entry holds at start
    Range range;                    // the values an entry is accepted with
    std::optional<std::size_t> owner;  // the switch (0 for SA .. 3 for SD) that puts it in
};

inline constexpr std::array<EntryInfo, entry_count> entries{{
    {Entry::R1, "R1", "220", resistance_range, std::nullopt},
    {Entry::R2, "R2", "2200", resistance_range, std::nullopt},
    {Entry::RA, "RA", "10000", resistance_range, 0},
    {Entry::RB, "RB", "10000", resistance_range, 1},
    {Entry::RC, "RC", "10000", resistance_range, 2},
    {Entry::RD, "RD", "10000", resistance_range, 3},
}};

constexpr const EntryInfo &info(Entry e) noexcept { return entries[static_cast<std::size_t>(e)]; }
constexpr std::string_view name_of(Entry e) noexcept { return info(e).name; }

// The six default texts in entry order, as Inputs starts with them.
inline constexpr std::array<std::string_view, entry_count> default_texts = [] {
    std::array<std::string_view, entry_count> out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = entries[k].default_text;
    return out;
}();

// The entry that switch s (0 for SA) puts in parallel with R2.
constexpr Entry extra_of(std::size_t s) noexcept
{
    for (const EntryInfo &e : entries) {
        if (e.owner == s)
            return e.entry;
    }
    return Entry::R2;  // not reached for s < switch_count: every switch owns an entry
}

// The table is in the order of Entry, and switch s owns the entry extra_of(s) names.
static_assert([] {
    for (std::size_t k = 0; k < entry_count; ++k) {
        if (entries[k].entry != static_cast<Entry>(k))
            return false;
    }
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (info(extra_of(s)).owner != s)
            return false;
    }
    return true;
}());

using Switches = std::array<bool, switch_count>;  // SA..SD, true where closed

// Switch states as bit sets, bit s for switch s: every state there is, and every switch closed.
inline constexpr unsigned switch_states = 1U << switch_count;  // 16
inline constexpr unsigned all_switches = switch_states - 1;     // 0b1111

constexpr unsigned switch_bit(std::size_t s) noexcept { return 1U << s; }

// Sets of entries as bits, bit k for entries[k] (as a spread's corners are written): R1 alone,
// and every entry below it.
constexpr unsigned entry_bit(Entry e) noexcept { return 1U << static_cast<unsigned>(e); }
inline constexpr unsigned r1_bits = entry_bit(Entry::R1);                        // 0b000001
inline constexpr unsigned lower_leg_bits = ((1U << entry_count) - 1) & ~r1_bits;  // 0b111110

// The lower leg's values in entry order: R2, then the extras RA..RD.
using LowerLeg = std::array<double, 1 + switch_count>;

// Switches from a bit set, bit 0 for SA: 0b0011 closes SA and SB.
constexpr Switches switches_of(unsigned mask) noexcept
{
    Switches on{};
    for (std::size_t s = 0; s < on.size(); ++s)
        on[s] = (mask >> s) & 1U;
    return on;
}

// The bit set of closed switches, the inverse of switches_of.
constexpr unsigned code_of(const Switches &on) noexcept
{
    unsigned code = 0;
    for (std::size_t s = 0; s < on.size(); ++s)
        code |= on[s] ? 1U << s : 0U;
    return code;
}

// The closed switches by letter, "AB" for SA and SB; the empty string for none.
std::string switch_letters(const Switches &closed);

// Its inverse for a code with a switch closed, the letters in order:
//   "AB"  -> 0b0011
//   "BA", "AA", "E", "a", ""  -> nothing
std::optional<unsigned> code_of_letters(std::string_view letters);

// The resistors as read and the switch state they are calculated for. Where an extra's value
// was never read (its switch open when the texts were read), it holds not-a-number, so that
// a result closing that switch shows as nan instead of a plausible number.
struct Divider {
    double r1;                                 // ohm
    double r2;                                 // ohm
    std::array<double, switch_count> extras;   // ohm: RA..RD
    Switches switches;                         // SA..SD

    double &operator[](Entry e) noexcept;       // ohm
    double operator[](Entry e) const noexcept;  // ohm
    // The same resistors with another switch state.
    Divider with(const Switches &closed) const noexcept;
};

// R1, the lower leg and a switch state as a Divider.
constexpr Divider divider_of(double r1, const LowerLeg &lower, const Switches &closed) noexcept
{
    Divider d{r1, lower[0], {}, closed};
    for (std::size_t s = 0; s < switch_count; ++s)
        d.extras[s] = lower[1 + s];
    return d;
}

struct Results {
    double radj;  // ohm: R2 in parallel with every switched-in extra resistor
    double vout;  // V
};

// R2 in parallel with each switched-in extra, in the order RA..RD, every new Radj stored as a
// double before the next joins it.
double lower_leg(const Divider &divider) noexcept;

// Radj and Vout as the window shows them, for the divider's switch state.
Results results(const Divider &divider) noexcept;

// The same two on any arithmetic with extended's semantics, for the tests and the benchmark
// that hold the integer path to the hardware one.
template <class Real>
double lower_leg_in(const Divider &divider) noexcept
{
    double radj = divider.r2;
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (divider.switches[s])
            radj = static_cast<double>(parallel_resistance_in<Real>(divider.extras[s], radj));
    }
    return radj;
}

template <class Real>
Results results_in(const Divider &divider) noexcept
{
    const double radj = lower_leg_in<Real>(divider);
    return {radj, static_cast<double>(output_voltage_in<Real>(divider.r1, radj, reference_voltage_in<Real>))};
}

}  // namespace kavrel::core
