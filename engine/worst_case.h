#pragma once
// What a designer asks of one switch step beyond the window's two results: the output's
// worst case over resistor tolerance, reference spread and adjust-pin current, the current
// the divider draws and the power each resistor burns.
//
// With the adjust-pin current Iadj flowing through the lower leg,
//   Vout = Vref * (R1 + Radj) / R1 + Iadj * Radj.
// Vout rises with Radj, Vref and Iadj and falls with R1, and Radj rises with every resistor
// of the lower leg; each rounding step is monotonic too. So the extremes lie at known
// corners: the lowest output with R1 at the top of its tolerance, the lower leg at the
// bottom, Vref at its minimum and Iadj typical; the highest the other way round, with Vref
// and Iadj at their maximum (a data sheet gives Iadj as typical and maximum).

#include "calculation/circuit.h"
#include "calculation/extended.h"

#include <array>
#include <optional>

namespace kavrel::core {

struct Spread {
    extended tolerance = 0;  // of every resistor, as a fraction: 0.01 for 1 %
    extended vref_min = reference_voltage;  // V
    extended vref_typ = reference_voltage;  // V
    extended vref_max = reference_voltage;  // V
    extended iadj_typ = 0;  // A
    extended iadj_max = 0;  // A
};

// Radj and Vout for these resistors, stored as the window stores them; with Iadj 0 and Vref
// 1.25 V this is exactly the window's calculation, results(divider).
Results operating_point(const Divider &divider, extended vref, extended iadj) noexcept;

struct VoutRange {
    double min;  // V
    double typ;  // V
    double max;  // V
};
VoutRange worst_case(const Divider &divider, const Spread &spread) noexcept;

// Every resistor moved to one end of its tolerance: low is a bit set per resistor, in the
// order R1, R2, RA..RD, that puts it at the bottom (1 - tolerance) instead of the top.
Divider at_corner(const Divider &divider, extended tolerance, unsigned low) noexcept;

struct Load {
    double divider_ma;  // mA: Vref / R1, the least current the regulator's output delivers
    double p_r1;        // W: Vref^2 / R1
    double p_leg;       // W: the whole lower leg
    double p_r2;        // W
    std::array<std::optional<double>, switch_count> p_extras;  // W: RA..RD where switched in
};
// For the nominal resistors with Vref and Iadj typical.
Load load(const Divider &divider, const Spread &spread) noexcept;

}  // namespace kavrel::core
