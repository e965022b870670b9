// kavrel-calc design: from target voltages to standard resistor values, with the voltages
// they really give and the command and entries that reproduce them.

#include "commands.h"
#include "number_option.h"
#include "setting_options.h"
#include "targets.h"
#include "text.h"

#include "engine/design.h"
#include "engine/steps.h"
#include "calculation/evaluate.h"
#include "engine/value_text.h"
#include "engine/input_file.h"
#include "designfile/design_file.h"
#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"
#include "options/command_line.h"

#include <algorithm>
#include <charconv>
#include <unistd.h>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

constexpr std::string_view usage_lines =
    "Usage: kavrel-calc design --vout V [--steps V,V,...|--targets CODE=V,...] [--single]\n"
    "                          [--r1 OHM|auto|search] [--series E6|E12|E24|E48|E96|E192]\n"
    "                          [--stock FILE] [--min-load MA] [--search]\n"
    "                          [--rating W] [--max-divider MA] [--lock NAME=OHM,...]\n"
    "                          [--max-distinct N] [--prefer FILE] [--time-limit S]\n"
    "                          [--alternatives K]\n"
    "                          [--format table|csv|json] [SETTING]...\n"
    "       kavrel-calc design --from FILE [OPTION]...\n";

// {NAME} fields are filled in from the circuit's description.
constexpr std::string_view help_template =
    "Usage: kavrel-calc design --vout V [--steps V,V,...|--targets CODE=V,...] [OPTION]...\n"
    "\n"
    "Finds the resistors for target output voltages: the ideal R2 and RA..RD, the chosen\n"
    "standard (or stock) values, and for each step the voltage they really give (as the\n"
    "window shows it) and its error; then the kavrel-calc command and the six entries\n"
    "that reproduce the design in the window.\n"
    "\n"
    "Options:\n"
    "  --vout V              the output with no switch closed (required);\n"
    "                        {vout}, the most that entries\n"
    "                        of {range} can give\n"
    "  --steps V,V,...       one to four step targets, one per switch, each below the one\n"
    "                        before: cumulative by default (A, A+B, A+B+C, A+B+C+D);\n"
    "                        each {steps}\n"
    "  --single              each step closes its own switch alone; each target below --vout\n"
    "  --targets CODE=V,...  targets for any switch codes, each once, written as the\n"
    "                        switches column writes them (A=12,AB=9,C=5), each voltage\n"
    "                        {targets}; always the exact search\n"
    "  --r1 OHM|auto|search|MIN:MAX\n"
    "                        the upper resistor, {r1} (default auto);\n"
    "                        auto picks the largest value whose divider current\n"
    "                        Vref / R1 is at least the minimum load; search tries every\n"
    "                        such value in the exact search, MIN:MAX those within it\n"
    "                        (4700, 4k7, 4.7k or 2R2 each)\n"
    "  --series NAME         E6, E12, E24, E48, E96 or E192 (IEC 60063; default E24)\n"
    "  --stock FILE          choose R2 and RA..RD (and R1 for auto or search) only from\n"
    "                        the values in FILE: one a line, as 4700, 4k7, 4.7k or 2R2;\n"
    "                        blank lines and # comments are skipped\n"
    "  --min-load MA         the minimum load for --r1 auto and search,\n"
    "                        {min-load} (default {default min-load})\n"
    "  --search              the exact joint search: the set with the smallest worst error\n"
    "                        over every target, proven best; --targets, --r1 search or\n"
    "                        MIN:MAX, --lock, --max-distinct, --prefer and --alternatives\n"
    "                        above 1 each take it too, as only the search keeps them\n"
    "  --rating W            the search keeps every resistor's most power, at the worst\n"
    "                        corner of --tolerance, --vref and --iadj over every targeted\n"
    "                        code, within this; {rating} (default {default rating})\n"
    "  --max-divider MA      the search keeps the divider current Vref / R1 at most this;\n"
    "                        {max-divider} (default: no limit)\n"
    "  --lock NAME=OHM,...   resistors already on the board (R2, RA..RD), kept by the\n"
    "                        search: --lock RA=4k7,RB=10k\n"
    "  --max-distinct N      at most N different values among R1, R2 and the extras in\n"
    "                        use, {max-distinct}\n"
    "  --prefer FILE         values on hand, one a line as for --stock: among sets of the\n"
    "                        same worst error, fewer values from outside the file win\n"
    "  --time-limit S        the search's budget in seconds, {time-limit} (default\n"
    "                        {default time-limit}); past it the best set so far, with a\n"
    "                        proven lower bound on the worst error of any set\n"
    "  --alternatives K      the K best sets in the search's order, the chosen one first,\n"
    "                        {alternatives} (default {default alternatives})\n"
    "  --format FORMAT       table (the default), csv or json; json is the design file\n"
    "                        that kavrel-designer opens and --from reads; bom is the\n"
    "                        bill of materials as CSV, spice an ngspice deck of the\n"
    "                        design as built (run with ngspice -b)\n"
    "  --from FILE           the inputs of a design file; each option given as well\n"
    "                        replaces that one setting and keeps the rest of the file\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "Settings that the design file keeps for steps --from and the designer, each read\n"
    "and checked as kavrel-calc steps reads it (its --help has their ranges); besides\n"
    "the spread the search takes each resistor's most power over, they do not change\n"
    "the values chosen:\n"
    "  --tolerance PCT  --vref MIN:TYP:MAX  --iadj TYP:MAX  --vout-limit V\n"
    "  --switch-ron OHM  --vin MIN:MAX  --load MA  --dropout V  --theta-ja C_PER_W\n"
    "  --ta C  --tj-max C  --vdiff-max V  --tempco PPM  --temp MIN:MAX\n"
    "  --monte-carlo N  --seed S  --distribution normal|uniform  --band PCT\n"
    "\n"
    "The lower leg for an output V is Radj = R1 * (V / 1.25 - 1). Without --search each\n"
    "ideal value is computed on the values chosen before it, so that the next resistor\n"
    "makes up for the rounding of the one before. Nearest means nearest on a logarithmic\n"
    "scale: a value goes to the lower neighbour a or the upper b as it lies below or above\n"
    "sqrt(a * b), and exactly on it to the lower one, which draws the larger current.\n"
    "The error is (Vout - target) / target in percent.\n"
    "\n"
    "The search minimises the largest |error| over all targets, the no-switch output\n"
    "included; equal sets go to the smaller sum of squared errors, then to fewer distinct\n"
    "values, then to the smaller values in the order R1, R2, RA..RD; with --prefer, fewer\n"
    "values from outside the file come right after the worst error. Only sets within the\n"
    "limits count: the rating, the minimum load for a searched or automatic R1, the\n"
    "largest divider current, the locks and the cap on values. It examines or rules out\n"
    "by a bound every set there is, and says how many of each; where no set keeps the\n"
    "limits it says which one binds and what the nearest set needs, and exits 1. While\n"
    "it runs, and standard error is a terminal, it shows how far it has come there.\n"
    "\n"
    "Warnings on standard error: two targets the window shows with the same Vout, and a\n"
    "code without a target that shows the same Vout as a targeted one.\n"
    "\n"
    "Exit status: 0 success; 1 a target that cannot be met (a voltage at or below 1.25 V,\n"
    "targets that contradict each other, a value outside {range}), a stock file\n"
    "that cannot be read or holds a bad line, or a design file that cannot be read,\n"
    "named on standard error, or output that could not be written (\"kavrel-calc:\n"
    "write error: REASON\"); 2 a usage error.\n";

// The options with a grammar of their own are listed by hand and take a value (the true). The
// others come from the shared settings table, so a setting added there for designs is accepted
// here too and is read by read_setting_options.
std::vector<options::OptionSpec> option_specs()
{
    std::vector<options::OptionSpec> known;
    for (const auto name : {"r1", "steps", "targets", "stock", "format", "from", "lock", "prefer"})
        known.push_back({name, true});
    const auto settings = setting_option_specs(SettingsOf::design);
    known.insert(known.end(), settings.begin(), settings.end());
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

// What read_settings fills in for run_design. Stock and preference files are kept as paths here
// and opened later, because a fault in a file ends with status 1, while a message from
// read_settings means a usage error and status 2.
struct Settings {
    core::DesignSettings design;
    // Stays at table when handed_on is set; run_design looks at handed_on inside its table case.
    Format format = Format::table;
    std::optional<HandedOn> handed_on;  // --format bom or spice instead of format
    std::optional<std::string> stock_file;
    std::optional<std::string> prefer_file;
    std::optional<std::string> file_fault;  // the line on standard error for a --from file
};

// The options with grammars of their own, their ranges the settings table's.
const core::Setting &r1_setting = *core::setting_of_option("r1");
// Its range also bounds both ends of --r1 MIN:MAX and the values of --lock.
const NumberOption r1_option{"r1", "auto, search or a resistance", r1_setting.range};
const NumberOption steps_option{"steps", "one to four voltages separated by commas, each",
                                core::setting_of_option("steps")->range};
// The words are made to be followed by the range, both in the help and in the message that
// read_targets puts together.
const NumberOption targets_option{
    "targets", "CODE=V pairs separated by commas, each code as the switches column writes it "
               "(A, AB, ACD) and each voltage", core::setting_of_option("targets")->range};

// Joins the fields of the shared settings with those of the three options above. The own fields go
// in front because filled takes the first field that matches a name.
std::string help_text()
{
    Fields fields = setting_fields();
    const std::array options{r1_option, steps_option, targets_option};
    const Fields own = range_fields(options);
    fields.insert(fields.begin(), own.begin(), own.end());
    return filled(help_template, fields);
}

// NAME=VALUE pairs separated by commas, each given in turn to take, which gives the message
// of one it refuses; a part without "=" gets wrong.
template <typename Take>
std::optional<std::string> read_pairs(std::string_view text, const std::string &wrong, Take take)
{
    std::size_t at = 0;
    for (;;) {
        // The last part has no comma after it, so the search gives npos and the size takes its
        // place. For "RA=4k7,RB=10k" the parts end at 6 and 13.
        const std::size_t end = std::min(text.find(',', at), text.size());
        const std::string_view pair = text.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        // An empty text and a trailing comma both end here, as they leave an empty part: "A=12,"
        // gives "A=12" and then "".
        if (equals == std::string_view::npos)
            return wrong;
        // Stops at the first pair that take refuses; the pairs before it have already been taken,
        // so what they filled in is incomplete and should be dropped.
        if (auto refused = take(pair.substr(0, equals), pair.substr(equals + 1)))
            return refused;
        if (end == text.size())
            return std::nullopt;
        at = end + 1;
    }
}

}  // namespace

// Adds the pairs to out and looks for duplicates among everything in it, including targets that
// were there before the call. After a refusal out still holds the pairs read up to that point, so
// a caller should pass a list it can throw away.
std::optional<std::string> read_targets(std::string_view text, std::vector<core::Target> &out)
{
    const std::string wrong = "--targets needs " + std::string(targets_option.what) + ' ' +
                              targets_option.range.text() + ", not " + quoted(text);
    return read_pairs(text, wrong, [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        // An unknown code, a voltage that is no number and one out of range all get the same
        // message, which states the whole grammar and quotes the full option text.
        const auto code = core::code_of_letters(name);
        const auto volts = parse_number(value);
        if (!code || !volts || !targets_option.range.accepts(*volts))
            return wrong;
        for (const core::Target &t : out) {
            // Compares the codes and not the letters as typed, and writes the letters for the
            // message back from the code.
            if (t.code == *code)
                return "--targets names " + switch_letters(core::switches_of(*code)) + " twice";
        }
        out.push_back({*code, *volts});
        return std::nullopt;
    });
}

namespace {

// --lock NAME=OHM,...: each of R2, RA..RD at most once, each value as people write it.
std::optional<std::string> read_locks(std::string_view text, core::DesignSettings &d)
{
    const std::string wrong = "--lock needs NAME=OHM pairs separated by commas, each NAME one of "
                              "R2, RA, RB, RC, RD and each OHM a resistance " +
                              r1_option.range.text() + " (4700, 4k7, 4.7k or 2R2), not " + quoted(text);
    // A --lock replaces all the locks of a --from file instead of adding to them. It also means
    // that the check for a name given twice sees this option's pairs alone.
    d.locked = {};
    return read_pairs(text, wrong, [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
        std::optional<std::size_t> slot;
        // Slot 0 is R2 and slot k is the extra k - 1, so RA is slot 1 and RD slot 4. R1 has no
        // slot, and naming it is refused like an unknown name.
        for (std::size_t k = 0; k < d.locked.size(); ++k) {
            if (name == core::name_of(k == 0 ? core::Entry::R2 : core::extra_of(k - 1)))
                slot = k;
        }
        // Resistances are read by read_value, which knows 4k7 for 4700; the voltages of --targets
        // go through parse_number.
        const auto ohm = core::read_value(value);
        if (!slot || !ohm || !r1_option.range.accepts(*ohm))
            return wrong;
        if (d.locked[*slot])
            return "--lock names " + std::string(name) + " twice";
        d.locked[*slot] = *ohm;
        return std::nullopt;
    });
}

// The settings from the options, or the usage error's message.
std::optional<std::string> read_settings(const options::Arguments &arguments, Settings &s)
{
    core::DesignSettings &d = s.design;
    // The file comes before all other options, so that whatever is given beside it overwrites that
    // one setting and the rest of the file stays.
    const auto from = arguments.value("from");
    if (from) {
        auto loaded = load_design_file(*from);
        if (auto *fault = std::get_if<std::string>(&loaded)) {
            // Returns no message on purpose: a message would print the usage lines and end with
            // status 2. run_design finds file_fault and ends with status 1, so the options left
            // unread here do not matter.
            s.file_fault = std::move(*fault);
            return std::nullopt;
        }
        d = std::get<core::DesignDocument>(loaded).settings;
    }
    // The forms of --r1 end up in two fields: a fixed value sets r1 with search_r1 false, auto
    // leaves r1 empty with search_r1 false, and search or MIN:MAX leave it empty with search_r1
    // true. Without --r1 none of the branches is taken, and a file's choice stays.
    if (arguments.value("r1") == "auto") {
        d.r1.reset();
        d.search_r1 = false;
    } else if (arguments.value("r1") == "search") {
        d.r1.reset();
        d.search_r1 = true;
    } else if (const auto text = arguments.value("r1"); text && text->find(':') != std::string_view::npos) {
        // For 100:4k7 the ends are 100 and 4700. Equal ends are accepted and leave one value to
        // try; ends in the wrong order are refused, not swapped.
        const std::size_t colon = text->find(':');
        const auto low = core::read_value(text->substr(0, colon));
        const auto high = core::read_value(text->substr(colon + 1));
        if (!low || !high || !r1_option.range.accepts(*low) || !r1_option.range.accepts(*high) || *high < *low)
            return "--r1 MIN:MAX needs two resistances " + r1_option.range.text() +
                   ", the first at most the second, such as 100:4k7, not " + quoted(*text);
        d.r1.reset();
        d.search_r1 = true;
        d.r1_range = std::array<double, 2>{*low, *high};
    } else if (const auto r1_text = arguments.value("r1")) {
        // A value as people write it: 220, 4k7, 2R2.
        const auto r1 = core::read_value(*r1_text);
        if (!r1 || !r1_option.range.accepts(*r1))
            return refused(r1_option, *r1_text);
        d.r1 = *r1;
        d.search_r1 = false;
    }
    // A design file brings its own output voltage, so --vout may be left out beside --from.
    if (!arguments.has("vout") && !from)
        return std::string("--vout V is required");
    // Clears the targets that a file may have brought, since mode_name, for one, goes by them
    // ahead of the steps.
    if (arguments.has("steps")) {
        if (auto message = read_numbers(arguments, steps_option, ',', 1, 4, d.steps))
            return message;
        d.targets.clear();
    }
    if (const auto text = arguments.value("targets")) {
        // Checked against the options given and not against the file's settings, so --targets can
        // replace the steps of a --from file.
        if (arguments.has("steps") || arguments.has("single"))
            return std::string("--targets names every code itself: no --steps or --single beside it");
        // Filled apart from d.targets, so the file's own targets do not count as duplicates of the
        // ones given here.
        std::vector<core::Target> targets;
        if (auto message = read_targets(*text, targets))
            return message;
        d.targets.clear();
        // The settings keep the voltages as double, hence the cast.
        for (const core::Target &t : targets)
            d.targets.emplace_back(t.code, static_cast<double>(t.vout));
    }
    // Reads the remaining options, --vout among them, by the shared settings table; those not
    // given keep the file's value or the default.
    if (auto message = read_setting_options(arguments, SettingsOf::design, d))
        return message;
    // A stock list takes the place of a series, so one that came from the file has to go for
    // --series to have an effect.
    if (arguments.has("series"))
        d.stock.reset();
    // Only the path is noted; run_design reads the file and then replaces the stock that a --from
    // file brought along.
    if (const auto text = arguments.value("stock")) {
        if (arguments.has("series"))
            return std::string("--stock gives the values itself: no --series beside it");
        s.stock_file = std::string(*text);
    }
    if (const auto text = arguments.value("lock")) {
        if (auto message = read_locks(*text, d))
            return message;
    }
    if (const auto text = arguments.value("prefer"))
        s.prefer_file = std::string(*text);
    // These two have to be caught before read_format, which knows table, csv and json and would
    // refuse them as a usage error.
    if (const auto text = arguments.value("format"); text == "bom" || text == "spice") {
        s.handed_on = *text == "bom" ? HandedOn::bom : HandedOn::spice;
        return std::nullopt;
    }
    return read_format(arguments, s.format);
}

// The stock file's values, or the message for standard error.
std::variant<core::Values, std::string> read_stock_file(const std::string &path,
                                                       const std::string &option = "--stock")
{
    // Serves --stock and --prefer alike; option is the name that the messages begin with.
    const auto file = core::read_input_file(path, core::stock_file_max_bytes);
    if (const auto *refused = std::get_if<core::FileRefusal>(&file))
        return option + ": " + quoted(path) + ": " + refused->reason;
    const std::string &contents = std::get<std::string>(file);
    auto read = core::read_stock(contents);
    if (auto *values = std::get_if<core::Values>(&read))
        return std::move(*values);
    const auto &bad = std::get<core::BadStockLine>(read);
    // Handled before the line's prefix is built, because a file without values has no line to
    // point to.
    if (bad.fault == core::StockFault::empty)
        return option + ": " + quoted(path) + " holds no value";
    const std::string where = option + ": " + quoted(path) + " line " + std::to_string(bad.line) + ": ";
    if (bad.fault == core::StockFault::not_a_value)
        return where + quoted(bad.text) + " is not a resistance; write it as " +
               std::string(core::value_examples);
    // The fault left over is a number outside the range. The message gives the number as read, so
    // that a text such as 2M2 is seen to have been understood but to be too large.
    return where + quoted(bad.text) + " reads as " + shortest(bad.value) +
           "; a value must lie from " + range_text(core::resistance_range);
}

core::SearchStats stats_of(const core::Design &d)
{
    return core::search_stats(d);
}

std::string search_line(const core::Design &d)
{
    // search is empty when the values were chosen one after another; there are no counts and no
    // proof to report then.
    if (!d.search)
        return "search: none, one value at a time (--search finds the best set)";
    const auto examined = d.search->examined;
    std::string out = std::string("search: ") + (d.search->exact ? "exact" : "stopped") + ", " +
                      std::to_string(examined) + (examined == 1 ? " set" : " sets") + " examined, " +
                      std::to_string(d.search->pruned) + " pruned";
    // Tells how far off the shown set can be at most: its own worst error less this bound. If the
    // worst error is 0.9 % and the bound 0.7 %, a better set could gain no more than 0.2 points.
    if (!d.search->exact)
        out += "\nnot proven best: stopped at the time limit; no set within the limits has a worst "
               "error below " + core::fixed_text(d.search->lower_bound_pct, 4) + " %";
    return out;
}

// The search's best sets, the chosen one first, one line each.
std::string alternatives_table(const core::Design &d)
{
    // A single set is the chosen one, which the tables above already show in full.
    if (d.alternatives.size() < 2)
        return {};
    std::string out = "\nset  worst (%)  rms (%)  values  most power (W)  divider (mA)  R1, R2, RA..RD (ohm)\n";
    for (std::size_t k = 0; k < d.alternatives.size(); ++k) {
        const core::FoundSet &set = d.alternatives[k];
        // The root of the mean square over all targets: errors of 3 and 4 % give sqrt(25 / 2),
        // shown as 3.5355.
        double squares = 0;
        for (const double e : set.errors)
            squares += e * e;
        std::string values;
        for (std::size_t e = 0; e < set.texts.size(); ++e) {
            // texts starts at R1 but lower starts at R2, so text e belongs to lower[e - 1]: RA is
            // text 2 and lower[1]. A lower of 0 marks an extra that is not used; R1 and R2 are
            // always listed.
            if (e < 2 || set.lower[e - 1] != 0)
                values += (values.empty() ? "" : ", ") + set.texts[e];
        }
        // The widths are those of the headings above, 9 for "worst (%)" and 14 for "most power
        // (W)"; change the two together.
        out += left_aligned(std::to_string(k + 1), 3) + "  " + right_aligned(core::fixed_text(set.score.worst, 4), 9) +
               "  " + right_aligned(core::fixed_text(std::sqrt(squares / static_cast<double>(set.errors.size())), 4), 7) +
               "  " + right_aligned(std::to_string(set.score.distinct), 6) + "  " +
               right_aligned(core::fixed_text(set.most_power_w, 3), 14) + "  " +
               right_aligned(core::two_decimals(set.divider_ma), 12) + "  " + values + '\n';
    }
    return out;
}

std::string command(const core::Design &d)
{
    return options::calculator_command(d.texts, d.fitted);
}

std::string step_label(const core::DesignedStep &step, bool for_people)
{
    // The step without a closed switch has no letters. The table and the messages call it "none",
    // and the CSV keeps the field empty.
    const std::string letters = switch_letters(step.switches);
    return for_people && letters.empty() ? "none" : letters;
}

std::string percent(double error) { return core::signed_two_decimals(error); }

std::string values_name(const core::DesignRequest &r)
{
    // Stock comes before the series, because a request with a stock list still carries a series
    // that is not used.
    return r.stock ? std::to_string(r.stock->size()) + " stock values"
                   : std::string(core::series_name(r.series)) + " values";
}

std::string mode_name(const core::DesignRequest &r)
{
    // Targets decide first: the request keeps a step mode beside them, which says nothing about
    // codes chosen freely.
    if (!r.targets.empty())
        return "targeted codes";
    return r.mode == core::StepMode::cumulative ? "cumulative steps" : "single steps";
}

// Empty where a resistor has no ideal value (the others of its target already give less).
std::string ideal_text(core::extended ideal)
{
    const auto ohm = static_cast<double>(ideal);
    return std::isnan(ohm) ? std::string() : plain(ohm);
}

// Each step's share of boards within the band of its own nominal and of its target, where the
// settings draw boards with a yield band; empty otherwise.
struct StepYield {
    double nominal_pct;
    double target_pct;
};

// Sends the finished design through the engine of the steps command, so the shares come from the
// same calculation as that command's rows. The result is either empty or has one element a step in
// the order of d.steps, and as_table and as_csv rely on that when they index it with k.
std::vector<StepYield> step_yields(const core::DesignSettings &settings, const core::Design &d)
{
    if (!settings.monte_carlo || !settings.monte_carlo->band_pct)
        return {};
    core::Inputs inputs;
    for (std::size_t k = 0; k < inputs.texts.size(); ++k)
        inputs.texts[k] = d.texts[k];
    // All switches are closed here so that every entry is read into the divider; the states below
    // then say which switches are closed for each row.
    inputs.switches = core::switches_of(0b1111);
    const auto read = core::read(inputs);
    // Yields are an addition to the answer, so entries that cannot be read leave out the columns
    // instead of failing the design.
    if (!std::holds_alternative<core::Divider>(read))
        return {};
    std::vector<core::Switches> states;
    for (const auto &step : d.steps)
        states.push_back(step.switches);
    // One state a step, in the same order, which is what ties row k to step k.
    const auto rows = core::step_rows(std::get<core::Divider>(read), states, core::design_spread(settings),
                                      {settings.min_load_ma, settings.rating_w, std::nullopt},
                                      core::design_step_board(settings));
    std::vector<StepYield> out;
    for (const auto &row : rows) {
        // One missing share drops them all: the two columns are printed for the whole table or not
        // at all.
        if (!row.monte_carlo || !row.monte_carlo->yield_pct || !row.monte_carlo->yield_target_pct)
            return {};
        out.push_back({*row.monte_carlo->yield_pct, *row.monte_carlo->yield_target_pct});
    }
    return out;
}

// Builds the answer for people in this order: the chosen values, the steps, the summary with the
// search and its alternatives, the command, and what to type into the window. Empty yields leave
// out the two yield columns in both the heading and the rows.
std::string as_table(const core::DesignRequest &r, const core::Design &d,
                     const std::vector<StepYield> &yields)
{
    const bool searched = d.search.has_value();
    std::string out = "R1 " + d.texts[0] + " ohm, " + values_name(r) + ", " + mode_name(r) +
                      (searched ? ", searched" : "") + "\n\n";
    out += "value  ideal (ohm)  chosen (ohm)\n";
    // An ideal that is not a number means that this resistor has none, because the others of its
    // target already give less; the table shows "-" for it.
    for (const auto &v : d.values)
        out += left_aligned(core::name_of(v.entry), 5) + "  " +
               right_aligned(std::isnan(static_cast<double>(v.ideal))
                                 ? std::string("-")
                                 : core::two_decimals(static_cast<double>(v.ideal)),
                             11) + "  " + right_aligned(v.text, 12) + '\n';
    out += "\nstep  target (V)  Vout (V)  error (%)";
    out += yields.empty() ? "\n" : "  yield (%)  target yield (%)\n";
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        const auto &step = d.steps[k];
        // Four columns fit "none" as well as ABCD.
        out += left_aligned(step_label(step, true), 4) + "  " +
               right_aligned(plain(static_cast<double>(step.target)), 10) + "  " +
               right_aligned(core::two_decimals(step.vout), 8) + "  " +
               right_aligned(percent(step.error_pct), 9);
        if (!yields.empty())
            out += "  " + right_aligned(core::two_decimals(yields[k].nominal_pct), 9) + "  " +
                   right_aligned(core::two_decimals(yields[k].target_pct), 16);
        out += '\n';
    }
    out += "\nworst error " + core::two_decimals(d.worst_error_pct) + " %, rms " +
           core::two_decimals(d.rms_error_pct) + " %, " + std::to_string(d.distinct_values) +
           " distinct values, most power " + core::fixed_text(d.most_power_w, 3) + " W\n" +
           search_line(d) + '\n' + alternatives_table(d);
    out += "\n" + command(d) + "\n\nIn the window:";
    std::string unfitted;
    std::string open;
    for (std::size_t k = 0; k < d.texts.size(); ++k) {
        const auto name = std::string(core::entries[k].name);
        // Texts 0 and 1 are R1 and R2, which are always fitted; from 2 on, text k belongs to
        // fitted[k - 2].
        if (k >= 2 && !d.fitted[k - 2]) {
            unfitted += (unfitted.empty() ? "" : ", ") + name;
            // The switch takes its letter from the resistor's name: RC gives SC.
            open += std::string(open.empty() ? "S" : ", S") + name.substr(1);
            continue;
        }
        // R1 comes first and is not skipped, so the space after "In the window:" is written
        // exactly once.
        out += std::string(k ? ", " : " ") + name + "(ohm) " + d.texts[k];
    }
    // One switch, "SC", is 2 characters long and takes "stays"; two, "SC, SD", are 6 long and take
    // "stay".
    if (!unfitted.empty())
        out += "\nNot fitted: " + unfitted + " (" + open + (open.size() > 2 ? " stay" : " stays") +
               " open; the window's entry as it is)";
    return out + '\n';
}

// Writes several small tables into one text, each with its own heading line and a blank line
// before it: values, steps, summary, alternatives where there are some, and the command. A reader
// has to split at the blank lines, as the number of columns changes there.
std::string as_csv(const core::Design &d, const std::vector<StepYield> &yields)
{
    std::string out = "name,ideal,chosen\n";
    for (const auto &v : d.values)
        out += std::string(core::name_of(v.entry)) + ',' + ideal_text(v.ideal) + ',' + v.text + '\n';
    out += yields.empty() ? "\nswitches,target,vout,error_pct\n"
                          : "\nswitches,target,vout,error_pct,mc_yield_pct,mc_yield_target_pct\n";
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        const auto &step = d.steps[k];
        // Targets and errors are written in the shortest form that reads back the same, but Vout
        // with two decimals, as the window shows it.
        out += step_label(step, false) + ',' + shortest(static_cast<double>(step.target)) + ',' +
               core::two_decimals(step.vout) + ',' + shortest(step.error_pct);
        if (!yields.empty())
            out += ',' + shortest(yields[k].nominal_pct) + ',' + shortest(yields[k].target_pct);
        out += '\n';
    }
    out += "\nworst_error_pct,rms_error_pct,distinct_values,search_exact,examined,pruned,"
           "lower_bound_pct,most_power_w\n";
    const auto stats = stats_of(d);
    // After an exact search the set is proven best, so its own worst error is the lower bound; the
    // bound of the search counts only when it was stopped early.
    out += shortest(d.worst_error_pct) + ',' + shortest(d.rms_error_pct) + ',' +
           std::to_string(d.distinct_values) + ',' + (stats.exact ? "true" : "false") + ',' +
           std::to_string(stats.examined) + ',' + std::to_string(stats.pruned) + ',' +
           shortest(stats.exact ? d.worst_error_pct : stats.lower_bound_pct) + ',' +
           shortest(d.most_power_w) + '\n';
    // Unlike the table for people, this prints a single set too, so a script finds the section
    // whenever the search has left any.
    if (!d.alternatives.empty()) {
        out += "\nset,worst_error_pct,rms_error_pct,distinct_values,most_power_w,divider_ma,R1,R2,RA,RB,RC,RD\n";
        for (std::size_t k = 0; k < d.alternatives.size(); ++k) {
            const core::FoundSet &set = d.alternatives[k];
            double squares = 0;
            for (const double e : set.errors)
                squares += e * e;
            out += std::to_string(k + 1) + ',' + shortest(set.score.worst) + ',' +
                   shortest(std::sqrt(squares / static_cast<double>(set.errors.size()))) + ',' +
                   std::to_string(set.score.distinct) + ',' + shortest(set.most_power_w) + ',' +
                   shortest(set.divider_ma);
            // An unused extra leaves an empty field instead of being skipped, so that RA to RD
            // stay under their headings.
            for (std::size_t e = 0; e < set.texts.size(); ++e)
                out += ',' + (e < 2 || set.lower[e - 1] != 0 ? set.texts[e] : std::string());
            out += '\n';
        }
    }
    out += "\ncommand\n";
    // The command is free text, so it goes through append_csv_field, which quotes it where a comma
    // or a quote calls for that.
    append_csv_field(out, command(d));
    return out + '\n';
}

// The first figure of the design that is infinite or not a number, by name; nothing where
// every one is a number that can be shown. An ideal that is not a number means there is
// none (the other resistors of its target already give less) and is shown as such.
std::optional<std::string> not_finite(const core::Design &d)
{
    // The ideal is tested with isinf alone, as not a number is a valid answer there, while the
    // chosen value must be finite. Values come before steps, so the message names the resistor
    // behind a bad step first.
    for (const auto &v : d.values) {
        if (std::isinf(static_cast<double>(v.ideal)) || !std::isfinite(v.chosen))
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

// Goes from options to answer in a fixed order: settings, the files they name, the request, the
// search, the checks, and output last. Each fault before the output ends with status 1 and a line
// on standard error, with nothing on standard output.
int run_design(std::span<char *const> args)
{
    Settings s;
    // Static for the same reason as in run_calculation: CommandText keeps just a view of it.
    static const std::string help = help_text();
    auto started = start_command(args, option_specs(), {"design", help, usage_lines},
                                 [&](const options::Arguments &given) { return read_settings(given, s); });
    if (const int *status = std::get_if<int>(&started))
        return *status;

    // Has to come before anything that uses s.design, which was left half filled when the --from
    // file failed.
    if (s.file_fault) {
        write_err(std::string(program) + ": " + *s.file_fault + '\n');
        return Status::failure;
    }
    if (s.stock_file) {
        auto stock = read_stock_file(*s.stock_file);
        if (const auto *message = std::get_if<std::string>(&stock)) {
            write_err(std::string(program) + ": " + *message + '\n');
            return Status::failure;
        }
        // Done after the options were read, so a --stock file replaces the list from a --from
        // file.
        s.design.stock = core::StockList(std::get<core::Values>(std::move(stock)));  // the file keeps the values
    }
    if (s.prefer_file) {
        auto prefer = read_stock_file(*s.prefer_file, "--prefer");
        if (const auto *message = std::get_if<std::string>(&prefer)) {
            write_err(std::string(program) + ": " + *message + '\n');
            return Status::failure;
        }
        s.design.prefer = core::StockList(std::get<core::Values>(std::move(prefer)));
    }
    // Made from the settings only now, when stock and preferences are in place; later changes to
    // s.design would not reach the search.
    core::DesignRequest request = core::design_request(s.design);
    // How far the search has come, on a terminal only: a log or a pipe gets no carriage returns.
    int shown = -1;
    if (isatty(STDERR_FILENO)) {
        request.control.progress = [&shown](const core::SearchProgress &p) {
            // Examined and pruned sets both count as done: 150 examined and 850 pruned out of 2000
            // give 50 %. A total of 0 shows 0 % instead of dividing by it.
            const double done = p.total ? static_cast<double>(p.examined) + static_cast<double>(p.pruned) : 0;
            const int pct = p.total ? static_cast<int>(done / static_cast<double>(p.total) * 100) : 0;
            // The search may report far more often than the figure changes; the line is written
            // again only for a new whole percent.
            if (pct == shown)
                return;
            shown = pct;
            write_err("\rsearching: " + std::to_string(pct) + " % of the sets ruled on");
        };
    }
    const auto outcome = core::design(request);
    // shown is still -1 when no progress was written, and there is nothing to wipe then. The
    // blanks cover the longest line, 37 characters at 100 %, and the last carriage return leaves
    // the cursor at the start for the next message.
    if (shown >= 0)
        write_err("\r                                        \r");
    // No set meets the targets or keeps the limits; unreachable_reason needs the request as well,
    // to put the fault into words.
    if (const auto *fault = std::get_if<core::Unreachable>(&outcome)) {
        write_err(std::string(program) + ": " + core::unreachable_reason(request, *fault) + '\n');
        return Status::failure;
    }
    const auto &d = std::get<core::Design>(outcome);
    // Checked before any output, so an infinite figure leads to a message and not to a half
    // written table or a JSON file that cannot be read back.
    if (const auto figure = not_finite(d)) {
        write_err(std::string(program) + ": design: " + *figure +
                  " comes out beyond any number; nothing is shown\n");
        return Status::failure;
    }
    // Warnings do not change the exit status, and on standard error they stay out of the CSV or
    // JSON.
    for (const auto &warning : core::design_warnings(d))
        write_err(std::string(program) + ": warning: " + warning + '\n');
    switch (s.format) {
    case Format::table:
        // handed_on is looked at in this case because read_settings leaves format at table for bom
        // and spice.
        if (s.handed_on) {
            write_out(handed_on_text(*s.handed_on, s.design, d));
            break;
        }
        write_out(as_table(request, d, step_yields(s.design, d)));
        break;
    case Format::csv: write_out(as_csv(d, step_yields(s.design, d))); break;
    // Writes the settings together with the design, so the output can be given to --from again.
    case Format::json: write_out(core::design_file_text(s.design, &d)); break;
    }
    return Status::success;
}

}  // namespace kavrel::cli
