/*
 * Turns entry texts and switch states into the lower-leg resistance and output voltage: evaluate
 * reads and checks the needed entries, then combine passes the double from lower_leg to
 * output_voltage.
 */
#include "evaluate.h"

#include "extended.h"
#include "read_resistance.h"

namespace kavrel::core {

double lower_leg(double r2, const std::array<double, 4> &extras,
                 const std::array<bool, 4> &switches) noexcept
{
    double radj = r2;
    // Each pass rounds to double, so the order can affect the last digits: 2200 joined by 10000
    // gives about 1803.28, which the next extra joins.
    for (std::size_t k = 0; k < extras.size(); ++k) {
        if (switches[k])
            radj = static_cast<double>(parallel_resistance(extras[k], radj));
    }
    return radj;
}

Results combine(double r1, double r2, const std::array<double, 4> &extras,
                const std::array<bool, 4> &switches) noexcept
{
    const double radj = lower_leg(r2, extras, switches);
    return {radj, static_cast<double>(output_voltage(r1, radj))};
}

Outcome evaluate(const Inputs &inputs) noexcept
{
    const ResistanceLimits limits;
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        // R1 and R2 are always read; text k belongs to switch k - 2. Skipped values stay 0, and
        // lower_leg ignores them by the same switch.
        const bool used = k < 2 || inputs.switches[k - 2];
        if (!used)
            continue;
        values[k] = read_resistance(inputs.texts[k]);
        if (!limits.accepts(values[k]))
            return BadEntry{static_cast<Entry>(k), values[k]};
    }
    return combine(values[0], values[1], {values[2], values[3], values[4], values[5]},
                   inputs.switches);
}

}  // namespace kavrel::core
