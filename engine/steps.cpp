/*
 * Turns a divider and a list of switch states into one row of figures per state, and describes the
 * columns in which those rows can be shown. step_rows first fills each row on its own, then adds
 * what needs all the rows together: the randomly drawn boards and the overlaps between worst-case
 * ranges. The warnings come last, because they read the figures, the faults and the overlaps
 * already in the row. The column table reads cells from finished rows and repeats the warnings'
 * comparisons to mark cells, so a limit changed in one place must change in the other. Which
 * columns appear depends on the StepBoard alone, not on what a row holds.
 */
#include "steps.h"

#include "calculation/fixed_text.h"
#include "overlaps.h"

#include <array>

namespace kavrel::core {

namespace {

// Starts a row's list of warnings with those on its load. Both comparisons are strict, so a
// divider current equal to the minimum, or a power equal to the rating, gives no warning.
std::vector<std::string> warnings(const Load &load, const StepLimits &limits)
{
    std::vector<std::string> out;
    if (load.divider_ma < limits.min_load_ma)
        out.push_back("divider " + two_decimals(load.divider_ma) + " mA below the " +
                      plain(limits.min_load_ma) + " mA minimum load");
    // One check serves R1, R2 and the extras, so their messages differ only in the name and the
    // figure.
    auto check = [&](std::string_view name, double watts) {
        if (watts > limits.rating_w)
            out.push_back(std::string(name) + ' ' + fixed_text(watts, 3) + " W above the " +
                          plain(limits.rating_w) + " W rating");
    };
    check(name_of(Entry::R1), load.p_r1);
    check(name_of(Entry::R2), load.p_r2);
    // An extra without a power figure is passed over, not counted as 0 W.
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (load.p_extras[s])
            check(name_of(extra_of(s)), *load.p_extras[s]);
    }
    return out;
}

// Appends to out and never clears it, so the warnings already there stay first. The row's heat and
// overlaps must be filled before the call.
void board_warnings(const StepRow &row, const StepBoard &board, std::vector<std::string> &out)
{
    // The figures come from the row, but the limits named in the texts come from the supply, so
    // both must be present.
    if (row.heat && board.supply) {
        const Heat &h = *row.heat;
        if (h.headroom_short)
            out.push_back("headroom " + two_decimals(h.headroom_v) + " V below the " +
                          plain(board.supply->dropout_v) + " V dropout");
        // tj_c is read here without a test of its own: too_hot must be set only where there is a
        // junction temperature.
        if (h.too_hot)
            out.push_back("junction " + fixed_text(*h.tj_c, 1) + " C above the " +
                          plain(board.supply->tj_max_c) + " C limit");
        if (h.vdiff_over)
            out.push_back("input-output " + two_decimals(h.vdiff_v) + " V above the " +
                          plain(board.supply->vdiff_max_v) + " V limit");
    }
    if (!row.overlaps.empty()) {
        std::string names;
        for (const auto &name : row.overlaps)
            names += (names.empty() ? "" : ", ") + name;
        out.push_back("worst case overlaps " + names);
    }
}

// What the load would see above the voltage it tolerates.
void limit_warnings(const StepRow &row, const StepLimits &limits, std::vector<std::string> &out)
{
    if (!limits.vout_limit_v)
        return;
    const double limit = *limits.vout_limit_v;
    if (row.range.max > limit)
        out.push_back("vout_max " + two_decimals(row.range.max) + " V above the " + plain(limit) +
                      " V limit");
    if (!row.faults)
        return;
    // One warning naming every fault above the limit; the faults' own rows say more.
    std::string names;
    // A fault without a max has no figure to compare and counts as above any limit. With a limit
    // of 15 V, a fault reaching 15 V is skipped, one reaching 15.2 V is named with its voltage,
    // and one without a max is named with the words in brackets.
    for (const FaultOutput &fault : row.faults->faults) {
        if (fault.max && !(*fault.max > limit))
            continue;
        names += (names.empty() ? "" : ", ") + fault_name(fault.fault) + ' ' +
                 (fault.max ? two_decimals(*fault.max) + " V" : std::string("(highest the supply allows)"));
    }
    if (!names.empty())
        out.push_back("single faults above the " + plain(limit) + " V limit: " + names);
}

// The state with no switch closed has no letters, and an empty name would vanish from a list of
// overlaps.
std::string letters_or_none(const Switches &closed)
{
    const std::string letters = switch_letters(closed);
    return letters.empty() ? "none" : letters;
}

Cell figure(double value) { return std::optional<double>(value); }

// The index is a template argument so that each extra gets a function of its own that takes only
// the row, the form the column table needs.
template <std::size_t s>
Cell extra_power(const StepRow &row)
{
    return row.load.p_extras[s];
}

// Empty in two cases: the row has no switch figures at all, or this switch has no current in this
// state.
template <std::size_t s>
Cell switch_current(const StepRow &row)
{
    return row.switch_figures ? row.switch_figures->current_ma[s] : std::nullopt;
}

// A figure of an optional part of the row: nothing where the part is missing.
template <typename Part, typename Get>
Cell part_figure(const std::optional<Part> &part, Get get)
{
    // get is called only when the part is there, so the lambdas in the table can read its members
    // without testing.
    return part ? std::optional<double>(get(*part)) : std::nullopt;
}

// The code's highest under any single fault: nothing where that is the supply's highest and
// no supply is given.
Cell fault_max(const StepRow &r)
{
    return r.faults ? r.faults->max_v : std::nullopt;
}

// What each of a row's warnings (warnings, board_warnings, limit_warnings above) is about, as
// a cell to colour: the same comparisons on the row's figures.
bool warns_divider(const StepRow &r, const StepLimits &limits) { return r.load.divider_ma < limits.min_load_ma; }

// For R1 and R2 the power is a member of its own; any other entry is looked up through its owner's
// index, so e must then be an entry that has an owner. An extra without a power figure is never
// marked.
template <Entry e>
bool warns_power(const StepRow &r, const StepLimits &limits)
{
    const auto watts = e == Entry::R1   ? std::optional<double>(r.load.p_r1)
                       : e == Entry::R2 ? std::optional<double>(r.load.p_r2)
                                        : r.load.p_extras[*info(e).owner];
    return watts && *watts > limits.rating_w;
}

// The input-output difference is Vin MAX less the lowest output.
bool warns_vdiff(const StepRow &r, const StepLimits &) { return r.heat && r.heat->vdiff_over; }
bool warns_hot(const StepRow &r, const StepLimits &) { return r.heat && r.heat->too_hot; }
bool warns_headroom(const StepRow &r, const StepLimits &) { return r.heat && r.heat->headroom_short; }
bool warns_limit(const StepRow &r, const StepLimits &limits)
{
    return limits.vout_limit_v && r.range.max > *limits.vout_limit_v;
}

// The highest under a fault: nothing where it is the supply's highest, above any limit.
bool warns_fault(const StepRow &r, const StepLimits &limits)
{
    // An empty max_v marks the cell, just as limit_warnings names a fault without a max.
    return limits.vout_limit_v && r.faults && (!r.faults->max_v || *r.faults->max_v > *limits.vout_limit_v);
}

bool warns_overlap(const StepRow &r, const StepLimits &) { return !r.overlaps.empty(); }
// Reads the finished list, so it holds only once step_rows has added all the warnings.
bool warns_any(const StepRow &r, const StepLimits &) { return !r.warnings.empty(); }

// The order here is the order of the columns, since step_columns filters the table without sorting
// it. The array's size must follow the number of rows. Some marks sit on a related figure: the
// input-output limit marks the lowest output, which makes that difference largest, and a junction
// that is too hot marks both the regulator's power and Tj.
constexpr std::array<StepColumn, 35> columns{{
    {"switches", "Switches", "", [](const StepRow &r) -> Cell { return switch_letters(r.switches); }, 0, "none"},
    {"radj", "Radj", "ohm", [](const StepRow &r) -> Cell { return two_decimals(r.shown.radj); }},
    {"vout", "Vout", "V", [](const StepRow &r) -> Cell { return two_decimals(r.shown.vout); }},
    {"vout_min", "Vout min", "V", [](const StepRow &r) { return figure(r.range.min); }, 2, "", ShownWith::always, warns_vdiff},
    {"vout_typ", "Vout typ", "V", [](const StepRow &r) { return figure(r.range.typ); }, 2},
    {"vout_max", "Vout max", "V", [](const StepRow &r) { return figure(r.range.max); }, 2, "", ShownWith::always, warns_limit},
    {"divider_ma", "Divider", "mA", [](const StepRow &r) { return figure(r.load.divider_ma); }, 2, "", ShownWith::always, warns_divider},
    {"p_r1_w", "R1", "W", [](const StepRow &r) { return figure(r.load.p_r1); }, 4, "", ShownWith::always, warns_power<Entry::R1>},
    {"p_leg_w", "Lower leg", "W", [](const StepRow &r) { return figure(r.load.p_leg); }, 4},
    {"p_r2_w", "R2", "W", [](const StepRow &r) { return figure(r.load.p_r2); }, 4, "", ShownWith::always, warns_power<Entry::R2>},
    {"p_ra_w", "RA", "W", extra_power<0>, 4, "-", ShownWith::always, warns_power<Entry::RA>},
    {"p_rb_w", "RB", "W", extra_power<1>, 4, "-", ShownWith::always, warns_power<Entry::RB>},
    {"p_rc_w", "RC", "W", extra_power<2>, 4, "-", ShownWith::always, warns_power<Entry::RC>},
    {"p_rd_w", "RD", "W", extra_power<3>, 4, "-", ShownWith::always, warns_power<Entry::RD>},
    {"vout_ron", "Vout with Ron", "V", [](const StepRow &r) { return part_figure(r.switch_figures, [](auto &f) { return f.vout_ron; }); }, 2, "", ShownWith::switch_ron},
    {"ron_error_pct", "Ron error", "%", [](const StepRow &r) { return part_figure(r.switch_figures, [](auto &f) { return f.error_pct; }); }, 3, "", ShownWith::switch_ron},
    {"i_sa_ma", "SA current", "mA", switch_current<0>, 3, "-", ShownWith::switch_ron},
    {"i_sb_ma", "SB current", "mA", switch_current<1>, 3, "-", ShownWith::switch_ron},
    {"i_sc_ma", "SC current", "mA", switch_current<2>, 3, "-", ShownWith::switch_ron},
    {"i_sd_ma", "SD current", "mA", switch_current<3>, 3, "-", ShownWith::switch_ron},
    {"v_open_v", "Open switch", "V", [](const StepRow &r) -> Cell { return r.switch_figures ? r.switch_figures->v_open : std::nullopt; }, 2, "-", ShownWith::switch_ron},
    {"p_reg_w", "Regulator", "W", [](const StepRow &r) { return part_figure(r.heat, [](auto &h) { return h.p_reg_w; }); }, 3, "", ShownWith::supply, warns_hot},
    {"tj_c", "Tj", "C", [](const StepRow &r) -> Cell { return r.heat ? r.heat->tj_c : std::nullopt; }, 1, "", ShownWith::theta_ja, warns_hot},
    {"headroom_v", "Headroom", "V", [](const StepRow &r) { return part_figure(r.heat, [](auto &h) { return h.headroom_v; }); }, 2, "", ShownWith::supply, warns_headroom},
    {"mc_mean", "Boards mean", "V", [](const StepRow &r) { return part_figure(r.monte_carlo, [](auto &m) { return m.mean; }); }, 3, "", ShownWith::monte_carlo},
    {"mc_sd", "Boards sd", "V", [](const StepRow &r) { return part_figure(r.monte_carlo, [](auto &m) { return m.sd; }); }, 4, "", ShownWith::monte_carlo},
    {"mc_min", "Boards min", "V", [](const StepRow &r) { return part_figure(r.monte_carlo, [](auto &m) { return m.min; }); }, 3, "", ShownWith::monte_carlo},
    {"mc_max", "Boards max", "V", [](const StepRow &r) { return part_figure(r.monte_carlo, [](auto &m) { return m.max; }); }, 3, "", ShownWith::monte_carlo},
    {"mc_yield_pct", "Yield", "%", [](const StepRow &r) -> Cell { return r.monte_carlo ? r.monte_carlo->yield_pct : std::nullopt; }, 2, "", ShownWith::band},
    {"mc_yield_target_pct", "Yield to target", "%", [](const StepRow &r) -> Cell { return r.monte_carlo ? r.monte_carlo->yield_target_pct : std::nullopt; }, 2, "-", ShownWith::band_targets},
    {"fault_max_v", "Highest with a fault", "V", fault_max, 2, "supply's highest", ShownWith::faults, warns_fault},
    {"fault_min_v", "Lowest with a fault", "V", [](const StepRow &r) { return part_figure(r.faults, [](auto &f) { return f.min_v; }); }, 2, "", ShownWith::faults},
    {"fault_max_cause", "Fault giving the highest", "", [](const StepRow &r) -> Cell { return r.faults ? r.faults->max_cause : std::vector<std::string>{}; }, 0, "", ShownWith::faults},
    {"overlaps", "Overlaps", "", [](const StepRow &r) -> Cell { return r.overlaps; }, 0, "", ShownWith::always, warns_overlap},
    {"warnings", "Warnings", "", [](const StepRow &r) -> Cell { return r.warnings; }, 0, "", ShownWith::always, warns_any},
}};

// Looks at the board and not at a row, so a column is there for every row or for none, even where
// single cells are empty.
bool shown(ShownWith with, const StepBoard &board)
{
    switch (with) {
    case ShownWith::always: return true;
    case ShownWith::switch_ron: return board.switch_ron.has_value();
    case ShownWith::supply: return board.supply.has_value();
    case ShownWith::theta_ja: return board.supply && board.supply->theta_ja;
    case ShownWith::monte_carlo: return board.monte_carlo.has_value();
    case ShownWith::band: return board.monte_carlo && board.monte_carlo->band_pct;
    // A yield to target needs all three: boards drawn, a band, and targets to centre it on.
    case ShownWith::band_targets:
        return board.monte_carlo && board.monte_carlo->band_pct && !board.monte_carlo->targets.empty();
    case ShownWith::faults: return board.faults;
    }
    return false;
}

}  // namespace

// The states to work out, beginning with no switch closed. With four switches, cumulative gives 5
// states and otherwise all 16 combinations are given.
std::vector<Switches> step_states(bool cumulative)
{
    std::vector<Switches> out;
    if (cumulative) {
        // The mask has its lowest closed bits set: 0, 1, 3, 7, 15 for 0 to 4 closed switches. For
        // closed = 3, (1 << 3) - 1 = 7, which is the first three switches.
        for (unsigned closed = 0; closed <= switch_count; ++closed)
            out.push_back(switches_of((1U << closed) - 1));
    } else {
        for (unsigned mask = 0; mask < 1U << switch_count; ++mask)
            out.push_back(switches_of(mask));
    }
    return out;
}

// Gives one row per state, in the order of states. The analyses of faults, switches and heat run
// only where the board asks for them; otherwise their part of the row stays empty.
std::vector<StepRow> step_rows(const Divider &divider, std::span<const Switches> states,
                               const Spread &spread, const StepLimits &limits,
                               const StepBoard &board, const MonteCarloControl &control)
{
    const Parasitics parasitics = board.parasitics();
    std::vector<StepRow> out;
    std::vector<VoutRange> bands;
    std::vector<unsigned> codes;
    for (const Switches &state : states) {
        const Divider step = divider.with(state);
        // The empty braces are the optional parts, overlaps and warnings, filled later. The values
        // are given by position, so they must follow the order of StepRow's members.
        StepRow row{state, results(step), worst_case(step, spread, parasitics),
                    load(step, spread, parasitics.switch_ron), {}, {}, {}, {}, {}, {}};
        if (board.faults)
            row.faults = code_faults(step, spread, parasitics, board.supply, board.fitted);
        if (board.switch_ron)
            row.switch_figures = switch_report(step, spread, *board.switch_ron);
        // Heat starts from the worst-case range, so row.range must already be set.
        if (board.supply)
            row.heat = heat(row.range, lowest_output_divider_ma(step, spread, parasitics),
                            *board.supply);
        // bands, codes and out grow together, so one index means the same state in all three. The
        // range is copied before the row is moved away.
        bands.push_back(row.range);
        codes.push_back(code_of(state));
        out.push_back(std::move(row));
    }
    // The boards are drawn once for all the codes, not once per row, hence after the loop. The
    // request is copied so that its switch resistance can be set to the one used for the worst
    // case and the load.
    if (board.monte_carlo) {
        MonteCarloRequest request = *board.monte_carlo;
        request.switch_ron = parasitics.switch_ron;
        // When nothing comes back, the rows keep their other figures and their monte_carlo stays
        // empty.
        if (auto sampled = monte_carlo(divider, spread, codes, request, control)) {
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i].monte_carlo = (*sampled)[i];
        }
    }
    // Overlaps compare each range with the others, so this has to wait until every row has its
    // range.
    const auto overlapping = overlaps(bands);
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const std::size_t j : overlapping[i])
            out[i].overlaps.push_back(letters_or_none(out[j].switches));
        // The assignment replaces the whole list, so it must come before the two calls that
        // append. The overlaps are named just above because board_warnings reads them.
        out[i].warnings = warnings(out[i].load, limits);
        board_warnings(out[i], board, out[i].warnings);
        limit_warnings(out[i], limits, out[i].warnings);
    }
    return out;
}

// Gives "Divider (mA)" for a column with a unit and plain "Switches" for one without, with no
// empty brackets.
std::string StepColumn::heading_with_unit() const
{
    return unit.empty() ? std::string(heading) : std::string(heading) + " (" + std::string(unit) + ')';
}

// Every column, whatever the board; the span points into the constant table and stays valid.
std::span<const StepColumn> step_columns() { return columns; }

// Copies of only those columns that have something to show for this board, in the table's order.
std::vector<StepColumn> step_columns(const StepBoard &board)
{
    std::vector<StepColumn> out;
    for (const StepColumn &column : columns) {
        if (shown(column.shown_with, board))
            out.push_back(column);
    }
    return out;
}

}  // namespace kavrel::core
