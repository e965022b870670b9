/*
 * Models the divider as built, by changing copies of its resistor values and passing most of them
 * on to operating_point, results or load. Where tolerance and drift count, at_corner scales the
 * resistors first and with_switch_ron adds the on-resistance afterwards, so the switch's own
 * resistance is never scaled. No state is kept between calls.
 */
#include "board.h"

#include "calculation/evaluate.h"

#include <algorithm>

namespace kavrel::core {

Divider with_switch_ron(const Divider &divider, double ron) noexcept
{
    Divider out = divider;
    for (std::size_t k = 0; k < out.extras.size(); ++k) {
        // An open switch's resistor keeps its value. The sum is rounded to a double only when it
        // is stored.
        if (out.switches[k])
            out.extras[k] = static_cast<double>(static_cast<extended>(out.extras[k]) + ron);
    }
    return out;
}

extended largest_drift(const Parasitics &parasitics) noexcept
{
    // Both ends count, since the range need not be centred on 25 C: for -10 to 85 C the distances
    // are 35 and 60, and at 100e-6 per kelvin the drift is 0.006.
    const extended below = magnitude(parasitics.temp_min - nominal_temperature);
    const extended above = magnitude(parasitics.temp_max - nominal_temperature);
    return parasitics.tempco * std::max(below, above);
}

Divider at_corner(const Divider &divider, extended tolerance, extended drift, unsigned low) noexcept
{
    // With tolerance 0.01 and drift 0.006, down is 0.99 * 0.994 = 0.98406 and up is 1.01 * 1.006 =
    // 1.01606.
    const extended down = (1 - tolerance) * (1 - drift);
    const extended up = (1 + tolerance) * (1 + drift);
    Divider out = divider;
    for (std::size_t k = 0; k < entry_count; ++k) {  // bit k of low for entry k
        double &ohm = out[static_cast<Entry>(k)];
        ohm = static_cast<double>(static_cast<extended>(ohm) * ((low >> k) & 1U ? down : up));
    }
    return out;
}

VoutRange worst_case(const Divider &divider, const Spread &spread,
                     const Parasitics &parasitics) noexcept
{
    constexpr unsigned lower_leg_low = lower_leg_bits;  // R1 high, everything below low
    constexpr unsigned r1_low = r1_bits;               // R1 low, everything below high
    const extended drift = largest_drift(parasitics);
    const double ron = parasitics.switch_ron;
    const Divider lowest =
        with_switch_ron(at_corner(divider, spread.tolerance, drift, lower_leg_low), ron);
    const Divider highest = with_switch_ron(at_corner(divider, spread.tolerance, drift, r1_low), ron);
    // Iadj raises the output, so only the high corner takes its maximum.
    return {operating_point(lowest, spread.vref_min, spread.iadj_typ).vout,
            operating_point(with_switch_ron(divider, ron), spread.vref_typ, spread.iadj_typ).vout,
            operating_point(highest, spread.vref_max, spread.iadj_max).vout};
}

double lowest_output_divider_ma(const Divider &divider, const Spread &spread,
                                const Parasitics &parasitics) noexcept
{
    constexpr unsigned lower_leg_low = lower_leg_bits;  // R1 high, as worst_case takes vout_min
    const Divider lowest =
        at_corner(divider, spread.tolerance, largest_drift(parasitics), lower_leg_low);
    // The on-resistance is left out because R1 alone sets this current.
    return static_cast<double>(spread.vref_min / lowest.r1 * 1000);
}

Load load(const Divider &divider, const Spread &spread, double ron) noexcept
{
    const Divider real = with_switch_ron(divider, ron);
    Load out = load(real, spread);
    for (std::size_t k = 0; k < switch_count; ++k) {
        // An empty power stays empty. With 1000 ohm and a ron of 10 the share is 1000 / 1010,
        // about 0.990.
        if (out.p_extras[k]) {
            const extended share = static_cast<extended>(divider.extras[k]) / real.extras[k];
            out.p_extras[k] = static_cast<double>(*out.p_extras[k] * share);
        }
    }
    return out;
}

SwitchReport switch_report(const Divider &divider, const Spread &spread, double ron) noexcept
{
    const Divider real = with_switch_ron(divider, ron);
    const double window = results(divider).vout;
    SwitchReport out{};
    out.vout_ron = results(real).vout;
    out.error_pct = static_cast<double>((static_cast<extended>(out.vout_ron) - window) / window * 100);

    const Results op = operating_point(real, spread.vref_typ, spread.iadj_typ);
    // R1's current and Iadj both flow through the lower leg.
    const extended v_adj = op.radj * (spread.vref_typ / real.r1 + spread.iadj_typ);  // V to ground
    for (std::size_t k = 0; k < switch_count; ++k) {
        if (divider.switches[k])
            out.current_ma[k] = static_cast<double>(v_adj / real.extras[k] * 1000);
        else
            out.v_open = static_cast<double>(v_adj);
    }
    return out;
}

}  // namespace kavrel::core
