#include "faults.h"

#include "calculation/fixed_text.h"

#include <algorithm>
#include <limits>

namespace kavrel::core {

namespace {

// The circuit as one fault leaves it: the resistors and switches (a shorted resistor at
// 0 ohm, a stuck switch in the state it is stuck in, an open extra with its branch gone),
// and what a Divider cannot say.
struct Faulted {
    Divider divider;
    bool r1_open = false;
    bool r1_shorted = false;
    bool r2_open = false;
};

// The lower leg without R2, in the order RA..RD as lower_leg takes it; nothing where no
// switch is closed and the leg has no path to ground.
std::optional<double> leg_without_r2(const Divider &divider) noexcept
{
    std::optional<double> radj;
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (!divider.switches[s])
            continue;
        radj = radj ? static_cast<double>(parallel_resistance(divider.extras[s], *radj))
                    : divider.extras[s];
    }
    return radj;
}

struct Corner {
    unsigned low;  // as at_corner takes it
    extended vref;
    extended iadj;
};

// The output at one corner, or nothing where the regulator has nothing to hold.
std::optional<extended> regulated(const Faulted &f, const Corner &corner, const Spread &spread,
                                  const Parasitics &parasitics) noexcept
{
    if (f.r1_shorted)
        return std::nullopt;
    const Divider d = with_switch_ron(
        at_corner(f.divider, spread.tolerance, largest_drift(parasitics), corner.low),
        parasitics.switch_ron);
    const std::optional<double> radj = f.r2_open ? leg_without_r2(d) : lower_leg(d);
    if (!radj)
        return std::nullopt;
    if (f.r1_open)
        return corner.vref + corner.iadj * *radj;
    return output_voltage(d.r1, *radj, corner.vref) + corner.iadj * *radj;
}

// What a fault gives, bounded by the supply: each corner with the input at the same end.
FaultOutput output_of(const Fault &fault, const Faulted &f, const Spread &spread,
                      const Parasitics &parasitics, const std::optional<Supply> &supply)
{
    constexpr unsigned lower_leg_low = lower_leg_bits;  // R1 high, everything below low
    constexpr unsigned r1_low = r1_bits;               // R1 low, everything below high
    const std::optional<extended> lowest =
        regulated(f, {lower_leg_low, spread.vref_min, spread.iadj_typ}, spread, parasitics);
    const std::optional<extended> highest =
        regulated(f, {r1_low, spread.vref_max, spread.iadj_max}, spread, parasitics);
    FaultOutput out{fault, lowest.has_value(), std::nullopt, std::nullopt};
    auto bounded = [&](const std::optional<extended> &v, double vin, bool &held) -> std::optional<double> {
        if (!supply)
            return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
        const double ceiling = std::max(0.0, vin - supply->dropout_v);
        if (v && static_cast<double>(*v) <= ceiling)
            return static_cast<double>(*v);
        held = true;
        return ceiling;
    };
    out.min = bounded(lowest, supply ? supply->vin_min : 0, out.held_low);
    out.max = bounded(highest, supply ? supply->vin_max : 0, out.held_high);
    return out;
}

std::string switch_name(std::size_t s)
{
    Switches one{};
    one[s] = true;
    return "S" + switch_letters(one);
}

// True where a is higher than b; nothing stands for the supply's highest, above any number.
bool higher(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a)
        return b.has_value();
    return b && *a > *b;
}

}  // namespace

std::string fault_name(const Fault &fault)
{
    switch (fault.mode) {
    case FailureMode::open: return fault.part + " open";
    case FailureMode::shorted: return fault.part + " shorted";
    case FailureMode::stuck_open: return fault.part + " stuck open";
    case FailureMode::stuck_closed: return fault.part + " stuck closed";
    }
    return fault.part;
}

CodeFaults code_faults(const Divider &divider, const Spread &spread, const Parasitics &parasitics,
                       const std::optional<Supply> &supply, unsigned fitted)
{
    CodeFaults out{};
    auto add = [&](std::string part, FailureMode mode, const Faulted &f) {
        out.faults.push_back(output_of({std::move(part), mode}, f, spread, parasitics, supply));
    };
    const std::string r1(name_of(Entry::R1));
    const std::string r2(name_of(Entry::R2));
    Faulted f{divider};
    f.r1_open = true;
    add(r1, FailureMode::open, f);
    f = {divider};
    f.r1_shorted = true;
    add(r1, FailureMode::shorted, f);
    f = {divider};
    f.r2_open = true;
    add(r2, FailureMode::open, f);
    f = {divider};
    f.divider.r2 = 0;
    add(r2, FailureMode::shorted, f);

    for (std::size_t s = 0; s < switch_count; ++s) {
        const std::string extra(name_of(extra_of(s)));
        f = {divider};
        if (divider.switches[s]) {
            // An open resistor takes its branch away just as its switch stuck open does.
            f.divider.switches[s] = false;
            add(extra, FailureMode::open, f);
            f = {divider};
            f.divider.extras[s] = 0;
            add(extra, FailureMode::shorted, f);
            f = {divider};
            f.divider.switches[s] = false;
            add(switch_name(s), FailureMode::stuck_open, f);
        } else if ((fitted >> s) & 1U) {
            f.divider.switches[s] = true;
            add(switch_name(s), FailureMode::stuck_closed, f);
        }
    }

    // A shorted R2 always regulates, so every code has a lowest figure.
    out.max_v = out.faults.front().max;
    out.min_v = std::numeric_limits<double>::infinity();
    for (const FaultOutput &fault : out.faults) {
        if (higher(fault.max, out.max_v))
            out.max_v = fault.max;
        if (fault.min)
            out.min_v = std::min(out.min_v, *fault.min);
    }
    for (const FaultOutput &fault : out.faults) {
        if (!higher(out.max_v, fault.max))
            out.max_cause.push_back(fault_name(fault.fault));
    }
    return out;
}

std::optional<std::string> fault_warning(const FaultOutput &fault, double limit_v)
{
    const std::string limit = plain(limit_v) + " V limit";
    if (!fault.max)
        return fault_name(fault.fault) + " goes to the highest the supply allows, which may exceed the " + limit;
    if (*fault.max > limit_v)
        return fault_name(fault.fault) + ' ' + two_decimals(*fault.max) + " V above the " + limit;
    return std::nullopt;
}

std::vector<std::string> fault_warnings(const CodeFaults &faults, double limit_v)
{
    std::vector<std::string> out;
    for (const FaultOutput &fault : faults.faults) {
        if (auto warning = fault_warning(fault, limit_v))
            out.push_back(std::move(*warning));
    }
    return out;
}

}  // namespace kavrel::core
