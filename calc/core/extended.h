#pragma once
// The one place where Kavrel's arithmetic precision is fixed. Every sum, product and quotient
// between stored values is carried with a 64-bit significand, rounded to nearest at each
// operation; a value becomes a double only where it is stored. Plain double arithmetic
// differs in the last shown digit for ordinary entries (R1 50, R2 3 gives 1.32, not 1.33).

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "Kavrel needs x87 extended long double: 64-bit significand");

namespace kavrel::core {

using extended = long double;

inline constexpr extended reference_voltage = 1.25L;  // V, between output and adjust pin

// a and b in parallel, as (b * a) / (b + a); the caller rounds it when it stores it.
extended parallel_resistance(double a, double b) noexcept;

// ((r1 + radj) / r1) * vref, in that order; the caller rounds it once when it stores it.
extended output_voltage(double r1, double radj, extended vref = reference_voltage) noexcept;

}  // namespace kavrel::core
