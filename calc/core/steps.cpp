/*
 * Builds one row of figures per requested switch state from a single set of resistors, and holds
 * the table of getters that turns a finished row into cells. step_rows applies each state to a
 * copy of the divider and derives the warnings last, since they are judged on the row's load. The
 * getters calculate no circuit values; they only pick or format what the row already holds.
 */
#include "steps.h"

#include "fixed_text.h"

#include <array>

namespace kavrel::core {

namespace {

// Both limits are compared strictly, so a value equal to its limit gives no warning, and neither
// does not-a-number. At the default 10 mA, 10 passes and 9.99 warns.
std::vector<std::string> warnings(const Load &load, const StepLimits &limits)
{
    std::vector<std::string> out;
    if (load.divider_ma < limits.min_load_ma)
        out.push_back("divider " + two_decimals(load.divider_ma) + " mA below the " +
                      plain(limits.min_load_ma) + " mA minimum load");
    auto check = [&](std::string_view name, double watts) {
        if (watts > limits.rating_w)
            out.push_back(std::string(name) + ' ' + fixed_text(watts, 3) + " W above the " +
                          plain(limits.rating_w) + " W rating");
    };
    check(name_of(Entry::R1), load.p_r1);
    check(name_of(Entry::R2), load.p_r2);
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (load.p_extras[s])
            check(name_of(extra_of(s)), *load.p_extras[s]);
    }
    return out;
}

Cell figure(double value) { return std::optional<double>(value); }

// The index is a template argument so that each instance is a plain function a column's pointer
// can hold.
template <std::size_t s>
Cell extra_power(const StepRow &row)
{
    return row.load.p_extras[s];
}

// Getters that return a text or a list spell out Cell, because a lambda returning std::string
// would not convert to the column's function pointer.
constexpr std::array<StepColumn, 15> columns{{
    {"switches", [](const StepRow &r) -> Cell { return switch_letters(r.switches); }, 0, "none"},
    {"radj", [](const StepRow &r) -> Cell { return two_decimals(r.shown.radj); }},
    {"vout", [](const StepRow &r) -> Cell { return two_decimals(r.shown.vout); }},
    {"vout_min", [](const StepRow &r) { return figure(r.range.min); }, 2},
    {"vout_typ", [](const StepRow &r) { return figure(r.range.typ); }, 2},
    {"vout_max", [](const StepRow &r) { return figure(r.range.max); }, 2},
    {"divider_ma", [](const StepRow &r) { return figure(r.load.divider_ma); }, 2},
    {"p_r1_w", [](const StepRow &r) { return figure(r.load.p_r1); }, 4},
    {"p_leg_w", [](const StepRow &r) { return figure(r.load.p_leg); }, 4},
    {"p_r2_w", [](const StepRow &r) { return figure(r.load.p_r2); }, 4},
    {"p_ra_w", extra_power<0>, 4, "-"},
    {"p_rb_w", extra_power<1>, 4, "-"},
    {"p_rc_w", extra_power<2>, 4, "-"},
    {"p_rd_w", extra_power<3>, 4, "-"},
    {"warnings", [](const StepRow &r) -> Cell { return r.warnings; }},
}};

}  // namespace

std::vector<Switches> step_states(bool cumulative)
{
    std::vector<Switches> out;
    if (cumulative) {
        // The bound is inclusive to reach ABCD; closed = 3 gives (1 << 3) - 1 = 0b0111, ABC.
        for (unsigned closed = 0; closed <= switch_count; ++closed)
            out.push_back(switches_of((1U << closed) - 1));
    } else {
        for (unsigned mask = 0; mask < 1U << switch_count; ++mask)
            out.push_back(switches_of(mask));
    }
    return out;
}

// A state closing a switch whose extra was not read gives nan results, so divider must hold every
// extra the states use.
std::vector<StepRow> step_rows(const Divider &divider, std::span<const Switches> states,
                               const Spread &spread, const StepLimits &limits)
{
    std::vector<StepRow> out;
    for (const Switches &state : states) {
        const Divider step = divider.with(state);
        StepRow row{state, results(step), worst_case(step, spread), load(step, spread), {}};
        row.warnings = warnings(row.load, limits);
        out.push_back(std::move(row));
    }
    return out;
}

std::span<const StepColumn> step_columns() { return columns; }

}  // namespace kavrel::core
