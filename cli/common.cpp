/*
 * Holds what the commands share: the opening steps of a command, the wording of errors and help,
 * and the loading of a design file. A command hands its arguments to start_command, which returns
 * either the parsed arguments or an exit status, and in the second case has already written
 * everything there is to say. Messages are built as strings first, so the same words can go to
 * standard error or, as with bad_entry_words, somewhere else. Loading and format reading report by
 * returning the message and leave the choice of exit status to the caller.
 */
#include "commands.h"
#include "text.h"

#include "designfile/exports.h"
#include "engine/input_file.h"
#include "kavrel/version.h"

#include <algorithm>
#include <string>

namespace kavrel::cli {

std::string range_text(const core::Range &range)
{
    return plain(range.lower) + " to " + plain(range.upper) + " ohm";
}

// Copies text up to each brace pair and puts the field's value in its place; a value is not
// searched for braces again. In "a {range} b" the pair is at 2 and 8, the name is the 5 characters
// from 3, and the search goes on at " b".
std::string filled(std::string_view text, const Fields &fields)
{
    // The caller's fields stand first, and the search below takes the first match, so they win
    // over an entry or "range" of the same name.
    Fields all = fields;
    for (const auto &e : core::entries)
        all.emplace_back(e.name, std::string(e.default_text));
    all.emplace_back("range", range_text(core::resistance_range));
    std::string out;
    for (;;) {
        const auto open = text.find('{');
        const auto close = text.find('}', open);
        // Covers both a missing "{" and one that is not closed: a search for "}" from npos finds
        // nothing, so the rest is copied as it is.
        if (close == std::string_view::npos) {
            out += text;
            return out;
        }
        out += text.substr(0, open);
        const auto name = text.substr(open + 1, close - open - 1);
        const auto field = std::find_if(all.begin(), all.end(),
                                        [&](const auto &f) { return f.first == name; });
        // A name that is not known keeps its braces, so a misspelt field shows up in the printed
        // help.
        out += field == all.end() ? text.substr(open, close - open + 1) : field->second;
        text.remove_prefix(close + 1);
    }
}

// Quotes the text as typed beside the number it was read as, since the two can differ: "10k" reads
// as 10.
std::string bad_entry_words(const core::BadEntry &bad, std::string_view text)
{
    std::string words(core::name_of(bad.entry));
    words += ": ";
    words += quoted(text);
    words += " reads as ";
    words += shortest(bad.value);
    words += "; an entry must lie from " + range_text(core::info(bad.entry).range);
    return words;
}

void report_bad_entry(const core::BadEntry &bad, std::string_view text)
{
    write_err(std::string(program) + ": " + bad_entry_words(bad, text) + '\n');
}

// With command "design" the last line is "Try 'kavrel-calc design --help' for more."; the main
// calculation passes "", which leaves out the space as well.
int usage_error(std::string_view message, std::string_view usage_lines, std::string_view command)
{
    std::string text(program);
    text += ": ";
    text += message;
    text += '\n';
    text += usage_lines;
    text += "Try '";
    text += program;
    if (!command.empty()) {
        text += ' ';
        text += command;
    }
    text += " --help' for more.\n";
    write_err(text);
    return Status::usage;
}

void print_version()
{
    write_out(std::string(program) + ' ' + kavrel::version + '\n');
}

// A parse error wins over --help, and --help over --version. The caller has to return at once when
// it gets the int, because the answer is already written.
std::variant<options::Arguments, int> start_command(std::span<char *const> args,
                                                    std::span<const options::OptionSpec> known,
                                                    const CommandText &text)
{
    auto parsed = options::parse_arguments(args, known);
    if (const auto *error = std::get_if<options::UsageError>(&parsed))
        return usage_error(error->message, text.usage, text.name);
    const options::Arguments &arguments = std::get<options::Arguments>(parsed);
    if (arguments.has("help")) {
        write_out(text.help);
        return Status::success;
    }
    if (arguments.has("version")) {
        print_version();
        return Status::success;
    }
    return std::move(std::get<options::Arguments>(parsed));
}

// Runs the plain start_command first, so --help is answered even beside a setting with a bad
// value. An exit status from there passes through untouched, and read_settings is not called then.
std::variant<options::Arguments, int> start_command(std::span<char *const> args,
                                                    std::span<const options::OptionSpec> known,
                                                    const CommandText &text,
                                                    const SettingsReader &read_settings)
{
    auto started = start_command(args, known, text);
    if (const auto *arguments = std::get_if<options::Arguments>(&started)) {
        if (!arguments->positional.empty())
            return usage_error("unexpected argument " + quoted(arguments->positional.front()),
                               text.usage, text.name);
        if (const auto message = read_settings(*arguments))
            return usage_error(*message, text.usage, text.name);
    }
    return started;
}

std::variant<core::DesignDocument, std::string> load_design_file(std::string_view path)
{
    // The size limit is handed to the read itself, so a file that is too large comes back as a
    // refusal, like any other fault of the file.
    auto file = core::read_input_file(std::string(path), core::design_file_max_bytes);
    if (const auto *refused = std::get_if<core::FileRefusal>(&file))
        return quoted(path) + ": " + refused->reason;
    const std::string &text = std::get<std::string>(file);
    auto read = core::read_design_file(text);
    if (auto *error = std::get_if<core::DocumentError>(&read))
        return quoted(path) + ": " + error->message;
    return std::get<core::DesignDocument>(std::move(read));
}

std::optional<std::string> read_format(const options::Arguments &arguments, Format &format)
{
    // Without --format the caller's format stays as it was, which is how a default gets through.
    const auto text = arguments.value("format");
    if (!text)
        return std::nullopt;
    if (*text == "table")
        format = Format::table;
    else if (*text == "csv")
        format = Format::csv;
    else if (*text == "json")
        format = Format::json;
    else
        return "--format is table, csv or json, not " + quoted(*text);
    return std::nullopt;
}

std::string handed_on_text(HandedOn kind, const core::DesignSettings &settings, const core::Design &design)
{
    // Whatever is not bom becomes the deck, so a further HandedOn kind needs a branch of its own
    // here.
    return kind == HandedOn::bom ? core::bom_csv(settings, design) : core::spice_deck(settings, design);
}

}  // namespace kavrel::cli
