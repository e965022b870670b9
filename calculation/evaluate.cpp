/*
 * Turns entry texts into a Divider or the first refused entry, and calculates results only after a
 * complete reading.
 */
#include "evaluate.h"

#include "read_resistance.h"

#include <limits>

namespace kavrel::core {

std::variant<Divider, BadEntry> read(const Inputs &inputs) noexcept
{
    constexpr double not_read = std::numeric_limits<double>::quiet_NaN();
    // R1 and R2 have no owner, so the loop overwrites their not-a-number or returns early.
    Divider divider{not_read, not_read, {not_read, not_read, not_read, not_read}, inputs.switches};
    for (const EntryInfo &e : entries) {
        if (e.owner && !inputs.switches[*e.owner])
            continue;
        const double value = read_resistance(inputs.texts[static_cast<std::size_t>(e.entry)]);
        // This also refuses a text without digits, which reads as 0, below the 1 ohm limit.
        if (!e.range.accepts(value))
            return BadEntry{e.entry, value};
        divider[e.entry] = value;
    }
    return divider;
}

Outcome evaluate(const Inputs &inputs) noexcept
{
    const auto read_in = read(inputs);
    if (const auto *bad = std::get_if<BadEntry>(&read_in))
        return *bad;
    return results(std::get<Divider>(read_in));
}

}  // namespace kavrel::core
