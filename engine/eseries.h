#pragma once
// The standard resistor values of IEC 60063 and the choice of the nearest one.
//
// A standard value is held as a whole number of hundredths of an ohm, so that every value
// from 1 to 100000 ohm is exact and comparisons need no floating point. The series tables
// are the published ones, not the rounded geometric formula: E24 has 2.7 to 4.7 and 8.2,
// E192 has 9.20, where 10^(k/n) would give other figures.
//
// "Nearest" is nearest on a logarithmic scale: a value v between neighbours a < b goes to a
// when v < sqrt(a * b) and to b when v > sqrt(a * b). A tie (v exactly the geometric mean,
// decided in exact integer arithmetic) goes to the lower value a: the larger current through
// the divider is the safer side for the regulator's minimum load.

#include "calculation/circuit.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavrel::core {

enum class Series { E6, E12, E24, E48, E96, E192 };

inline constexpr std::uint64_t centiohm_per_ohm = 100;
// The series span the entries' range, whole decades from its lower end.
inline constexpr std::uint64_t lowest_standard =
    static_cast<std::uint64_t>(resistance_range.lower) * centiohm_per_ohm;
inline constexpr std::uint64_t highest_standard =
    static_cast<std::uint64_t>(resistance_range.upper) * centiohm_per_ohm;

// "E24" -> Series::E24; anything else -> nothing.
std::optional<Series> series_from_name(std::string_view name) noexcept;
std::string_view series_name(Series series) noexcept;

// The values of one decade as printed in the standard: 10..91 for E6..E24 (two figures),
// 100..988 for E48..E192 (three figures), in increasing order.
std::span<const int> decade_figures(Series series) noexcept;

struct StandardValue {
    std::uint64_t centiohm;  // hundredths of an ohm

    std::string text() const;  // the shortest decimal: "4.7", "2200", "100000"
    double ohm() const noexcept;  // the double that text reads as
    friend bool operator==(StandardValue, StandardValue) = default;
};

// Every value of the series across the entries' range, in increasing order.
std::span<const StandardValue> standard_values(Series series);

// The value of the series nearest to ohm on a logarithmic scale (tie: the lower one), or
// nothing when ohm lies outside the entries' range or is not a number.
std::optional<StandardValue> nearest_standard(double ohm, Series series);

}  // namespace kavrel::core
