#pragma once
// The one place where Kavrel's arithmetic precision is fixed. Every sum, product and quotient
// between stored values is carried with a 64-bit significand, rounded to nearest at each
// operation; a value becomes a double only where it is stored. Plain double arithmetic
// differs in the last shown digit for ordinary entries (R1 50, R2 3 gives 1.32, not 1.33),
// and a 113-bit significand stores another double for some designs, so it has to be exactly
// this: the x87 unit's long double where there is one, the same results computed with
// integers everywhere else (or on request, KAVREL_SOFT_EXTENDED, to test that path).

#include <cfloat>
#include <cmath>

#if LDBL_MANT_DIG == 64
#define KAVREL_HAVE_X87_LONG_DOUBLE 1
#else
#define KAVREL_HAVE_X87_LONG_DOUBLE 0
#endif

#if !KAVREL_HAVE_X87_LONG_DOUBLE && !defined(__SIZEOF_INT128__)
#error "Kavrel needs 64-bit-significand arithmetic: long double here is not x87 extended, and the compiler has no unsigned __int128 to compute it with integers"
#endif

#if defined(__SIZEOF_INT128__)
#include "soft_extended.h"
#endif

namespace kavrel::core {

// The type, its square root (rounded to nearest as the four operations are) and whether a
// value is finite.
#if KAVREL_HAVE_X87_LONG_DOUBLE && !defined(KAVREL_SOFT_EXTENDED)
using extended = long double;
inline extended square_root(extended x) noexcept { return std::sqrt(x); }
inline bool is_finite(extended x) noexcept { return std::isfinite(x); }
#else
using extended = SoftExtended;
constexpr extended square_root(extended x) noexcept { return sqrt(x); }
constexpr bool is_finite(extended x) noexcept { return x.is_finite(); }
#endif

template <class Real>
inline constexpr Real reference_voltage_in = Real(1.25);  // V, between output and adjust pin
inline constexpr extended reference_voltage = reference_voltage_in<extended>;

// |x|; a zero or a NaN comes back as it is.
constexpr extended magnitude(extended x) noexcept { return x < 0 ? -x : x; }

// The formulas below for any arithmetic with these semantics, so that tests and the benchmark
// can run the integer path beside the hardware one; Kavrel itself uses extended.

// a and b in parallel, as (b * a) / (b + a); the caller rounds it when it stores it.
template <class Real>
constexpr Real parallel_resistance_in(double a, double b) noexcept
{
    const Real ea = a;
    const Real eb = b;
    return (eb * ea) / (eb + ea);  // ohm
}

// ((r1 + radj) / r1) * vref, in that order; the caller rounds it once when it stores it.
template <class Real>
constexpr Real output_voltage_in(double r1, double radj, Real vref) noexcept
{
    const Real er1 = r1;
    return ((er1 + radj) / er1) * vref;  // V
}

inline extended parallel_resistance(double a, double b) noexcept
{
    return parallel_resistance_in<extended>(a, b);
}

inline extended output_voltage(double r1, double radj, extended vref = reference_voltage) noexcept
{
    return output_voltage_in<extended>(r1, radj, vref);
}

}  // namespace kavrel::core
