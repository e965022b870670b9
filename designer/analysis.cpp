/*
 * Turns design settings, and optionally a file's chosen values, into all that the window shows.
 * analyse() first gets a design from the core, then reads its chosen texts back into a divider,
 * and computes rows, faults and transitions from that divider. This is done twice: for the
 * targeted codes, with boards drawn where asked for, and for each code the fitted switches allow,
 * without drawing. Bad settings, an unreachable design and a cancelled run all come back as Unmet
 * with a reason.
 */
#include "analysis.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kavrel::designer {

namespace {

// kavrel-calc's words for it, as a sentence of their own.
std::string unmet_reason(const core::DesignSettings &s, const core::Unreachable &u)
{
    // An empty reason would do no harm at the index below: reason[0] is then the null character,
    // which is not a letter. Only a to z are raised, whatever the locale.
    std::string reason = core::unreachable_reason(core::design_request(s), u);
    if (reason[0] >= 'a' && reason[0] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason + ".";
}

}  // namespace

std::string code_name(const core::Switches &switches)
{
    const std::string letters = core::switch_letters(switches);
    return letters.empty() ? "none" : letters;
}

std::variant<Analysis, Unmet> analyse(const core::DesignSettings &settings,
                                      const std::optional<std::array<std::string, core::entry_count>> &entries,
                                      const core::MonteCarloControl &control, bool as_chosen)
{
    // Settings with a fault end here, before a request is made from them.
    if (auto fault = core::settings_fault(settings))
        return Unmet{*fault};
    core::DesignRequest request = core::design_request(settings);
    request.control.stop = control.cancel;  // Cancel stops a search as it stops the boards
    if (control.search_permille) {
        // The share of the sets ruled on, or of the time limit where that is further: a search
        // on its budget ends with the time, however few sets it has ruled on.
        const auto start = std::chrono::steady_clock::now();
        // 0 stands for no time limit, and the time then plays no part in the share.
        const double limit = request.control.time_limit_s.value_or(0);
        // Captures copies, the pointer included, so the counter behind search_permille must
        // outlive the search. With 300 of 1200 sets ruled on and 5 s of 10 s gone, the shares are
        // 0.25 and 0.5, and 500 is stored. A search running past its limit is held at 1000.
        request.control.progress = [done = control.search_permille, start, limit](const core::SearchProgress &p) {
            const double ruled = static_cast<double>(p.examined) + static_cast<double>(p.pruned);
            double share = p.total > 0 ? ruled / static_cast<double>(p.total) : 0;
            if (limit > 0)
                share = std::max(share, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / limit);
            done->store(static_cast<std::uint32_t>(std::min(1.0, share) * 1000));
        };
    }
    // as_chosen matters only when there are entries; without them a fresh design is made either
    // way.
    auto outcome = entries && as_chosen ? core::design_with(request, *entries)
                   : entries            ? core::design_again(settings, *entries, request.control)
                                        : core::design(request);
    // Tested before the outcome is looked at, so a stopped search is reported as cancelled and not
    // as a design that cannot be reached.
    if (control.cancel && control.cancel->load())
        return Unmet{"cancelled"};
    if (const auto *u = std::get_if<core::Unreachable>(&outcome))
        return Unmet{unmet_reason(settings, *u)};

    Analysis out{settings, std::get<core::Design>(std::move(outcome)), {}, {}, {}, {}, {}, {}, {}, {}};
    core::Inputs inputs;
    for (std::size_t k = 0; k < inputs.texts.size(); ++k)
        inputs.texts[k] = out.design.texts[k];
    // The divider is read with all switches set; the calculations below are each given the codes
    // they are for.
    inputs.switches = core::switches_of(core::all_switches);
    const auto typed = core::read(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&typed))
        return Unmet{"The chosen " + std::string(core::name_of(bad->entry)) + " is not a valid entry."};
    const core::Spread spread = core::design_spread(settings);
    const core::StepLimits limits{settings.min_load_ma, settings.rating_w, settings.vout_limit_v};
    const core::Divider &divider = std::get<core::Divider>(typed);
    out.limits = limits;
    out.board = core::design_step_board(settings);
    // Set before the first rows are made, since the rows, the faults, the transitions and the copy
    // without boards all take it from out.board.
    out.board.fitted = core::code_of(out.design.fitted);
    if (out.board.monte_carlo) {
        out.board.monte_carlo->histogram_bins = histogram_bins;
        // hardware_concurrency() may return 0 when the count is unknown, which becomes 1 here; 16
        // becomes 8.
        out.board.monte_carlo->jobs = std::clamp(std::thread::hardware_concurrency(), 1U, most_jobs);
    }

    // The targeted codes with their boards; all 16 without, the targeted ones then taken over.
    std::vector<core::Switches> targeted;
    for (const core::DesignedStep &step : out.design.steps)
        targeted.push_back(step.switches);
    const auto rows = core::step_rows(divider, targeted, spread, limits, out.board, control);
    // A row without its boards means that the drawing was stopped early, so the partial result is
    // dropped.
    if (out.board.monte_carlo && std::any_of(rows.begin(), rows.end(), [](const core::StepRow &r) {
            return !r.monte_carlo;
        }))
        return Unmet{"cancelled"};
    // Row k belongs to design step k, because targeted was filled from the steps in their order.
    for (std::size_t k = 0; k < rows.size(); ++k)
        out.rows.push_back({rows[k], static_cast<double>(out.design.steps[k].target),
                            out.design.steps[k].error_pct});
    // A copy, so that out.board still tells how the targeted rows were made while the second pass
    // draws nothing.
    core::StepBoard without_boards = out.board;
    without_boards.monte_carlo.reset();
    // A switch whose extra is not fitted stays open: its codes are not the board's, nor
    // overlaps of any.
    std::vector<core::Switches> fitted;
    for (const core::Switches &state : core::step_states(false)) {
        if (core::fitted_code(out.design, core::code_of(state)))
            fitted.push_back(state);
    }
    for (const core::StepRow &step : core::step_rows(divider, fitted, spread, limits, without_boards)) {
        // A targeted code keeps its row from above, with boards, target and error; any other code
        // gets the new row and no target.
        const auto at = std::find_if(out.rows.begin(), out.rows.end(),
                                     [&](const CodeRow &r) { return r.step.switches == step.switches; });
        CodeRow row = at != out.rows.end() ? *at : CodeRow{step, std::nullopt, std::nullopt};
        row.step.overlaps = step.overlaps;  // among all 16, as the list they are shown in
        out.all_codes.push_back(std::move(row));
    }

    const core::Parasitics parasitics = out.board.parasitics();
    // Runs after both lists are complete: the rows copied into all_codes were taken before any
    // faults were filled in here.
    for (auto *list : {&out.rows, &out.all_codes}) {
        for (CodeRow &row : *list)
            row.step.faults = core::code_faults(divider.with(row.step.switches), spread, parasitics,
                                                out.board.supply, out.board.fitted);
    }
    out.vout_limit_v = limits.vout_limit_v;
    out.faults = core::fault_rows(divider, targeted, spread, out.board, out.vout_limit_v);
    // Explicit targets override the mode: their transitions are not treated as cumulative even if
    // the mode says so.
    const bool cumulative = settings.targets.empty() && settings.mode == core::StepMode::cumulative;
    out.transitions = core::transition_rows(divider, targeted, cumulative, spread, out.board, out.vout_limit_v);
    out.all_faults = core::fault_rows(divider, fitted, spread, out.board, out.vout_limit_v);
    // With targets A and AB, only those two enter, provided they are fitted, while all_faults
    // above still covers each fitted code. Without targets, all fitted codes enter.
    std::vector<core::Switches> between;  // in the order of the codes' bits, as all_codes
    for (const core::Switches &state : fitted) {
        if (settings.targets.empty() || std::find(targeted.begin(), targeted.end(), state) != targeted.end())
            between.push_back(state);
    }
    out.all_transitions = core::transition_rows(divider, between, false, spread, out.board, out.vout_limit_v);
    return out;
}

}  // namespace kavrel::designer
