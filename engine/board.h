#pragma once
// The divider as it sits on a real board: each closed switch adds its on-resistance in series
// with its resistor, and every resistor drifts with temperature. The worst case then also
// spans each resistor's temperature coefficient (anywhere in +-tempco) and the ambient
// temperature (anywhere in its range, the values holding at 25 C). A resistor's factor
// (1 + tc (T - 25)) is widest at the end of the range farthest from 25 C, and there every
// resistor can take either sign of its own, so the extremes stay at corners: each resistor's
// tolerance and drift at the same end, in the direction that lowers or raises the output.

#include "calculation/extended.h"
#include "worst_case.h"

#include <array>
#include <optional>

namespace kavrel::core {

inline constexpr extended nominal_temperature = 25;  // C, where a resistor has its value

struct Parasitics {
    double switch_ron = 0;                    // ohm, in series with every closed switch
    extended tempco = 0;                      // per kelvin, as a fraction: 100e-6 for 100 ppm/K
    extended temp_min = nominal_temperature;  // C
    extended temp_max = nominal_temperature;  // C
};

// Each closed switch's resistor with the on-resistance added, stored as a double: the leg
// the regulator sees. With ron 0 this is the divider itself.
Divider with_switch_ron(const Divider &divider, double ron) noexcept;

// tempco times the largest |T - 25| over the range: the farthest any resistor drifts.
extended largest_drift(const Parasitics &parasitics) noexcept;

// Every resistor at one end of tolerance and drift together: low is a bit per resistor, in
// the order R1, R2, RA..RD, for (1 - tolerance)(1 - drift) instead of (1 + tolerance)(1 + drift).
Divider at_corner(const Divider &divider, extended tolerance, extended drift, unsigned low) noexcept;

// vout_min and vout_max at the corners above, with the on-resistance in the leg; vout_typ
// for the nominal resistors at 25 C with Vref TYP and Iadj TYP.
VoutRange worst_case(const Divider &divider, const Spread &spread,
                     const Parasitics &parasitics) noexcept;

// The divider's current (mA) at the corner of vout_min: Vref MIN through R1 at the top of
// its tolerance and drift, where the regulator burns most.
double lowest_output_divider_ma(const Divider &divider, const Spread &spread,
                                const Parasitics &parasitics) noexcept;

// The divider's current and the resistors' powers (as load() gives them) with the
// on-resistance in the leg: each closed switch's resistor burns its share R / (R + ron) of
// its branch, p_leg is the whole leg, switches included.
Load load(const Divider &divider, const Spread &spread, double ron) noexcept;

// What the switches themselves see, for the nominal resistors.
struct SwitchReport {
    double vout_ron;   // V: the window's calculation (1.25 V, no Iadj) with the on-resistance
    double error_pct;  // (vout_ron - window's vout) / window's vout * 100
    // mA through each closed switch, at Vref TYP and Iadj TYP: the adjust node's voltage over
    // its resistor and on-resistance in series.
    std::array<std::optional<double>, switch_count> current_ma;
    // V across an open switch, where one is open: its resistor carries no current, so the
    // switch holds off the whole adjust node's voltage (Vref TYP, Iadj TYP).
    std::optional<double> v_open;
};
SwitchReport switch_report(const Divider &divider, const Spread &spread, double ron) noexcept;

}  // namespace kavrel::core
