/*
 * Splits the command line into the calculator's own options and the words left for Qt, and answers
 * help, version and mistakes on the spot. ReadCommandLine returns either a CommandLine or an exit
 * status; RunCalculator builds the application on toolkit_count and toolkit_arguments, and once Qt
 * has lowered the count, RejectLeftovers judges what remains. The argument list holds pointers
 * into argv, not copies, so argv must outlive the CommandLine.
 */
#include "app/command_line.h"

#include "app/platform.h"

#include "calculation/circuit.h"
#include "calculation/fixed_text.h"
#include "options/entry_options.h"
#include "options/quoted.h"
#include "kavrel/version.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

namespace kavrel::app {

namespace {

constexpr std::string_view program = "kavrel";

constexpr std::string_view usage_line =
    "Usage: kavrel [--r1 TEXT] [--r2 TEXT] [--ra TEXT] [--rb TEXT] [--rc TEXT] [--rd TEXT]\n"
    "              [--sa] [--sb] [--sc] [--sd] [TOOLKIT-OPTION]...\n";

std::string role(const core::EntryInfo &entry)
{
    // The owner is a switch's index, counted from 0: owner 2 gives 'A' + 2, so "switched by SC".
    // R1 and R2 have no owner and fall through to the fixed texts.
    if (entry.owner)
        return "resistor switched by S" + std::string(1, char('A' + *entry.owner));
    return entry.entry == core::Entry::R1 ? "upper resistor, output to adjust pin"
                                          : "lower resistor, adjust pin to ground";
}

std::vector<options::OptionSpec> option_specs()
{
    // Starts from the entry options as they stand, then adds the switches and the two answers,
    // whose false says that no value follows.
    std::vector<options::OptionSpec> known(options::entry_options.begin(), options::entry_options.end());
    for (const auto name : options::switch_options)
        known.push_back({name, false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

std::string padded(std::string text, std::size_t width)
{
    // Never cuts: a text that fills the column still gets one space after it, so 24 characters at
    // width 24 become 25.
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

std::string help_text()
{
    const core::Range &range = core::resistance_range;
    std::string text(usage_line);
    text += "\n"
            "Opens the calculator window for an adjustable three-terminal positive regulator\n"
            "that holds 1.25 V between its output and adjust pin: R1 from output to adjust\n"
            "pin, R2 from adjust pin to ground, and switches SA..SD that each put RA..RD in\n"
            "parallel with R2. The entries and switches given here are filled in, and the\n"
            "window then calculates once, as if Calculate had been pressed; without them it\n"
            "opens with its defaults and nothing calculated.\n"
            "\n"
            "Entries (each TEXT goes into the entry as it stands and is read there as a typed\n"
            "entry, so \"10k\" is 10; an entry is accepted from ";
    text += core::plain(range.lower) + " to " + core::plain(range.upper) + " ohm):\n";
    // Row k pairs entry_options[k] with core::entries[k], so both tables must keep the same order.
    // Only the first row also shows the "=TEXT" form.
    for (std::size_t k = 0; k < options::entry_options.size(); ++k) {
        std::string option = "  --" + std::string(options::entry_options[k].name) + " TEXT";
        if (k == 0)
            option += ", --" + std::string(options::entry_options[k].name) + "=TEXT";
        text += padded(std::move(option), 24) + role(core::entries[k]) + " (default " +
                std::string(core::entries[k].default_text) + ")\n";
    }
    text += "A value that starts with \"-\" or a space, such as -5, is taken as the text.\n"
            "\n"
            "Switches:\n"
            "  --sa, --sb, --sc, --sd  tick SA ON, SB ON, SC ON or SD ON\n"
            "\n"
            "  -h, --help              print this help\n"
            "  -v, --version           print the version\n"
            "\n"
            "Every other argument goes to the toolkit, for example -platform NAME or\n"
            "-display NAME (see kavrel(1)).\n"
            "\n"
            "Exit status: 0 once the window is closed, and after --help or --version;\n"
            "1 no display, or the window could not be created; 2 a usage error.\n";
    return text;
}

void write(std::FILE *stream, std::string_view text)
{
    // Written by length, since a string_view need not end in a null.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int usage_error(std::string_view message)
{
    std::string text(program);
    text += ": ";
    text += message;
    text += '\n';
    text += usage_line;
    text += "Try 'kavrel --help' for more.\n";
    write(stderr, text);
    return exit_usage;
}

}  // namespace

bool CommandLine::FillsIn() const
{
    // Asks whether a text was given, not whether it has characters: an entry given as empty still
    // counts.
    return std::any_of(texts.begin(), texts.end(), [](const auto &text) { return text.has_value(); }) ||
           std::find(switches.begin(), switches.end(), true) != switches.end();
}

std::variant<CommandLine, int> ReadCommandLine(int argc, char **argv)
{
    // With argc 0 the count is held at 0; argc - 1 would turn into a huge unsigned size.
    const std::span<char *const> args(argv + 1, argc > 0 ? std::size_t(argc - 1) : 0);
    const auto known = option_specs();
    // Qt's own options start with a single "-"; they and their values come through as
    // positional arguments.
    auto parsed = options::parse_arguments(args, known, options::SingleDash::positional);
    // Comes before help and version, so an error from the parser wins over both; with both given,
    // help wins.
    if (const auto *error = std::get_if<options::UsageError>(&parsed))
        return usage_error(error->message);
    const options::Arguments &arguments = std::get<options::Arguments>(parsed);
    if (arguments.has("help")) {
        write(stdout, help_text());
        return 0;
    }
    if (arguments.has("version")) {
        write(stdout, std::string(program) + ' ' + kavrel::version + '\n');
        return 0;
    }

    CommandLine line;
    // Index k is the entry's place in entry_options, and FillIn uses the same k for the form's
    // entries. An option left out stays without a value.
    for (std::size_t k = 0; k < line.texts.size(); ++k)
        line.texts[k] = arguments.value(options::entry_options[k].name);
    line.switches = options::switch_states(arguments);
    if (argc > 0)
        line.toolkit_arguments.push_back(argv[0]);
    // Qt reads these as C strings, which works because each view runs up to its argument's closing
    // null; a view of part of an argument would bring in the rest.
    for (const std::string_view word : arguments.positional)
        line.toolkit_arguments.push_back(const_cast<char *>(word.data()));  // a whole argument
    // Counted before the null goes in, as argc is: "kavrel --r1 220 -platform offscreen" leaves
    // three words and a count of 3, in a vector of 4.
    line.toolkit_count = int(line.toolkit_arguments.size());
    line.toolkit_arguments.push_back(nullptr);
    return line;
}

int NoDisplay()
{
    write(stderr, std::string(program) + ": " + std::string(no_display_message) + '\n');
    return exit_no_display;
}

std::optional<int> RejectLeftovers(const CommandLine &line)
{
    // The program's name is one of the count, so below 2 nothing is left. Called before Qt has
    // taken its options, this would reject those too.
    if (line.toolkit_count < 2)
        return std::nullopt;
    const std::string_view first = line.toolkit_arguments[1];
    // A word with a single "-" was left for Qt as an option; any other word, one after "--"
    // included, is an argument the window does not take.
    const bool option = first.size() > 1 && first[0] == '-' && first[1] != '-';
    // A lone "-" is too short for an option and is reported as an unexpected argument.
    return usage_error((option ? "unknown option " : "unexpected argument ") +
                       options::quoted(first, '\''));
}

}  // namespace kavrel::app
