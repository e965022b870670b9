#include "analysis.h"

#include "calc/core/board.h"
#include "calc/core/evaluate.h"
#include "calc/core/fixed_text.h"

#include <algorithm>
#include <thread>

namespace kavrel::designer {

namespace {

std::string unmet_reason(const core::DesignSettings &s, const core::Unreachable &u)
{
    auto target = [&](int k) {
        const double v = k < 0 ? s.vout : s.steps[static_cast<std::size_t>(k)];
        return (k < 0 ? std::string("The no-switch target (") : "Step " + std::to_string(k + 1) + " (") +
               core::plain(v) + " V)";
    };
    const core::Range &range = core::info(u.entry).range;
    const std::string limits = core::plain(range.lower) + " to " + core::plain(range.upper) + " ohm";
    switch (u.fault) {
    case core::DesignFault::no_r1_for_load:
        return "No " + std::string(core::series_name(s.series)) + " value for R1 draws the minimum load of " +
               core::plain(s.min_load_ma) + " mA.";
    case core::DesignFault::r1_out_of_range:
        return "R1 must lie from " + limits + ".";
    case core::DesignFault::at_or_below_vref:
        return target(u.target) + " is at or below the 1.25 V reference, which no divider can give.";
    case core::DesignFault::not_below_previous:
        return target(u.target) + " is not below the target it follows; closing a switch can only "
                                  "lower the output.";
    case core::DesignFault::out_of_range:
        return std::string(core::name_of(u.entry)) + " would need " +
               core::two_decimals(static_cast<double>(u.ideal)) + " ohm, outside " + limits +
               ": the targets are too far apart or too close together.";
    }
    return "The targets cannot be met.";
}

std::string heat_warnings(const core::Heat &h, const core::BoardSettings &b)
{
    std::string out;
    auto add = [&](const std::string &w) { out += (out.empty() ? "" : "; ") + w; };
    if (h.headroom_short)
        add("headroom " + core::two_decimals(h.headroom_v) + " V below the " + core::plain(b.dropout_v) +
            " V dropout");
    if (h.too_hot && h.tj_c)
        add("junction " + core::fixed_text(*h.tj_c, 1) + " C above the " + core::plain(b.tj_max_c) + " C limit");
    if (h.vdiff_over)
        add("input-output " + core::two_decimals(h.vdiff_v) + " V above the " + core::plain(b.vdiff_max_v) +
            " V limit");
    return out;
}

// The board's on-resistance in each code's worst case and load, and the regulator's heat.
// The rating and load warnings stay those of the resistors alone: an on-resistance only
// takes power from them, so they err on the safe side.
void add_board(Analysis &a, const core::Divider &divider, const core::Spread &spread)
{
    const core::BoardSettings &b = *a.settings.board;
    const core::Parasitics parasitics{b.switch_ron};
    for (CodeRow &row : a.all_codes) {
        const core::Divider at = divider.with(row.step.switches);
        row.step.range = core::worst_case(at, spread, parasitics);
        row.step.load = core::load(at, spread, b.switch_ron);
        if (b.vin) {
            row.heat = core::heat(row.step.range, row.step.load.divider_ma, core::design_supply(b));
            if (const std::string w = heat_warnings(*row.heat, b); !w.empty())
                row.step.warnings.push_back(w);
        }
    }
}

// false where the run was cancelled.
bool add_boards(Analysis &a, const core::Divider &divider, const core::Spread &spread,
                const core::MonteCarloControl &control)
{
    const core::MonteCarloSettings &m = *a.settings.monte_carlo;
    std::vector<unsigned> codes;
    for (const core::DesignedStep &step : a.design.steps) {
        unsigned code = 0;
        for (std::size_t s = 0; s < step.switches.size(); ++s)
            code |= step.switches[s] ? 1U << s : 0U;
        codes.push_back(code);
    }
    core::MonteCarloRequest request;
    request.boards = m.boards;
    request.seed = m.seed;
    request.distribution = m.distribution;
    request.band_pct = m.band_pct;
    request.switch_ron = a.settings.board ? a.settings.board->switch_ron : 0;
    request.histogram_bins = histogram_bins;
    request.jobs = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    const auto summaries = core::monte_carlo(divider, spread, codes, request, control);
    if (!summaries)
        return false;
    for (std::size_t k = 0; k < codes.size(); ++k)
        a.all_codes[codes[k]].boards = (*summaries)[k];
    return true;
}

}  // namespace

std::string code_name(const core::Switches &switches)
{
    const std::string letters = core::switch_letters(switches);
    return letters.empty() ? "none" : letters;
}

std::variant<Analysis, Unmet> analyse(const core::DesignSettings &settings,
                                      const std::optional<std::array<std::string, core::entry_count>> &entries,
                                      const core::MonteCarloControl &control)
{
    if (auto fault = core::settings_fault(settings))
        return Unmet{*fault};
    const core::DesignRequest request = core::design_request(settings);
    auto outcome = entries ? core::design_with(request, *entries) : core::design(request);
    if (const auto *u = std::get_if<core::Unreachable>(&outcome))
        return Unmet{unmet_reason(settings, *u)};

    Analysis out{settings, std::get<core::Design>(std::move(outcome)), {}, {}};
    core::Inputs inputs;
    for (std::size_t k = 0; k < inputs.texts.size(); ++k)
        inputs.texts[k] = out.design.texts[k];
    inputs.switches = core::switches_of(0b1111);
    const auto typed = core::read(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&typed))
        return Unmet{"The chosen " + std::string(core::name_of(bad->entry)) + " is not a valid entry."};
    const core::Spread spread = core::design_spread(settings);
    const core::StepLimits limits{settings.min_load_ma, settings.rating_w};

    for (const core::StepRow &step :
         core::step_rows(std::get<core::Divider>(typed), core::step_states(false), spread, limits)) {
        CodeRow row{step, std::nullopt, std::nullopt};
        for (const core::DesignedStep &designed : out.design.steps) {
            if (designed.switches == step.switches) {
                row.target = static_cast<double>(designed.target);
                row.error_pct = designed.error_pct;
            }
        }
        out.all_codes.push_back(std::move(row));
    }
    const core::Divider &divider = std::get<core::Divider>(typed);
    if (settings.board)
        add_board(out, divider, spread);
    if (settings.monte_carlo && !add_boards(out, divider, spread, control))
        return Unmet{"cancelled"};
    for (const core::DesignedStep &designed : out.design.steps) {
        const auto at = std::find_if(out.all_codes.begin(), out.all_codes.end(),
                                     [&](const CodeRow &r) { return r.step.switches == designed.switches; });
        out.rows.push_back(*at);  // every code is among the 16
    }
    return out;
}

}  // namespace kavrel::designer
