// Why a design cannot be made, in the words every front end shows.

#include "engine/design.h"

#include "calculation/fixed_text.h"
#include "engine/eseries.h"

#include <charconv>
#include <cmath>

namespace kavrel::core {

namespace {

std::string range_text(const Range &range)
{
    return plain(range.lower) + " to " + plain(range.upper) + " ohm";
}

// A voltage as the user would have typed it; a tiny or huge one in the shortest form, so
// that 1e-300 does not come back as three hundred digits.
std::string volts(extended v)
{
    const auto value = static_cast<double>(v);
    std::string text = plain(value);
    if (text.size() > 24)
        text = shortest(value);
    return text + " V";
}

// An ideal resistance with two decimals, or with three significant digits where two
// decimals would round it to nothing.
std::string ohms(double ideal)
{
    const std::string text = two_decimals(ideal);
    if (text != "0.00" && text != "-0.00")
        return text;
    // to_chars, not printf: the same text whatever locale the process runs in.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, ideal, std::chars_format::general, 3).ptr;
    return std::string(buffer, end);
}

std::string target_name(const DesignRequest &r, int target)
{
    if (target < 0)
        return "the no-switch target (" + volts(r.vout) + ")";
    const auto k = static_cast<std::size_t>(target);
    if (!r.targets.empty())
        return "target " + switch_letters(switches_of(r.targets[k].code)) + " (" + volts(r.targets[k].vout) + ")";
    return "step " + std::to_string(target + 1) + " (" + volts(r.steps[k]) + ")";
}

// What binds where no set keeps a limit, and what the nearest miss would need.
std::string limit_reason(const DesignRequest &request, const Unreachable &u)
{
    const SearchLimits &limits = request.limits;
    const std::string series(request.stock ? "stock" : series_name(request.series));
    switch (u.fault) {
    case DesignFault::rating:
        return "no set keeps every resistor within the " + plain(limits.rating_w.value_or(0)) +
               " W rating at the worst corner of the spread; the nearest puts at least " +
               fixed_text(u.needed, 3) + " W into one";
    case DesignFault::divider_current: {
        extended least = limits.min_divider;
        if ((request.search_r1 || !request.r1) && request.min_load > least)
            least = request.min_load;  // a searched or automatic R1 draws the minimum load
        std::string range = plain(static_cast<double>(least * 1000)) + " mA";
        range = limits.max_divider ? "from " + range + " to " +
                                         plain(static_cast<double>(*limits.max_divider * 1000)) + " mA"
                                   : "of at least " + range;
        return "no R1 draws a divider current " + range + "; the nearest draws " +
               two_decimals(u.needed * 1000) + " mA";
    }
    case DesignFault::r1_range_empty:
        return "no " + series + " value lies within R1's range of " + plain(limits.r1_min) +
               " to " + plain(limits.r1_max) + " ohm";
    case DesignFault::max_distinct:
        return "no set makes do with " + std::to_string(limits.max_distinct.value_or(0)) +
               " different values; the nearest needs at least " +
               std::to_string(static_cast<long long>(u.needed));
    case DesignFault::lock_unused:
        return std::string(name_of(u.entry)) + " is locked, but no target closes its switch";
    case DesignFault::lock_out_of_range:
        return std::string(name_of(u.entry)) + " is locked to " + plain(static_cast<double>(u.ideal)) +
               " ohm, outside its range";
    case DesignFault::bad_limits:
        return "a limit holds no value: a range upside down, a maximum below its minimum or a "
               "cap below 1";
    default:
        return {};
    }
}

}  // namespace

std::string unreachable_reason(const DesignRequest &r, const Unreachable &u)
{
    const std::string series(r.stock ? "stock" : series_name(r.series));
    switch (u.fault) {
    case DesignFault::no_r1_for_load:
        return "R1: no " + series + " value is at most " + two_decimals(static_cast<double>(u.ideal)) +
               " ohm, which the minimum load of " + plain(static_cast<double>(r.min_load * 1000)) +
               " mA needs";
    case DesignFault::r1_out_of_range:
        return "R1: " + plain(static_cast<double>(u.ideal)) + " ohm lies outside " +
               range_text(info(u.entry).range);
    case DesignFault::at_or_below_vref:
        return target_name(r, u.target) +
               ": at or below the 1.25 V reference, which no divider can give";
    case DesignFault::not_below_previous: {
        const bool first = u.target == 0 || r.mode == StepMode::single;
        return target_name(r, u.target) + ": not below " +
               (first ? target_name(r, -1) : target_name(r, u.target - 1)) +
               "; closing a switch can only lower the output";
    }
    case DesignFault::contradictory:
        if (u.other < 0)
            return target_name(r, u.target) + ": not below " + target_name(r, -1) +
                   "; closing a switch can only lower the output";
        return target_name(r, u.target) + ": not below " + target_name(r, u.other) +
               ", which closes only some of its switches; closing more can only lower the output";
    case DesignFault::repeated_code:
        return target_name(r, u.target) + ": its code is targeted twice";
    case DesignFault::unknown_code:
        return target_name(r, u.target) + ": not a code of the four switches";
    case DesignFault::above_reach:
        return target_name(r, u.target) + ": above what the largest " + series +
               " values can give with this R1";
    case DesignFault::below_reach:
        return target_name(r, u.target) + ": below what the smallest " + series +
               " values can give with this R1";
    case DesignFault::value_out_of_range:
        return "a stock value lies outside " + range_text(resistance_range);
    case DesignFault::no_values:
        return "the stock list holds no value";
    case DesignFault::stopped:
        return "the search was stopped before it found a set";
    case DesignFault::rating:
    case DesignFault::divider_current:
    case DesignFault::r1_range_empty:
    case DesignFault::max_distinct:
    case DesignFault::lock_unused:
    case DesignFault::lock_out_of_range:
    case DesignFault::bad_limits:
        return limit_reason(r, u);
    case DesignFault::out_of_range: {
        // R2 serves the no-switch target, each extra the step of its switch.
        const auto owner = info(u.entry).owner;
        const int target = owner ? static_cast<int>(*owner) : -1;
        const double ideal = static_cast<double>(u.ideal);
        const std::string head = std::string(name_of(u.entry)) + ": " + target_name(r, target);
        // Only an extra joins values chosen before it; these may already give less than its
        // step. R2's ideal is finite and positive for every target the options accept.
        if (owner && !(ideal > 0 && std::isfinite(ideal)))
            return head + " lies above what the standard values chosen before it give; the "
                          "step is too close to the one it follows";
        return head + " needs " + ohms(ideal) + " ohm, outside " +
               range_text(info(u.entry).range);
    }
    }
    return "cannot be met";
}

}  // namespace kavrel::core
