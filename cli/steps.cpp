// kavrel-calc steps: every switch step a designer looks at, with the output's worst case,
// the divider's current and the power in each resistor.

#include "cells.h"
#include "commands.h"
#include "setting_options.h"
#include "steps_board.h"
#include "steps_safety.h"
#include "text.h"

#include "calculation/fixed_text.h"
#include "calculation/evaluate.h"
#include "engine/steps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

constexpr std::string_view usage_lines =
    "Usage: kavrel-calc steps [--r1 TEXT] ... [--rd TEXT] [--cumulative] [--tolerance PCT]\n"
    "                         [--vref MIN:TYP:MAX] [--iadj TYP:MAX] [--min-load MA]\n"
    "                         [--rating W] [--format table|csv|json]\n"
    "                         [--monte-carlo N [--seed S] [--distribution normal|uniform]\n"
    "                          [--band PCT] [--jobs N]]\n"
    "                         [--vin MIN:MAX [--load MA] [--dropout V] [--theta-ja C_PER_W]\n"
    "                          [--ta C] [--tj-max C] [--vdiff-max V]]\n"
    "                         [--switch-ron OHM] [--tempco PPM --temp MIN:MAX] [--from FILE]\n"
    "                         [--vout-limit V] [--faults] [--transitions]\n";

// {NAME} fields are filled in from the circuit's description and the steps' columns.
// The help names the switches' states and their number in words.
static_assert(core::switch_count == 4 && core::switch_states == 16, "the help below needs its switches again");
// The fields {tolerance}, {default tolerance} and their like come from setting_fields(), named by
// the setting's option, while {columns} and {board} are added in help_text(). An option renamed in
// the settings table needs its fields renamed here too.
constexpr std::string_view help_template =
    "Usage: kavrel-calc steps [ENTRIES] [OPTION]...\n"
    "\n"
    "One row per switch step: the switches closed, Radj and Vout as the window shows\n"
    "them, the output's worst case, the current the divider draws and the power in\n"
    "each resistor, with warnings.\n"
    "\n"
    "Entries, read as the window reads them (the switch options of the plain call are\n"
    "accepted and make no difference here):\n"
    "  --r1 TEXT, --r2 TEXT  upper and lower resistor (defaults {R1} and {R2})\n"
    "  --ra TEXT, --rb TEXT, --rc TEXT, --rd TEXT\n"
    "                        the switched resistors (default {RA} each)\n"
    "\n"
    "Options:\n"
    "  --cumulative          only the steps none, A, AB, ABC, ABCD (default: all 16)\n"
    "  --tolerance PCT       tolerance of every resistor in percent,\n"
    "                        {tolerance} (default {default tolerance})\n"
    "  --vref MIN:TYP:MAX    reference voltage spread, each {vref}\n"
    "                        (default {default vref})\n"
    "  --iadj TYP:MAX        adjust-pin current in microamperes, each\n"
    "                        {iadj} (default {default iadj}); it flows through the lower\n"
    "                        leg and adds Iadj * Radj to the output\n"
    "  --min-load MA         warn where the divider, Vref / R1, draws less;\n"
    "                        {min-load} (default {default min-load})\n"
    "  --rating W            warn where a resistor burns more; {rating}\n"
    "                        (default {default rating})\n"
    "  --vout-limit V        the most the load tolerates, {vout-limit};\n"
    "                        warn where a step's vout_max, or with the options below\n"
    "                        a single fault or a transition, gives more (default:\n"
    "                        no limit)\n"
    "  --faults              add each step's highest and lowest output with any one\n"
    "                        part failed (fault_max_v, fault_min_v, fault_max_cause),\n"
    "                        and after the steps every single fault with its range\n"
    "  --transitions         add after the steps the output while the switches change\n"
    "                        from one step to another (peak_v, dip_v, make_within)\n"
    "  --format FORMAT       table (aligned text, the default), csv or json; with --from,\n"
    "                        bom or spice: the file's design handed on as by design\n"
    "  --from FILE           the chosen values, spreads, minimum load, rating, board\n"
    "                        and boards of a design file; each entry or option given\n"
    "                        as well replaces that one setting and keeps the rest of\n"
    "                        the file (its supply makes --load valid, --monte-carlo N\n"
    "                        keeps its seed, distribution and band, --jobs draws its\n"
    "                        boards); the codes of a switch whose extra the design\n"
    "                        does not fit are left out\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "{board}"
    "\n"
    "The worst case is taken at the ends of every spread, where the output is known to\n"
    "be lowest and highest, not by sampling: vout_min with R1 at the top of its\n"
    "tolerance and drift, the lower leg at the bottom, Vref MIN and Iadj TYP;\n"
    "vout_max the other way round with Vref MAX and Iadj MAX; vout_typ with the\n"
    "nominal resistors at 25 C, Vref TYP and Iadj TYP. The divider current, the\n"
    "powers, the switch figures and the heat are for the nominal resistors with\n"
    "Vref TYP and Iadj TYP.\n"
    "\n"
    "{columns}\n"
    "\n"
    "The single faults of a step: R1 open or shorted, R2 open or shorted, each closed\n"
    "switch's resistor open or shorted and the switch stuck open, each open switch\n"
    "stuck closed. While the regulator can hold Vout - Vadj = Vref it does; where a\n"
    "fault takes away what it holds against (R1 shorted, or R2 open with no switch\n"
    "closed) the output goes to its highest, Vin MAX - dropout (--vin, --dropout;\n"
    "without --vin the row says \"highest the supply allows\"). A shorted lower leg\n"
    "gives Vref (a shorted extra leaves its switch's on-resistance in the leg), an\n"
    "open R1 Vref + Iadj * leg, and no output rises above Vin - dropout (Vin MIN at\n"
    "the lowest corner, Vin MAX at the highest). Each range is the worst case of\n"
    "every spread, as in the other columns. Columns: switches fault min_v max_v\n"
    "output warnings.\n"
    "\n"
    "The transitions: every ordered pair of the steps shown (of a design's targeted\n"
    "codes for a --from file with targets), or with --cumulative each step to the\n"
    "next and back. The switches never change at the same instant:\n"
    "opening first passes through the switches both steps share, so peak_v is their\n"
    "vout_max; closing first passes through every switch of both, so dip_v is their\n"
    "vout_min, and it never rises above the higher end. make_within says whether\n"
    "closing first stays within both ends' worst case. Columns: from to peak_v dip_v\n"
    "make_within warnings. In CSV each section follows the steps after an empty line\n"
    "with its own header; in JSON they are \"faults\" and \"transitions\" beside\n"
    "\"rows\".\n"
    "\n"
    "Exit status: 0 success; 1 a bad entry or a design file that cannot be read or holds no\n"
    "chosen values, named on standard error, or output that could not be written\n"
    "(\"kavrel-calc: write error: REASON\"); 2 a usage error.\n";

// "Columns: switches radj ...", filled to lines of at most 80 characters.
std::string column_lines()
{
    // Only columns shown whatever the options are get listed, so a column added to the table with
    // ShownWith::always enters the help by itself. The closing remark goes into the same list of
    // words, so that names and prose are wrapped together.
    std::vector<std::string> words{"Columns:"};
    for (const auto &column : core::step_columns()) {
        if (column.shown_with == core::ShownWith::always)
            words.emplace_back(column.name);
    }
    for (const auto word : {"(p_ra_w..p_rd_w", "empty", "where", "open;", "overlaps:", "the",
                            "rows", "whose", "worst", "case", "meets", "the", "row's,", "none",
                            "for", "no", "switch", "closed),", "and", "the", "columns", "of",
                            "the", "options", "above."})
        words.emplace_back(word);
    constexpr std::size_t width = 80;
    std::string out;
    std::size_t line = 0;  // the length of the last line so far
    // A word stays on the line if the blank and the word still fit: at a length of 74, a word of 5
    // gives 74 + 1 + 5 = 80 and stays, while a word of 6 starts a new line. Testing line > 0 keeps
    // a blank or a line break from coming before the very first word, and a word longer than the
    // width simply gets a line to itself.
    for (const auto &word : words) {
        if (line > 0 && line + 1 + word.size() > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
    }
    return out;
}

std::string help_text()
{
    Fields fields = setting_fields();
    fields.emplace_back("columns", column_lines());
    fields.emplace_back("board", board_help());
    return filled(help_template, fields);
}

// What read_settings() gathers for run_steps(), which looks at the optional members to choose its
// way: file_fault ends the command with a failure, handed_on prints the file's design in place of
// the rows, and with neither set the remaining members shape the table of steps.
struct Settings {
    core::Spread spread;
    core::StepLimits limits;
    core::StepBoard board;
    bool cumulative = false;
    bool transitions = false;
    Format format = Format::table;
    std::optional<std::array<std::string, core::entry_count>> file_entries;  // from --from
    std::optional<HandedOn> handed_on;  // --format bom or spice, for a design file
    std::optional<core::DesignSettings> file_settings;  // its settings, options applied
    // Starts as every switch, so that without a file no step is left out; read_settings() clears
    // it and builds it up again from the file's targets.
    core::SwitchCode file_fitted = core::all_switches;  // the switches whose extras a --from design fits
    std::optional<std::string> file_fault;  // the line on standard error for a --from file
    // A --from design's targets for any codes, the no-switch one with them: the transitions
    // are those among them.
    std::vector<core::SwitchCode> file_targets;
};

std::vector<options::OptionSpec> option_specs()
{
    std::vector<options::OptionSpec> known(options::entry_options.begin(), options::entry_options.end());
    // Declared without a value so that they are accepted, but run_steps() never asks for them: it
    // closes all switches itself when it reads the entries.
    for (const auto name : options::switch_options)
        known.push_back({name, false});
    const auto settings = setting_option_specs(SettingsOf::steps);
    known.insert(known.end(), settings.begin(), settings.end());
    // The second member says whether the option takes a value, the third gives its one-letter
    // form.
    for (const auto name : {"jobs", "format", "from"})
        known.push_back({name, true});
    known.push_back({"cumulative", false});
    known.push_back({"faults", false});
    known.push_back({"transitions", false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

// The settings from the options, or the usage error's message.
std::optional<std::string> read_settings(const options::Arguments &arguments, Settings &s)
{
    // The figures each option starts from: a design file's, or the defaults.
    core::DesignSettings base;
    // The step limits' own defaults for these two figures go into base first, so that they hold
    // where neither a file nor an option says otherwise. A file then replaces base as a whole,
    // these two included.
    base.min_load_ma = s.limits.min_load_ma;
    base.rating_w = s.limits.rating_w;
    if (const auto from = arguments.value("from")) {
        auto loaded = load_design_file(*from);
        // A file that cannot be used is not a usage error. Its message is kept in file_fault and
        // no message is returned, so that run_steps() can end with Status::failure instead of the
        // status of a usage error. The options after this point are then not looked at.
        if (auto *fault = std::get_if<std::string>(&loaded)) {
            s.file_fault = std::move(*fault);
            return std::nullopt;
        }
        const auto &doc = std::get<core::DesignDocument>(loaded);
        if (!doc.entries) {
            s.file_fault = quoted(*from) + ": holds no chosen values yet; design it first";
            return std::nullopt;
        }
        s.file_entries = doc.entries;
        // Starts from no switch and gathers the bits of each target's code: codes 0001 and 0011
        // give 0011, which leaves the other two switches out. The codes are kept in file_targets
        // only where the settings list targets of their own; otherwise that list stays empty,
        // which later means no restriction on the transitions.
        s.file_fitted = 0;
        for (const core::Target &t : core::all_targets(core::design_request(doc.settings))) {
            s.file_fitted |= t.code;
            if (!doc.settings.targets.empty())
                s.file_targets.push_back(t.code);
        }
        base = doc.settings;
    }
    s.cumulative = arguments.has("cumulative");
    // Must come after base has taken the file's settings: an option given then replaces the file's
    // value, and one that needs another, such as --load, finds it in the file.
    if (auto message = read_setting_options(arguments, SettingsOf::steps, base))
        return message;
    // From here on base holds the defaults or the file with the options on top. The limits, the
    // spread and the board are all taken from it now; copied any earlier, they would miss what the
    // options changed.
    s.limits.min_load_ma = base.min_load_ma;
    s.limits.rating_w = base.rating_w;
    s.spread = core::design_spread(base);
    if (auto message = read_board(arguments, base, s.board))
        return message;
    // Only a design file has targets to count the boards against.
    if (!arguments.has("from") && s.board.monte_carlo)
        s.board.monte_carlo->targets.clear();
    s.limits.vout_limit_v = base.vout_limit_v;
    s.board.faults = arguments.has("faults");
    s.transitions = arguments.has("transitions");
    // An absent --format compares unequal to both names, since an empty optional equals no text.
    // The two design formats return here, before read_format() is asked, and so s.format keeps its
    // default for them.
    if (const auto text = arguments.value("format"); text == "bom" || text == "spice") {
        if (!arguments.has("from"))
            return "--format " + std::string(*text) + " needs --from FILE, a design";
        s.handed_on = *text == "bom" ? HandedOn::bom : HandedOn::spice;
        s.file_settings = base;
        return std::nullopt;
    }
    return read_format(arguments, s.format);
}

// The first column aligned left, the last (the warnings) as it stands, the others right.
std::string as_table(const std::vector<core::StepRow> &rows, std::span<const core::StepColumn> columns)
{
    // All cells are made into text before any line is put together, because a column's width is
    // known only when its longest cell is. The header counts as a line like the others: a column
    // named vout_max with cells of 5 and 6 characters is 8 wide.
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> header;
    for (const auto &column : columns)
        header.emplace_back(column.name);
    all.push_back(header);
    for (const auto &row : rows) {
        std::vector<std::string> line;
        for (const auto &column : columns)
            line.push_back(cell_text(column, row, true));
        all.push_back(std::move(line));
    }
    std::vector<std::size_t> width(columns.size(), 0);
    for (const auto &line : all)
        for (std::size_t k = 0; k < width.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    std::string out;
    for (const auto &line : all) {
        std::string text = left_aligned(line[0], width[0]);
        // Stops before the last column, which is added without padding and only where it has text,
        // so a row with no warnings ends without trailing blanks. The first and the last cell are
        // handled outside the loop, which counts on there being at least two columns.
        for (std::size_t k = 1; k + 1 < line.size(); ++k)
            text += "  " + right_aligned(line[k], width[k]);
        if (!line.back().empty())
            text += "  " + line.back();
        out += text + '\n';
    }
    return out;
}

// What the overlaps call the row with no switch closed.
constexpr std::string_view no_switch_name = "none";

// A CSV cell cannot hold an empty name in a list, so the no-switch row is named "none" in
// its switches cell, as the overlaps name it.
std::string csv_cell(const core::StepColumn &column, const core::StepRow &row)
{
    // Only the switches column gets the name; an empty cell elsewhere, such as the power of a
    // resistor whose switch is open, has to stay empty.
    const std::string text = cell_text(column, row, false);
    return text.empty() && column.name == "switches" ? std::string(no_switch_name) : text;
}

// A JSON list holds the empty name: the overlaps name the no-switch row by its switches, "",
// so that a script finds the row they mean.
std::string json_cell(const core::StepColumn &column, const core::StepRow &row)
{
    // The names are changed in this local cell, so the row itself keeps "none" for other uses. For
    // a cell that holds no list get_if gives null, and the value goes on to json_value() as it is.
    core::Cell cell = column.value(row);
    if (auto *list = std::get_if<std::vector<std::string>>(&cell); list && column.name == "overlaps") {
        for (auto &name : *list) {
            if (name == no_switch_name)
                name.clear();
        }
    }
    return json_value(cell);
}

std::string as_csv(const std::vector<core::StepRow> &rows, std::span<const core::StepColumn> columns)
{
    return csv_table(columns, rows, csv_cell);
}

// sections: more members of the document's object after "rows", each ",\"name\":[...]".
std::string as_json(const std::vector<core::StepRow> &rows, std::span<const core::StepColumn> columns,
                    std::string_view sections)
{
    // Separators are written before an item, not after it, so the first one needs no special end:
    // the first column opens the object with a brace and the later ones begin with a comma. With
    // no rows the result is still valid JSON, an empty list, and empty sections add nothing
    // between the list and the closing brace.
    std::string out = "{\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",\n" : "\n";
        for (std::size_t k = 0; k < columns.size(); ++k)
            out += (k ? ",\"" : "{\"") + std::string(columns[k].name) + "\":" +
                   json_cell(columns[k], rows[r]);
        out += '}';
    }
    return out + "\n]" + std::string(sections) + "}\n";
}

// The first figure that is infinite or not a number, as "column for switches"; nothing where
// every one is a number. Such a figure would show as inf or nan, or in JSON as null, which
// means a switch that is open.
std::optional<std::string> not_finite(const std::vector<core::StepRow> &rows)
{
    for (const auto &row : rows) {
        // Goes through the whole table of columns, not the selection made for the board's options,
        // so a figure can stop the command even where its column would not be displayed.
        for (const auto &column : core::step_columns()) {
            const core::Cell cell = column.value(row);
            const auto *figure = std::get_if<std::optional<double>>(&cell);
            // Three questions in turn: whether the cell is of the kind that holds a figure,
            // whether it has one, and whether that one is finite. An empty figure passes, as it
            // stands for an open switch and not for a sum that went wrong. The message reads like
            // "vout_max for AB", or "vout_max for none" for the row without switches.
            if (figure && *figure && !std::isfinite(**figure)) {
                const std::string letters = core::switch_letters(row.switches);
                return std::string(column.name) + " for " + (letters.empty() ? "none" : letters);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Works through its ways out in a fixed order: what start_command() settles, a fault of the file,
// a design handed on, a bad entry, a figure beyond any number, and last the rows. The rows and
// sections are complete as text before they are written, so a failure found on the way leaves no
// half-printed table.
int run_steps(std::span<char *const> args)
{
    Settings s;
    // Static, so the text is put together once, on the first call, and outlives any view of it
    // that is handed on.
    static const std::string help = help_text();
    // The callback fills s while start_command() runs, which is why it captures by reference. An
    // int in the result is an exit status and means the command is already over; s is used only
    // when the parsed arguments came back instead.
    auto started = start_command(args, option_specs(), {"steps", help, usage_lines},
                                 [&](const options::Arguments &given) { return read_settings(given, s); });
    if (const int *status = std::get_if<int>(&started))
        return *status;
    const options::Arguments &arguments = std::get<options::Arguments>(started);

    if (s.file_fault) {
        write_err(std::string(program) + ": " + *s.file_fault + '\n');
        return Status::failure;
    }
    // The optionals can be read unchecked here: handed_on is set only with --from, after the file
    // has filled file_entries, and file_settings is set right beside it.
    if (s.handed_on) {
        // The design as its file holds it, each entry given here in its place.
        auto entries = *s.file_entries;
        // The file's entries and entry_options share one order, so index k means the same resistor
        // in both. The loop at the inputs below relies on this as well.
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (const auto text = arguments.value(options::entry_options[k].name))
                entries[k] = std::string(*text);
        }
        // The design is worked out again from the merged settings and entries, so options given
        // beside --from go into it. Any outcome other than a design writes just the message, and
        // nothing goes to standard output.
        const auto outcome = core::design_with(core::design_request(*s.file_settings), entries);
        if (const auto *design = std::get_if<core::Design>(&outcome)) {
            write_out(handed_on_text(*s.handed_on, *s.file_settings, *design));
            return Status::success;
        }
        write_err(std::string(program) + ": the design file's values make no design of its targets\n");
        return Status::failure;
    }
    core::Inputs inputs;
    inputs.texts = options::entry_texts(arguments);
    // The file's text is taken only where the option is absent, so the command line wins: --from
    // with --r1 keeps the given upper resistor and takes the others from the file. Testing
    // file_entries in the loop's condition skips the loop altogether when there is no file.
    for (std::size_t k = 0; s.file_entries && k < inputs.texts.size(); ++k) {
        if (!arguments.value(options::entry_options[k].name))
            inputs.texts[k] = (*s.file_entries)[k];
    }
    inputs.switches = core::switches_of(core::all_switches);  // every step below uses every entry
    const auto read = core::read(inputs);
    // The entry's number serves as the index into the texts, so the report gets the very text that
    // was refused, whether it came from the command line or from the file.
    if (const auto *bad = std::get_if<core::BadEntry>(&read)) {
        report_bad_entry(*bad, inputs.texts[static_cast<std::size_t>(bad->entry)]);
        return Status::failure;
    }

    // A design's switch without its extra stays open: its codes are not the board's, unless
    // the extra is given here.
    core::SwitchCode fitted = s.file_fitted;
    // An entry that belongs to no switch has no owner and adds nothing. An extra given as an
    // option brings its switch back: if that switch's bit is 0100, a fitted code of 0011 becomes
    // 0111. Without a file all bits are set already and this changes nothing.
    for (std::size_t k = 0; k < options::entry_options.size(); ++k) {
        if (core::entries[k].owner && arguments.value(options::entry_options[k].name))
            fitted |= core::switch_bit(*core::entries[k].owner);
    }
    std::vector<core::Switches> states;
    // A state stays if it closes no switch outside fitted. With fitted at 0011, code 0010 has no
    // bit in common with 1100 and stays, while 0110 shares 0100 and is dropped, so 4 of the 16
    // states are left. Code 0 passes whatever is fitted.
    for (const core::Switches &state : core::step_states(s.cumulative)) {
        if ((core::code_of(state) & ~fitted) == 0)
            states.push_back(state);
    }
    // Has to be set before the calls below, since the rows, the faults and the transitions are all
    // worked out from this board.
    s.board.fitted = fitted;
    const core::Divider &divider = std::get<core::Divider>(read);
    const auto all = core::step_rows(divider, states, s.spread, s.limits, s.board);
    const auto columns = core::step_columns(s.board);
    // One such figure holds back the whole output and not just its row, so the check stands before
    // the first write.
    if (const auto figure = not_finite(all)) {
        write_err(std::string(program) + ": steps: " + *figure +
                  " comes out beyond any number; nothing is shown\n");
        return Status::failure;
    }
    // Faults come before transitions, each already written in the chosen format. With neither
    // option the text stays empty and the output is the rows alone.
    std::string sections;
    if (s.board.faults)
        sections += faults_section(core::fault_rows(divider, states, s.spread, s.board, s.limits.vout_limit_v), s.format);
    if (s.transitions) {
        std::vector<core::Switches> between;
        // An empty target list lets each state through; otherwise only the states the file targets
        // take part, in the order of states and not of the targets. Three of them give 3 * 2 = 6
        // ordered pairs when --cumulative is not given.
        for (const core::Switches &state : states) {
            const auto &targets = s.file_targets;
            if (targets.empty() || std::find(targets.begin(), targets.end(), core::code_of(state)) != targets.end())
                between.push_back(state);
        }
        sections += transitions_section(core::transition_rows(divider, between, s.cumulative, s.spread, s.board,
                                                              s.limits.vout_limit_v),
                                        s.format);
    }
    // Table and CSV take the sections after the rows, but in JSON they are members of the same
    // object, so as_json() has to place them before its closing brace. The result of write_out()
    // is not looked at, because kavrel_calc() passes the status through finish_output(), which
    // turns a failed write into a failure.
    switch (s.format) {
    case Format::table: write_out(as_table(all, columns) + sections); break;
    case Format::csv: write_out(as_csv(all, columns) + sections); break;
    case Format::json: write_out(as_json(all, columns, sections)); break;
    }
    return Status::success;
}

}  // namespace kavrel::cli
