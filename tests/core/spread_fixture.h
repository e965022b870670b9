#pragma once
// What the board and fault tests share: the regulator's spread they design against (Vref 1.2
// to 1.3 V about its 1.25 V, Iadj 50 uA typical and 100 uA at most) with the resistors'
// tolerance given, and a comparison of figures worked out by hand.

#include "engine/worst_case.h"

#include <cmath>

namespace kavrel::testing {

inline core::Spread regulator_spread(double tolerance)
{
    core::Spread s;
    s.tolerance = tolerance;
    s.vref_min = core::extended(12) / 10;
    s.vref_typ = core::reference_voltage;
    s.vref_max = core::extended(13) / 10;
    s.iadj_typ = core::extended(50) / 1000000;
    s.iadj_max = core::extended(100) / 1000000;
    return s;
}

inline bool near(double a, double b, double relative = 1e-12)
{
    return std::fabs(a - b) <= relative * std::fabs(b);
}

}  // namespace kavrel::testing
