#pragma once
// The regulator's own side of a step: the heat it turns the input's excess into, the
// junction temperature that gives, and the input's headroom above the output.
//
// The regulator passes the load's current and the divider's (Vref / R1) from the input to the
// output. It burns most where the output is lowest, so the heat is taken at the corner of
// vout_min: (Vin MAX - vout_min) * (load + the divider's current at that corner), or nothing
// where the input lies below the output; the junction sits
// theta_ja above the ambient per watt. The input must stay a dropout above the highest
// output (headroom = Vin MIN - vout_max), and the largest input-output difference,
// Vin MAX - vout_min, must stay within the regulator's limit. Plain double arithmetic: these
// are estimates from data-sheet figures, nothing the window shows to the last digit.

#include "worst_case.h"

#include <optional>

namespace kavrel::core {

struct Supply {
    double vin_min = 0;                // V
    double vin_max = 0;                // V
    double load_a = 0;                 // A drawn besides the divider
    double dropout_v = 2.5;            // V the regulator needs between input and output
    std::optional<double> theta_ja;    // C/W, junction to ambient
    double ambient_c = 25;             // C
    double tj_max_c = 125;             // C
    double vdiff_max_v = 40;           // V, the input-output limit
};

struct Heat {
    double p_reg_w;              // W
    std::optional<double> tj_c;  // C, where theta_ja is given
    double headroom_v;           // V: Vin MIN - vout_max
    double vdiff_v;              // V: Vin MAX - vout_min
    bool headroom_short;         // headroom below the dropout
    bool too_hot;                // the junction above its limit
    bool vdiff_over;             // the input-output difference above its limit
};

// For one step's worst case and the divider's current at its vout_min corner (mA).
Heat heat(const VoutRange &range, double lowest_divider_ma, const Supply &supply) noexcept;

}  // namespace kavrel::core
