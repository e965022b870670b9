// kavrel-calc design: from target voltages to standard resistor values, with the voltages
// they really give and the command and entries that reproduce them.

#include "commands.h"
#include "number_option.h"
#include "text.h"

#include "calc/core/design.h"
#include "calc/core/fixed_text.h"
#include "calc/core/read_resistance.h"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

constexpr std::string_view usage_lines =
    "Usage: kavrel-calc design --vout V [--steps V,V,...] [--r1 OHM|auto] [--single]\n"
    "                          [--series E6|E12|E24|E48|E96|E192] [--min-load MA] [--search]\n"
    "                          [--format table|csv|json]\n";

// {NAME} fields are filled in from the circuit's description.
constexpr std::string_view help_template =
    "Usage: kavrel-calc design --vout V [--steps V,V,...] [OPTION]...\n"
    "\n"
    "Finds the resistors for target output voltages: the ideal R2 and RA..RD, the nearest\n"
    "standard values, and for each step the voltage the standard values really give (as\n"
    "the window shows it) and its error; then the kavrel-calc command and the six\n"
    "entries that reproduce the design in the window.\n"
    "\n"
    "Options:\n"
    "  --vout V              the output with no switch closed (required);\n"
    "                        {vout}, the most that entries\n"
    "                        of {range} can give\n"
    "  --steps V,V,...       one to four step targets, one per switch, each below the one\n"
    "                        before: cumulative by default (A, A+B, A+B+C, A+B+C+D);\n"
    "                        each {steps}\n"
    "  --single              each step closes its own switch alone; each target below --vout\n"
    "  --r1 OHM|auto         the upper resistor, {r1} (default {R1});\n"
    "                        auto picks the largest standard value whose divider current\n"
    "                        Vref / R1 is at least the minimum load\n"
    "  --series NAME         E6, E12, E24, E48, E96 or E192 (IEC 60063; default E24)\n"
    "  --min-load MA         the minimum load for --r1 auto, {min-load}\n"
    "                        (default {default min-load})\n"
    "  --search              try the neighbouring standard values too and keep the set\n"
    "                        with the smallest worst step error\n"
    "  --format FORMAT       table (the default), csv or json\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "The lower leg for an output V is Radj = R1 * (V / 1.25 - 1). Each ideal value is\n"
    "computed on the standard values chosen before it, so that the next resistor makes up\n"
    "for the rounding of the one before. Nearest means nearest on a logarithmic scale: a\n"
    "value goes to the lower neighbour a or the upper b as it lies below or above\n"
    "sqrt(a * b), and exactly on it to the lower one, which draws the larger current.\n"
    "The error is (Vout - target) / target in percent.\n"
    "\n"
    "Exit status: 0 success; 1 a target that cannot be met (a step not below the one it\n"
    "follows, a voltage at or below 1.25 V, a value outside {range}), named on\n"
    "standard error, or output that could not be written (\"kavrel-calc: write error:\n"
    "REASON\"); 2 a usage error.\n";

std::vector<OptionSpec> option_specs()
{
    std::vector<OptionSpec> known;
    for (const auto name : {"r1", "vout", "steps", "series", "min-load", "format"})
        known.push_back({name, true});
    known.push_back({"single", false});
    known.push_back({"search", false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

struct Settings {
    core::DesignRequest request;
    Format format = Format::table;
};

// The numeric options and what each can physically be. A target above what R1 at the bottom
// of the entries' range and R2 at the top give cannot be met by any design.
constexpr core::Range resistances = core::resistance_range;
constexpr double highest_output =
    static_cast<double>(core::reference_voltage) * (1 + resistances.upper / resistances.lower);
constexpr NumberOption r1_option{"r1", "auto or a resistance",
                                 {{resistances.lower, true}, {resistances.upper, true}, "ohm"}};
constexpr NumberOption vout_option{"vout", "a voltage", {{0, false}, {highest_output, true}, "V"}};
constexpr NumberOption steps_option{"steps", "one to four voltages separated by commas, each",
                                    vout_option.range};
constexpr NumberOption min_load_option{"min-load", "a current", {{0.001, true}, {10000, true}, "mA"}};
constexpr std::array number_options{r1_option, vout_option, steps_option, min_load_option};

std::string help_text()
{
    Fields fields = range_fields(number_options);
    const auto min_load_ma = static_cast<double>(core::DesignRequest{}.min_load * 1000);
    fields.emplace_back("default min-load", plain(min_load_ma));
    return filled(help_template, fields);
}

// The settings from the options, or the usage error's message.
std::optional<std::string> read_settings(const Arguments &arguments, Settings &s)
{
    core::DesignRequest &r = s.request;
    if (arguments.value("r1") == "auto") {
        r.r1.reset();
    } else {
        double r1 = core::read_resistance(core::info(core::Entry::R1).default_text);
        if (auto message = read_number(arguments, r1_option, r1))
            return message;
        r.r1 = r1;
    }
    if (!arguments.has("vout"))
        return std::string("--vout V is required");
    double vout = 0;
    if (auto message = read_number(arguments, vout_option, vout))
        return message;
    r.vout = vout;
    std::vector<double> steps;
    if (auto message = read_numbers(arguments, steps_option, ',', 1, 4, steps))
        return message;
    r.steps.assign(steps.begin(), steps.end());
    r.mode = arguments.has("single") ? core::StepMode::single : core::StepMode::cumulative;
    r.search = arguments.has("search");
    if (const auto text = arguments.value("series")) {
        const auto series = core::series_from_name(*text);
        if (!series)
            return "--series is one of E6, E12, E24, E48, E96, E192, not " + quoted(*text);
        r.series = *series;
    }
    auto ma = static_cast<double>(r.min_load * 1000);
    if (auto message = read_number(arguments, min_load_option, ma))
        return message;
    r.min_load = static_cast<core::extended>(ma) / 1000;
    return read_format(arguments, s.format);
}

std::string volts(core::extended v)
{
    return plain(static_cast<double>(v)) + " V";
}

std::string target_name(const core::DesignRequest &r, int target)
{
    if (target < 0)
        return "the no-switch target (" + volts(r.vout) + ")";
    return "step " + std::to_string(target + 1) + " (" + volts(r.steps[static_cast<std::size_t>(target)]) + ")";
}

std::string why(const core::DesignRequest &r, const core::Unreachable &u)
{
    const std::string series(core::series_name(r.series));
    switch (u.fault) {
    case core::DesignFault::no_r1_for_load:
        return "R1: no " + series + " value is at most " + core::two_decimals(static_cast<double>(u.ideal)) +
               " ohm, which the minimum load of " + plain(static_cast<double>(r.min_load * 1000)) +
               " mA needs";
    case core::DesignFault::r1_out_of_range:
        return "R1: " + plain(static_cast<double>(u.ideal)) + " ohm lies outside " +
               range_text(core::info(u.entry).range);
    case core::DesignFault::at_or_below_vref:
        return target_name(r, u.target) +
               ": at or below the 1.25 V reference, which no divider can give";
    case core::DesignFault::not_below_previous: {
        const bool first = u.target == 0 || r.mode == core::StepMode::single;
        return target_name(r, u.target) + ": not below " +
               (first ? target_name(r, -1) : target_name(r, u.target - 1)) +
               "; closing a switch can only lower the output";
    }
    case core::DesignFault::out_of_range: {
        // R2 serves the no-switch target, each extra the step of its switch.
        const auto owner = core::info(u.entry).owner;
        const int target = owner ? static_cast<int>(*owner) : -1;
        const double ideal = static_cast<double>(u.ideal);
        const std::string head = std::string(core::name_of(u.entry)) + ": " + target_name(r, target);
        // Only an extra joins values chosen before it; these may already give less than its
        // step. R2's ideal is finite and positive for every target the options accept.
        if (owner && !(ideal > 0 && std::isfinite(ideal)))
            return head + " lies above what the standard values chosen before it give; the "
                          "step is too close to the one it follows";
        return head + " needs " + core::two_decimals(ideal) + " ohm, outside " +
               range_text(core::info(u.entry).range);
    }
    }
    return "cannot be met";
}

std::string command(const core::Design &d)
{
    std::string out(program);
    for (std::size_t k = 0; k < d.texts.size(); ++k)
        out += " --" + std::string(entry_options[k].name) + ' ' + d.texts[k];
    return out + " --table";
}

std::string step_label(const core::DesignedStep &step, bool for_people)
{
    const std::string letters = switch_letters(step.switches);
    return for_people && letters.empty() ? "none" : letters;
}

std::string percent(double error)
{
    std::string text = core::two_decimals(error);
    if (text == "-0.00")
        text = "0.00";
    return text[0] == '-' || text == "0.00" ? text : '+' + text;
}

std::string as_table(const core::DesignRequest &r, const core::Design &d)
{
    std::string out = "R1 " + d.texts[0] + " ohm, " + std::string(core::series_name(r.series)) +
                      " values, " +
                      (r.mode == core::StepMode::cumulative ? "cumulative" : "single") + " steps" +
                      (r.search ? ", searched" : "") + "\n\n";
    out += "value  ideal (ohm)  chosen (ohm)\n";
    for (const auto &v : d.values)
        out += left_aligned(core::name_of(v.entry), 5) + "  " +
               right_aligned(core::two_decimals(static_cast<double>(v.ideal)), 11) + "  " +
               right_aligned(v.text, 12) + '\n';
    out += "\nstep  target (V)  Vout (V)  error (%)\n";
    for (const auto &step : d.steps)
        out += left_aligned(step_label(step, true), 4) + "  " +
               right_aligned(plain(static_cast<double>(step.target)), 10) + "  " +
               right_aligned(core::two_decimals(step.vout), 8) + "  " +
               right_aligned(percent(step.error_pct), 9) + '\n';
    out += "\n" + command(d) + "\n\nIn the window:";
    for (std::size_t k = 0; k < d.texts.size(); ++k)
        out += std::string(k ? ", " : " ") + std::string(core::entries[k].name) + "(ohm) " + d.texts[k];
    return out + '\n';
}

std::string as_csv(const core::Design &d)
{
    std::string out = "name,ideal,chosen\n";
    for (const auto &v : d.values)
        out += std::string(core::name_of(v.entry)) + ',' + plain(static_cast<double>(v.ideal)) +
               ',' + v.text + '\n';
    out += "\nswitches,target,vout,error_pct\n";
    for (const auto &step : d.steps)
        out += step_label(step, false) + ',' + shortest(static_cast<double>(step.target)) + ',' +
               core::two_decimals(step.vout) + ',' + shortest(step.error_pct) + '\n';
    out += "\ncommand\n";
    append_csv_field(out, command(d));
    return out + '\n';
}

std::string as_json(const core::Design &d)
{
    std::string out = "{\"values\":[";
    for (std::size_t k = 0; k < d.values.size(); ++k) {
        const auto &v = d.values[k];
        out += std::string(k ? "," : "") + "\n{\"name\":" + json_string(core::name_of(v.entry)) +
               ",\"ideal\":" + plain(static_cast<double>(v.ideal)) +
               ",\"chosen\":" + plain(v.chosen) + '}';
    }
    out += "\n],\"steps\":[";
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        const auto &step = d.steps[k];
        out += std::string(k ? "," : "") + "\n{\"switches\":" + json_string(step_label(step, false)) +
               ",\"target\":" + json_number(static_cast<double>(step.target)) +
               ",\"vout\":" + json_string(core::two_decimals(step.vout)) +
               ",\"error_pct\":" + json_number(step.error_pct) + '}';
    }
    out += "\n],\"entries\":[";
    for (std::size_t k = 0; k < d.texts.size(); ++k)
        out += (k ? "," : "") + json_string(d.texts[k]);
    return out + "],\n\"command\":" + json_string(command(d)) + "}\n";
}

// The first figure of the design that is infinite or not a number, by name; nothing where
// every one is a number that can be shown.
std::optional<std::string> not_finite(const core::Design &d)
{
    for (const auto &v : d.values) {
        if (!std::isfinite(static_cast<double>(v.ideal)) || !std::isfinite(v.chosen))
            return std::string(core::name_of(v.entry));
    }
    for (const auto &step : d.steps) {
        if (!std::isfinite(static_cast<double>(step.target)) || !std::isfinite(step.vout) ||
            !std::isfinite(step.error_pct))
            return "step " + step_label(step, true);
    }
    return std::nullopt;
}

}  // namespace

int run_design(std::span<char *const> args)
{
    Settings s;
    static const std::string help = help_text();
    auto started = start_command(args, option_specs(), {"design", help, usage_lines},
                                 [&](const Arguments &given) { return read_settings(given, s); });
    if (const int *status = std::get_if<int>(&started))
        return *status;

    const auto outcome = core::design(s.request);
    if (const auto *fault = std::get_if<core::Unreachable>(&outcome)) {
        write_err(std::string(program) + ": " + why(s.request, *fault) + '\n');
        return Status::failure;
    }
    const auto &d = std::get<core::Design>(outcome);
    if (const auto figure = not_finite(d)) {
        write_err(std::string(program) + ": design: " + *figure +
                  " comes out beyond any number; nothing is shown\n");
        return Status::failure;
    }
    switch (s.format) {
    case Format::table: write_out(as_table(s.request, d)); break;
    case Format::csv: write_out(as_csv(d)); break;
    case Format::json: write_out(as_json(d)); break;
    }
    return Status::success;
}

}  // namespace kavrel::cli
