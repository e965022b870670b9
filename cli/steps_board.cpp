#include "steps_board.h"

#include "commands.h"
#include "number_option.h"
#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace kavrel::cli {

namespace {

constexpr double max_boards = static_cast<double>(core::max_boards);
constexpr double max_jobs = core::max_jobs;

constexpr NumberOption monte_carlo_option{"monte-carlo", "a whole number of boards", {{1, true}, {max_boards, true}, ""}};
constexpr NumberOption band_option{"band", "a percentage", {{0, true}, {100, true}, ""}};
constexpr NumberOption jobs_option{"jobs", "a whole number of jobs", {{1, true}, {max_jobs, true}, ""}};
constexpr NumberOption vin_option{"vin", "MIN:MAX, each a voltage", {{0, true}, {1000, true}, "V"}};
constexpr NumberOption load_option{"load", "a current", {{0, true}, {100000, true}, "mA"}};
constexpr NumberOption dropout_option{"dropout", "a voltage", {{0, true}, {100, true}, "V"}};
constexpr NumberOption theta_ja_option{"theta-ja", "a thermal resistance", {{0, true}, {1000, true}, "C/W"}};
constexpr NumberOption ta_option{"ta", "a temperature", {{-100, true}, {200, true}, "C"}};
constexpr NumberOption tj_max_option{"tj-max", "a temperature", {{-100, true}, {500, true}, "C"}};
constexpr NumberOption vdiff_max_option{"vdiff-max", "a voltage", {{0, true}, {1000, true}, "V"}};
constexpr NumberOption switch_ron_option{"switch-ron", "a resistance", {{0, true}, {100000, true}, "ohm"}};
// 1000 ppm/K over 175 K is 17.5 %: no resistor drifts to nothing.
constexpr NumberOption tempco_option{"tempco", "a coefficient", {{0, true}, {1000, true}, "ppm/K"}};
constexpr NumberOption temp_option{"temp", "MIN:MAX, each a temperature", {{-100, true}, {200, true}, "C"}};
constexpr std::array number_options{monte_carlo_option, band_option, jobs_option, vin_option,
                                    load_option, dropout_option, theta_ja_option, ta_option,
                                    tj_max_option, vdiff_max_option, switch_ron_option,
                                    tempco_option, temp_option};

// A whole number within the option's range.
std::optional<std::string> read_whole(const Arguments &arguments, const NumberOption &option,
                                      std::uint64_t &value)
{
    double number = static_cast<double>(value);
    if (auto message = read_number(arguments, option, number))
        return message;
    if (number != std::floor(number))
        return refused(option, *arguments.value(option.name));
    value = static_cast<std::uint64_t>(number);
    return std::nullopt;
}

// MIN:MAX, each within the option's range, MIN <= MAX.
std::optional<std::string> read_pair(const Arguments &arguments, const NumberOption &option,
                                     double &low, double &high)
{
    std::vector<double> v{low, high};
    if (auto message = read_numbers(arguments, option, ':', 2, 2, v))
        return message;
    if (!(v[0] <= v[1]))
        return "--" + std::string(option.name) + " needs MIN <= MAX, not " +
               quoted(*arguments.value(option.name));
    low = v[0];
    high = v[1];
    return std::nullopt;
}

// A seed takes all 64 bits, more than a double holds: read as digits.
std::optional<std::string> read_seed(const Arguments &arguments, std::uint64_t &seed)
{
    const auto text = arguments.value("seed");
    if (!text)
        return std::nullopt;
    const char *end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, seed);
    if (text->empty() || result.ec != std::errc{} || result.ptr != end)
        return "--seed needs a whole number from 0 to " +
               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " + quoted(*text);
    return std::nullopt;
}

// The first of names given without the option they refine.
std::optional<std::string> needs(const Arguments &arguments,
                                 std::initializer_list<std::string_view> names, std::string_view option)
{
    for (const auto name : names) {
        if (arguments.has(name))
            return "--" + std::string(name) + " needs --" + std::string(option);
    }
    return std::nullopt;
}

std::optional<std::string> read_monte_carlo(const Arguments &arguments, core::StepBoard &board)
{
    if (!arguments.has("monte-carlo"))
        return needs(arguments, {"seed", "distribution", "band", "jobs"}, "monte-carlo");
    core::MonteCarloRequest r;
    if (auto e = read_whole(arguments, monte_carlo_option, r.boards))
        return e;
    if (auto e = read_seed(arguments, r.seed))
        return e;
    std::uint64_t jobs = 1;
    if (auto e = read_whole(arguments, jobs_option, jobs))
        return e;
    r.jobs = static_cast<unsigned>(jobs);
    if (const auto text = arguments.value("distribution")) {
        if (*text == "normal")
            r.distribution = core::Distribution::normal;
        else if (*text == "uniform")
            r.distribution = core::Distribution::uniform;
        else
            return "--distribution is normal or uniform, not " + quoted(*text);
    }
    if (arguments.has("band")) {
        double band = 0;
        if (auto e = read_number(arguments, band_option, band))
            return e;
        r.band_pct = band;
    }
    board.monte_carlo = r;
    return std::nullopt;
}

std::optional<std::string> read_supply(const Arguments &arguments, core::StepBoard &board)
{
    if (!arguments.has("vin"))
        return needs(arguments, {"load", "dropout", "theta-ja", "ta", "tj-max", "vdiff-max"}, "vin");
    core::Supply supply;
    if (auto e = read_pair(arguments, vin_option, supply.vin_min, supply.vin_max))
        return e;
    double load_ma = 0;
    if (auto e = read_number(arguments, load_option, load_ma))
        return e;
    supply.load_a = load_ma / 1000;
    if (auto e = read_number(arguments, dropout_option, supply.dropout_v))
        return e;
    if (arguments.has("theta-ja")) {
        double theta = 0;
        if (auto e = read_number(arguments, theta_ja_option, theta))
            return e;
        supply.theta_ja = theta;
    }
    if (auto e = read_number(arguments, ta_option, supply.ambient_c))
        return e;
    if (auto e = read_number(arguments, tj_max_option, supply.tj_max_c))
        return e;
    if (auto e = read_number(arguments, vdiff_max_option, supply.vdiff_max_v))
        return e;
    board.supply = supply;
    return std::nullopt;
}

std::optional<std::string> read_switches_and_drift(const Arguments &arguments, core::StepBoard &board)
{
    if (arguments.has("switch-ron")) {
        double ron = 0;
        if (auto e = read_number(arguments, switch_ron_option, ron))
            return e;
        board.switch_ron = ron;
    }
    if (arguments.has("tempco") != arguments.has("temp"))
        return arguments.has("tempco") ? "--tempco needs --temp" : "--temp needs --tempco";
    double ppm = 0;
    double t_min = static_cast<double>(core::nominal_temperature);
    double t_max = t_min;
    if (auto e = read_number(arguments, tempco_option, ppm))
        return e;
    if (auto e = read_pair(arguments, temp_option, t_min, t_max))
        return e;
    board.tempco = static_cast<core::extended>(ppm) / 1000000;
    board.temp_min = t_min;
    board.temp_max = t_max;
    return std::nullopt;
}

constexpr std::string_view help_template =
    "Monte Carlo: boards drawn at random, each one draw of all six resistors, Vref and\n"
    "Iadj, seen in every row (the same board in every switch position):\n"
    "  --monte-carlo N       N boards, {monte-carlo}; adds mc_mean mc_sd\n"
    "                        mc_min mc_max\n"
    "  --seed S              the generator's seed, from 0 to {largest seed}\n"
    "                        (default {default seed})\n"
    "  --distribution D      normal (the default): each resistor normal with sigma =\n"
    "                        tolerance / 3, redrawn beyond +-tolerance; Vref normal\n"
    "                        around TYP with sigma = (MAX - MIN) / 6, redrawn outside\n"
    "                        [MIN, MAX]. uniform: each resistor uniform over\n"
    "                        +-tolerance, Vref over [MIN, MAX]. Iadj is uniform between\n"
    "                        TYP and MAX in both\n"
    "  --band PCT            adds mc_yield_pct: the share of boards within +-PCT of the\n"
    "                        row's vout, {band}\n"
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
    "                        {load} (default 0)\n"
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

std::optional<std::string> read_board(const Arguments &arguments, core::StepBoard &board)
{
    if (auto e = read_monte_carlo(arguments, board))
        return e;
    if (auto e = read_supply(arguments, board))
        return e;
    return read_switches_and_drift(arguments, board);
}

std::string board_help()
{
    const core::MonteCarloRequest request;
    const core::Supply supply;
    Fields fields = range_fields(number_options);
    fields.emplace_back("largest seed", std::to_string(std::numeric_limits<std::uint64_t>::max()));
    fields.emplace_back("default seed", std::to_string(request.seed));
    fields.emplace_back("block", std::to_string(core::boards_per_block));
    fields.emplace_back("default dropout", plain(supply.dropout_v));
    fields.emplace_back("default ta", plain(supply.ambient_c));
    fields.emplace_back("default tj-max", plain(supply.tj_max_c));
    fields.emplace_back("default vdiff-max", plain(supply.vdiff_max_v));
    return filled(help_template, fields);
}

}  // namespace kavrel::cli
