// The window's calculation on the command line, every switch combination at once (--table),
// and what a text reads as (--read).

#include "commands.h"
#include "text.h"

#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

// Has to end in a line feed, because usage_error appends its "Try ... --help" line straight after
// it.
constexpr std::string_view usage_lines =
    "Usage: kavrel-calc [--r1 TEXT] [--r2 TEXT] [--ra TEXT] [--rb TEXT] [--rc TEXT] [--rd TEXT]\n"
    "                   [--sa] [--sb] [--sc] [--sd] [--table]\n"
    "       kavrel-calc --read [--] TEXT...\n"
    "       kavrel-calc steps|design|batch [OPTION]...\n";

// {NAME} fields are filled in from the circuit's description.
// The help names the switches and the number of their states in words.
static_assert(core::switch_count == 4 && core::switch_states == 16, "the help below needs its switches again");
// Goes through filled without extra fields, so {R1} to {RD} and {range} are the names it can use;
// another {NAME} would be printed as it stands, braces included.
constexpr std::string_view help_template =
    "Usage: kavrel-calc [ENTRIES] [SWITCHES]\n"
    "       kavrel-calc [ENTRIES] --table\n"
    "       kavrel-calc --read [--] TEXT...\n"
    "       kavrel-calc steps|design|batch [OPTION]...\n"
    "\n"
    "The output voltage of an adjustable three-terminal positive regulator that holds\n"
    "1.25 V between its output and adjust pin: R1 from output to adjust pin, R2 from\n"
    "adjust pin to ground, and switches SA..SD that each put RA..RD in parallel with R2.\n"
    "Prints \"Radj (ohm) TEXT\" and \"Vout (V) TEXT\", digit for digit what the window shows.\n"
    "\n"
    "Entries (each TEXT is read as the window reads a typed entry, so \"10k\" is 10;\n"
    "an entry is accepted from {range}, both ends included):\n"
    "  --r1 TEXT, --r1=TEXT  upper resistor, output to adjust pin (default {R1})\n"
    "  --r2 TEXT             lower resistor, adjust pin to ground (default {R2})\n"
    "  --ra TEXT             resistor switched by SA (default {RA})\n"
    "  --rb TEXT             resistor switched by SB (default {RB})\n"
    "  --rc TEXT             resistor switched by SC (default {RC})\n"
    "  --rd TEXT             resistor switched by SD (default {RD})\n"
    "A value that starts with \"-\" or a space, such as -5, is taken as the text.\n"
    "\n"
    "Switches (the entry of an open switch is not read):\n"
    "  --sa, --sb, --sc, --sd  close SA, SB, SC or SD\n"
    "\n"
    "Modes:\n"
    "  --table               all 16 switch combinations, one line each: the switches\n"
    "                        closed (\"none\" or letters), Radj and Vout\n"
    "  --read [--] TEXT...   for each TEXT, the number it reads as before any range\n"
    "                        check, in the shortest form that reads back the same\n"
    "                        (10k gives 10, 1e999 gives inf, abc gives 0); after \"--\"\n"
    "                        every argument is a text, even one starting with \"-\"\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "Subcommands, each with its own --help:\n"
    "  steps    every switch step with worst case, divider current and power\n"
    "  design   standard resistor values for target voltages\n"
    "  batch    one calculation per CSV line from standard input\n"
    "\n"
    "Exit status: 0 success; 1 a bad entry, named on standard error with its text\n"
    "and the accepted range (nothing on standard output), or output that could not be\n"
    "written (\"kavrel-calc: write error: REASON\"); 2 a usage error.\n";

// Starts from the entry options, which carry a text, and adds the switches and modes as plain
// flags (the false). This list decides what start_command accepts for the main calculation, and
// run_calculation asks for the same names again, so a new option has to appear in both.
std::vector<options::OptionSpec> option_specs()
{
    std::vector<options::OptionSpec> known(options::entry_options.begin(), options::entry_options.end());
    for (const auto name : options::switch_options)
        known.push_back({name, false});
    known.push_back({"table", false});
    known.push_back({"read", false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

// Gives one line a text, in the order of the arguments. A text that is no number still reads as
// one (abc as 0), so there is no failing path here, and no range check is made.
int read_texts(const std::vector<std::string_view> &texts)
{
    std::string out;
    for (const auto text : texts) {
        out += shortest(core::read_resistance(text));
        out += '\n';
    }
    write_out(out);
    return Status::success;
}

// The main calculation's whole answer: both figures go through two_decimals, as they do in the
// table.
std::string result_lines(const core::Results &results)
{
    return "Radj (ohm) " + core::two_decimals(results.radj) + "\nVout (V) " +
           core::two_decimals(results.vout) + '\n';
}

// Reads the entries once and then works out every state from that one divider, so a bad entry is
// reported before a single line is written. The switches that come in with inputs are overwritten.
int table(core::Inputs inputs)
{
    // Fits both the longest code, one letter a switch (ABCD), and the word "none"; with four
    // switches either is 4 wide.
    constexpr std::size_t code_width = std::max(core::switch_count, std::string_view("none").size());
    // Every entry is used by some combination; the first bad one is the window's with all on.
    inputs.switches = core::switches_of(core::all_switches);
    // An open switch's entry is not read, so closing all the switches first makes this check RA to
    // RD as well as R1 and R2.
    const auto read = core::read(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&read)) {
        report_bad_entry(*bad, inputs.texts[static_cast<std::size_t>(bad->entry)]);
        return Status::failure;
    }
    const auto &divider = std::get<core::Divider>(read);
    std::string out;
    // Counts from mask 0, the line "none", up to the mask with all four switches closed, 16 lines
    // in all.
    for (unsigned mask = 0; mask < core::switch_states; ++mask) {
        const core::Results results = core::results(divider.with(core::switches_of(mask)));
        const std::string letters = switch_letters(core::switches_of(mask));
        out += left_aligned(letters.empty() ? "none" : letters, code_width);
        // Nine columns hold the largest figures the entries can give: Radj 100000.00 at the upper
        // end of the range, and 1.25 * (1 + 100000 / 1) = 125001.25 V.
        out += "  Radj (ohm) " + right_aligned(core::two_decimals(results.radj), 9);
        out += "  Vout (V) " + right_aligned(core::two_decimals(results.vout), 9);
        out += '\n';
    }
    write_out(out);
    return Status::success;
}

}  // namespace

// Lets start_command deal with bad options, --help and --version, then picks one of three ways:
// --read, --table or a single calculation. --read has to come first, since it is the one mode in
// which positional arguments are welcome.
int run_calculation(std::span<char *const> args)
{
    // Static, so the template is filled once and the text outlives the string_view that
    // CommandText keeps of it.
    static const std::string help_text = filled(help_template);
    auto started = start_command(args, option_specs(), {"", help_text, usage_lines});
    if (const int *status = std::get_if<int>(&started))
        return *status;
    const options::Arguments &arguments = std::get<options::Arguments>(started);

    if (arguments.has("read")) {
        // Looks through the options that were given, so "--read --table" or "--read --sa" is a
        // usage error naming the option that does not belong, instead of one being quietly
        // ignored.
        for (const auto &[name, value] : arguments.options) {
            if (name != "read")
                return usage_error("--read takes only texts, not --" + std::string(name),
                                   usage_lines, "");
        }
        if (arguments.positional.empty())
            return usage_error("--read needs at least one TEXT", usage_lines, "");
        return read_texts(arguments.positional);
    }
    // Past --read no mode takes a bare argument, so a value left without its option ends here; the
    // message quotes the first one.
    if (!arguments.positional.empty())
        return usage_error("unexpected argument " + quoted(arguments.positional.front()),
                           usage_lines, "");

    core::Inputs inputs;
    inputs.texts = options::entry_texts(arguments);
    // Branches off before the switch options are looked at: "--table --sa" prints the same 16
    // lines as "--table".
    if (arguments.has("table"))
        return table(inputs);
    inputs.switches = options::switch_states(arguments);
    const auto outcome = core::evaluate(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&outcome)) {
        // The entry's number is the index of its text, so inputs.texts has to stay in the order of
        // core::Entry for the message to quote the right one.
        report_bad_entry(*bad, inputs.texts[static_cast<std::size_t>(bad->entry)]);
        return Status::failure;
    }
    write_out(result_lines(std::get<core::Results>(outcome)));
    return Status::success;
}

}  // namespace kavrel::cli
