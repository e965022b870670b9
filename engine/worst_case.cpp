/*
 * Works out a divider's output at chosen resistor values and from that its worst-case range,
 * currents and powers. worst_case moves the resistors to two opposite corners with at_corner and
 * runs operating_point on each and on the nominal divider, while load stays at the nominal values.
 * Sums are carried in extended and rounded to double when stored.
 */
#include "worst_case.h"

namespace kavrel::core {

namespace {

double scaled(double ohm, extended factor) noexcept
{
    return static_cast<double>(static_cast<extended>(ohm) * factor);
}

}  // namespace

Results operating_point(const Divider &divider, extended vref, extended iadj) noexcept
{
    const double radj = lower_leg(divider);
    const extended vout = output_voltage(divider.r1, radj, vref) + iadj * radj;
    return {radj, static_cast<double>(vout)};
}

Divider at_corner(const Divider &divider, extended tolerance, unsigned low) noexcept
{
    const extended down = 1 - tolerance;
    const extended up = 1 + tolerance;
    auto end = [&](double ohm, unsigned bit) { return scaled(ohm, (low >> bit) & 1U ? down : up); };
    Divider out = divider;
    // Each entry's enumerator doubles as its bit in low, so the two orders must stay in step.
    for (const EntryInfo &e : entries)
        out[e.entry] = end(divider[e.entry], static_cast<unsigned>(e.entry));
    return out;
}

VoutRange worst_case(const Divider &divider, const Spread &spread) noexcept
{
    constexpr unsigned lower_leg_low = lower_leg_bits;  // R1 high, everything below low
    constexpr unsigned r1_low = r1_bits;               // R1 low, everything below high
    // At 1 % a 240 ohm R1 becomes 242.4 here and the lower leg shrinks to 0.99 of nominal; the
    // next corner swaps the two.
    const Divider lowest = at_corner(divider, spread.tolerance, lower_leg_low);
    const Divider highest = at_corner(divider, spread.tolerance, r1_low);
    return {operating_point(lowest, spread.vref_min, spread.iadj_typ).vout,
            operating_point(divider, spread.vref_typ, spread.iadj_typ).vout,
            operating_point(highest, spread.vref_max, spread.iadj_max).vout};
}

Load load(const Divider &divider, const Spread &spread) noexcept
{
    const extended vref = spread.vref_typ;
    const extended i_r1 = vref / divider.r1;  // A
    const Results op = operating_point(divider, vref, spread.iadj_typ);
    // The adjust-pin current joins R1's current in the lower leg, so both the leg's voltage and
    // its power count it, while divider_ma leaves it out.
    const extended v_leg = op.radj * (i_r1 + spread.iadj_typ);  // V across the lower leg
    Load out{};
    out.divider_ma = static_cast<double>(i_r1 * 1000);
    // With 1.25 V across 125 ohm, 10 mA flows and R1 burns 12.5 mW.
    out.p_r1 = static_cast<double>(vref * i_r1);
    out.p_leg = static_cast<double>(v_leg * (i_r1 + spread.iadj_typ));
    out.p_r2 = static_cast<double>(v_leg * v_leg / divider.r2);
    for (std::size_t k = 0; k < switch_count; ++k) {
        // An open switch leaves its entry empty rather than 0, which tells it apart from a
        // resistor that carries current.
        if (divider.switches[k])
            out.p_extras[k] = static_cast<double>(v_leg * v_leg / divider.extras[k]);
    }
    return out;
}

}  // namespace kavrel::core
