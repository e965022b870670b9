// kavrel-calc batch: one calculation per CSV line from standard input, streamed, with the
// same results as the plain call, byte for byte.

#include "commands.h"
#include "csv_reader.h"
#include "text.h"

#include "calculation/fixed_text.h"

#include <new>
#include <string>
#include <unistd.h>
#include <variant>

namespace kavrel::cli {

namespace {

// The first line of help_template repeats this text, so a change to the usage belongs in both.
constexpr std::string_view usage_lines = "Usage: kavrel-calc batch < INPUT.csv > OUTPUT.csv\n";

// {NAME} fields are filled in from the circuit's description.
constexpr std::string_view help_template =
    "Usage: kavrel-calc batch < INPUT.csv > OUTPUT.csv\n"
    "\n"
    "One calculation per line of standard input, in the columns\n"
    "  {input}\n"
    "with the six texts exactly as typed into the window (in double quotes, with quotes\n"
    "doubled, where a text holds a comma, a quote or a line break) and switches the\n"
    "letters of the closed switches in upper case, such as AC, or nothing. A first line\n"
    "with these column names is optional, and empty lines are skipped. One line out per\n"
    "line in, in order, after a header:\n"
    "  {input},radj,vout,error\n"
    "the seven fields as read, then the window's Radj and Vout and an empty error; for a\n"
    "bad entry, two empty fields and its name (R1..RD, the first bad one); for a malformed\n"
    "line (not seven fields, a letter other than A, B, C, D, lower case too, or one given\n"
    "twice, a stray quote), two empty fields and \"malformed\", with the line number on standard error.\n"
    "The run goes on after every failed line; memory does not grow with the input.\n"
    "A UTF-8 byte-order mark at the very start of the input, as spreadsheets save one,\n"
    "is skipped.\n"
    "\n"
    "Options:\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "Exit status: 0 every line calculated; 1 some line failed, or standard input could\n"
    "not be read (\"kavrel-calc: read error: standard input: REASON\") or standard output\n"
    "not written (\"kavrel-calc: write error: REASON\"), which ends the run at once;\n"
    "2 a usage error.\n";

// The entries' texts under their option names, then the switches.
constexpr auto input_columns = [] {
    // This one table fixes the column order for the header written, the header recognised, the
    // field count expected and the fields copied out. The switches must stay last, because
    // malformed() reads them from the final column.
    std::array<std::string_view, core::entry_count + 1> out{};
    for (std::size_t k = 0; k < core::entry_count; ++k)
        out[k] = options::entry_options[k].name;
    out.back() = "switches";
    return out;
}();

// "r1,r2,ra,rb,rc,rd,switches"
std::string input_header()
{
    std::string out;
    // The comma goes before each name but the first, which is the one added while out is still
    // empty.
    for (const auto name : input_columns)
        out += (out.empty() ? "" : ",") + std::string(name);
    return out;
}
constexpr std::size_t flush_size = 1 << 16;

// The match is exact, case included: a first line ending in "Switches" is taken for a row and
// comes out malformed. No usable row can be mistaken for a header, since "switches" is not a valid
// set of switch letters.
bool is_header(const CsvRecord &record)
{
    if (record.count != input_columns.size() || record.problem != CsvRecord::Problem::none)
        return false;
    for (std::size_t k = 0; k < input_columns.size(); ++k) {
        if (record.field(k) != input_columns[k])
            return false;
    }
    return true;
}

// The switches from their letters, or nothing for a letter other than A..D or one twice.
std::optional<core::Switches> switches_from(std::string_view letters)
{
    // Starts with every switch open, so an empty text is valid and closes none.
    core::Switches on{};
    for (const char c : letters) {
        // "AC" sets indexes 0 and 2. A lower-case 'a' gives 32 and is refused by the range test,
        // while the second A of "AA" is refused because its switch is already on.
        const int k = c - 'A';  // upper case only, as the help gives them
        if (k < 0 || k >= static_cast<int>(on.size()) || on[static_cast<std::size_t>(k)])
            return std::nullopt;
        on[static_cast<std::size_t>(k)] = true;
    }
    return on;
}

// Why a record cannot be calculated, or nothing.
std::optional<std::string> malformed(const CsvRecord &record, core::Switches &switches)
{
    switch (record.problem) {
    case CsvRecord::Problem::unclosed_quote: return "a quoted field is never closed";
    case CsvRecord::Problem::stray_quote: return "a quote inside a field that is not quoted";
    case CsvRecord::Problem::none: break;
    }
    // Must come before the switches are read, as it guarantees that the last column exists.
    if (record.count != input_columns.size())
        return std::to_string(record.count) + " fields, expected " +
               std::to_string(input_columns.size()) + " (" + input_header() + ")";
    const std::string_view letters = record.field(input_columns.size() - 1);
    const auto on = switches_from(letters);
    if (!on)
        return "switches " + quoted(letters) +
               ": only the letters A, B, C and D, each at most once";
    // Written only once the whole record has passed; on every other path the caller's switches
    // keep their value.
    switches = *on;
    return std::nullopt;
}

// One row of output for record; false where the row failed. On a terminal a malformed row
// is shown before its message on standard error, so that both streams keep their order.
bool write_row(BufferedOutput &out, const CsvRecord &record, bool interactive)
{
    // Runs over the expected columns, not the fields present, so each output row has the same ten
    // columns. A record of 1,2,3 is padded to 1,2,3,,,, and fields past the seventh are dropped.
    for (std::size_t k = 0; k < input_columns.size(); ++k) {
        if (k)
            out += ',';
        if (k < record.count)
            append_csv_field(out, record.field(k));
    }
    core::Inputs inputs;
    // The check also parses the switches straight into inputs, so only the entry texts are left to
    // fill in below.
    if (const auto why = malformed(record, inputs.switches)) {
        out += ",,,malformed\n";
        if (interactive)
            out.flush();
        write_err(std::string(program) + ": batch: line " + std::to_string(record.line) +
                  ": malformed: " + *why + '\n');
        return false;
    }
    // The texts are matched to fields by position, which relies on the entries leading
    // input_columns in the same order. The check above has made sure that all seven fields are
    // there.
    for (std::size_t k = 0; k < inputs.texts.size(); ++k)
        inputs.texts[k] = record.field(k);
    const auto outcome = core::evaluate(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&outcome)) {
        // The first comma ends the switches column and the other two leave radj and vout empty, so
        // the name lands under error.
        out += ",,,";
        out += core::name_of(bad->entry);
        out += '\n';
        return false;
    }
    const auto &results = std::get<core::Results>(outcome);
    out += ',';
    out += core::two_decimals(results.radj);
    out += ',';
    out += core::two_decimals(results.vout);
    // The comma before the line break is the empty error column of a row that succeeded.
    out += ",\n";
    return true;
}

}  // namespace

int run_batch(std::span<char *const> args)
{
    static constexpr std::array<options::OptionSpec, 2> known{{{"help", false, 'h'}, {"version", false, 'v'}}};
    // The column list comes from input_header(), so the help names the same columns that the
    // reader expects.
    static const std::string help_text = filled(help_template, {{"input", input_header()}});
    auto started = start_command(args, known, {"batch", help_text, usage_lines});
    // An int here is a final exit status, so the command ends without touching standard input.
    if (const int *status = std::get_if<int>(&started))
        return *status;
    const options::Arguments &arguments = std::get<options::Arguments>(started);
    if (!arguments.positional.empty())
        return usage_error("batch reads standard input and takes no argument " +
                               quoted(arguments.positional.front()),
                           usage_lines, "batch");

    const bool interactive = isatty(STDOUT_FILENO) == 1;
    BufferedOutput out(flush_size);
    // Added before any input is read, so an empty input still yields the header line.
    out += input_header() + ",radj,vout,error\n";
    CsvReader reader(STDIN_FILENO, input_columns.size());
    CsvRecord record;
    bool any_failed = false;
    try {
        // An empty line skips ahead before first is cleared, so a header is still recognised after
        // leading blank lines. next() returning false ends the loop on a read error too, which is
        // why reader.error() is checked afterwards.
        for (bool first = true; reader.next(record);) {
            // An empty line is no row, as in every CSV reader: most files end with one.
            if (record.blank)
                continue;
            const bool header = first && is_header(record);
            first = false;
            if (header)
                continue;
            // A failed row only sets the flag: the loop carries on, and the exit status reports
            // the failure at the end.
            if (!write_row(out, record, interactive))
                any_failed = true;
            if (interactive)
                out.flush();
            // A row that cannot be written ends the run: reading on would only lose more.
            if (standard_output_failed())
                return Status::failure;
        }
    } catch (const std::bad_alloc &) {
        // Flushed before the message, so rows already finished are not left in the buffer when the
        // run stops here.
        out.flush();
        write_err(std::string(program) + ": batch: line " + std::to_string(record.line) +
                  ": out of memory\n");
        return Status::failure;
    }
    out.flush();
    // A read error decides the status even if every row so far succeeded, because the output then
    // covers only part of the input.
    if (reader.error() != 0) {
        write_err(std::string(program) + ": read error: standard input: " +
                  reason(reader.error()) + '\n');
        return Status::failure;
    }
    return any_failed ? Status::failure : Status::success;
}

}  // namespace kavrel::cli
