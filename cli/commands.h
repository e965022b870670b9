#pragma once
// kavrel-calc's commands: the window's calculation (with --table and --read) and the
// designer's subcommands. Each takes the arguments after its name and returns the exit
// status.

#include "options/arguments.h"
#include "options/entry_options.h"
#include "io.h"

#include "designfile/design_file.h"
#include "calculation/evaluate.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::cli {

enum Status : int {
    success = 0,
    failure = 1,  // a bad entry, a target that cannot be met, a row that failed
    usage = 2,
};

// The whole program: argv[0] is the program's name, the arguments follow; gives the exit status
// once the output is flushed.
int kavrel_calc(int argc, char **argv);

int run_calculation(std::span<char *const> args);
int run_steps(std::span<char *const> args);
int run_design(std::span<char *const> args);
int run_batch(std::span<char *const> args);

// "1 to 100000 ohm"
std::string range_text(const core::Range &range);

// A help text with each {NAME} replaced: {R1} .. {RD} by that entry's default text, {range}
// by the entries' range, any other by its value in fields.
using Fields = std::vector<std::pair<std::string_view, std::string>>;
std::string filled(std::string_view text, const Fields &fields = {});

// The first bad entry in words: 'R1: "-5" reads as -5; an entry must lie from 1 to 100000 ohm'.
std::string bad_entry_words(const core::BadEntry &bad, std::string_view text);

// The line on standard error for the first bad entry, as the window would report it.
void report_bad_entry(const core::BadEntry &bad, std::string_view text);

// "kavrel-calc: MESSAGE", the usage lines, a pointer to --help; returns Status::usage.
int usage_error(std::string_view message, std::string_view usage_lines, std::string_view command);

void print_version();

// What every command does first: parse its options, answer --help and --version, and report
// a usage error. Gives the arguments to go on with, or the exit status once it has answered.
struct CommandText {
    std::string_view name;   // "" for the main calculation
    std::string_view help;   // printed for --help
    std::string_view usage;  // the usage lines of a usage error
};
std::variant<options::Arguments, int> start_command(std::span<char *const> args,
                                                    std::span<const options::OptionSpec> known,
                                                    const CommandText &text);

// The same for a command that takes no positional argument and has settings of its own:
// read_settings fills them from the options, or gives the message of a usage error.
using SettingsReader = std::function<std::optional<std::string>(const options::Arguments &)>;
std::variant<options::Arguments, int> start_command(std::span<char *const> args,
                                                    std::span<const options::OptionSpec> known,
                                                    const CommandText &text,
                                                    const SettingsReader &read_settings);

// The design file at path, or the message for standard error naming the file and the fault.
std::variant<core::DesignDocument, std::string> load_design_file(std::string_view path);

// How a designer's subcommand writes its answer.
enum class Format { table, csv, json };

// What a design is handed on as: --format bom (the parts order) or spice (a simulator's deck).
enum class HandedOn { bom, spice };

// Sets format from --format where it is given; the message of a usage error for a name other
// than table, csv or json.
std::optional<std::string> read_format(const options::Arguments &arguments, Format &format);

// The bill of materials or the deck of a design.
std::string handed_on_text(HandedOn kind, const core::DesignSettings &settings, const core::Design &design);

}  // namespace kavrel::cli
