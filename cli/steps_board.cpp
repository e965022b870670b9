/*
 * Builds the board that the step rows are computed on, and the help for the options that shape it.
 * read_board takes the board from the settings through core::design_step_board, then adds what it
 * must learn from the arguments: the thread count, and whether the on-resistance was given at all.
 * board_help fills the braces of the template with ranges and defaults. Both go through
 * jobs_option, so the range that is checked and the range the help prints stay the same.
 */
#include "steps_board.h"

#include "commands.h"
#include "number_option.h"
#include "setting_options.h"
#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace kavrel::cli {

namespace {

// Holds only the bounds, 1 to core::max_jobs. That the number must be whole is not part of the
// range, so read_board tests it separately.
constexpr NumberOption jobs_option{"jobs", "a whole number of jobs", {{1, true}, {static_cast<double>(core::max_jobs), true}, ""}};

// filled() replaces each name in braces with the field of that name. board_help adds jobs and
// block itself, so the other names have to come from setting_fields().
constexpr std::string_view help_template =
    "Monte Carlo: boards drawn at random, each one draw of all six resistors, Vref and\n"
    "Iadj, seen in every row (the same board in every switch position):\n"
    "  --monte-carlo N       N boards, {monte-carlo}; adds mc_mean mc_sd\n"
    "                        mc_min mc_max\n"
    "  --seed S              the generator's seed, {seed}\n"
    "                        (default {default seed})\n"
    "  --distribution D      normal (the default): each resistor normal with sigma =\n"
    "                        tolerance / 3, redrawn beyond +-tolerance; Vref normal\n"
    "                        around TYP with sigma = (MAX - MIN) / 6, redrawn outside\n"
    "                        [MIN, MAX]. uniform: each resistor uniform over\n"
    "                        +-tolerance, Vref over [MIN, MAX]. Iadj is uniform between\n"
    "                        TYP and MAX in both\n"
    "  --band PCT            adds mc_yield_pct: the share of boards within +-PCT of the\n"
    "                        row's vout, {band}; with --from, mc_yield_target_pct too:\n"
    "                        the share within +-PCT of the row's target, where it has one\n"
    "  --jobs N              threads to draw on, {jobs} (default 1); the\n"
    "                        result is the same for any N\n"
    "A seed gives the same output on every machine: the generator is xoshiro256**, its\n"
    "state filled by splitmix64 from the seed and the block, one stream per block of\n"
    "{block} boards; a uniform number is the top 53 bits of an output times 2^-53; a\n"
    "normal one comes from Marsaglia's polar method (u, v uniform in [-1, 1), kept\n"
    "where 0 < s = u^2 + v^2 < 1, giving u and v times sqrt(-2 ln(s) / s)), its\n"
    "logarithm computed from basic arithmetic alone. The boards have the switch\n"
    "on-resistance and no temperature drift (they are at 25 C).\n"
    "\n"
    "The regulator's input and heat:\n"
    "  --vin MIN:MAX         input voltage, each {vin}; adds p_reg_w, the\n"
    "                        regulator's heat at the lowest output, where it burns\n"
    "                        most: (Vin MAX - vout_min) x (load + divider current at\n"
    "                        that corner, Vref MIN / R1 at its highest), 0 where that\n"
    "                        is negative, and headroom_v, Vin MIN - vout_max\n"
    "  --load MA             the load's current besides the divider,\n"
    "                        {load} (default {default load})\n"
    "  --dropout V           warn where the headroom is less, {dropout}\n"
    "                        (default {default dropout})\n"
    "  --theta-ja C_PER_W    junction to ambient, {theta-ja}; adds tj_c,\n"
    "                        ta + p_reg_w x theta_ja\n"
    "  --ta C                ambient temperature, {ta} (default {default ta})\n"
    "  --tj-max C            warn where tj_c is higher, {tj-max}\n"
    "                        (default {default tj-max})\n"
    "  --vdiff-max V         warn where Vin MAX - vout_min is higher, {vdiff-max}\n"
    "                        (default {default vdiff-max})\n"
    "\n"
    "Switches and drift:\n"
    "  --switch-ron OHM      each closed switch's on-resistance, in series with its\n"
    "                        resistor, {switch-ron}; counted in the worst\n"
    "                        case and the powers, and adds vout_ron (the window's\n"
    "                        calculation with it), ron_error_pct (against vout),\n"
    "                        i_sa_ma..i_sd_ma (the current through each closed switch,\n"
    "                        empty where open) and v_open_v (the adjust node's voltage,\n"
    "                        which an open switch holds off)\n"
    "  --tempco PPM          each resistor's temperature coefficient, anywhere in\n"
    "                        +-PPM, {tempco}; with\n"
    "  --temp MIN:MAX        the temperature, anywhere in MIN..MAX, each\n"
    "                        {temp}, the values holding at 25 C; both widen\n"
    "                        the worst case\n";

}  // namespace

// An empty result means success. The board is overwritten before the checks run, so after an error
// message it is only partly set and should not be used.
std::optional<std::string> read_board(const options::Arguments &arguments, const core::DesignSettings &settings,
                                      core::StepBoard &board)
{
    // Replaces the whole board, so anything the caller had put in it is lost. It has to come
    // first: the checks below depend on whether it set monte_carlo.
    board = core::design_step_board(settings);
    // Looks at the board rather than at the arguments, so what counts is whether the settings ask
    // for boards.
    if (arguments.has("jobs") && !board.monte_carlo)
        return std::string("--jobs needs --monte-carlo");
    if (board.monte_carlo) {
        // Stays 1 when the option is absent. As 1 is whole, the refusal below is reached only with
        // an option that was given, and its value can be dereferenced there.
        double jobs = 1;
        if (auto e = read_number(arguments, jobs_option, jobs))
            return e;
        // 2.5 has the floor 2 and is refused; 4 equals its floor and passes.
        if (jobs != std::floor(jobs))
            return refused(jobs_option, *arguments.value("jobs"));
        // The number is whole and within the option's range by now, so the conversion drops no
        // fraction.
        board.monte_carlo->jobs = static_cast<unsigned>(jobs);
    }
    // Given, even as 0, the on-resistance asks for its columns.
    if (arguments.has("switch-ron"))
        board.switch_ron = settings.board->switch_ron;
    return std::nullopt;
}

std::string board_help()
{
    // The settings supply their own fields; the thread count is not among them, and the block size
    // is taken from the engine's constant, so the help follows when that changes.
    Fields fields = setting_fields();
    fields.emplace_back("jobs", jobs_option.range.text());
    fields.emplace_back("block", std::to_string(core::boards_per_block));
    return filled(help_template, fields);
}

}  // namespace kavrel::cli
