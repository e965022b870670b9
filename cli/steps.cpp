// kavrel-calc steps: every switch step a designer looks at, with the output's worst case,
// the divider's current and the power in each resistor.

#include "commands.h"
#include "text.h"

#include "calc/core/fixed_text.h"
#include "calc/core/evaluate.h"
#include "calc/core/steps.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

constexpr std::string_view usage_lines =
    "Usage: kavrel-calc steps [--r1 TEXT] ... [--rd TEXT] [--cumulative] [--tolerance PCT]\n"
    "                         [--vref MIN:TYP:MAX] [--iadj TYP:MAX] [--min-load MA]\n"
    "                         [--rating W] [--format table|csv|json]\n";

// {NAME} fields are filled in from the circuit's description and the steps' columns.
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
    "  --tolerance PCT       tolerance of every resistor in percent (default 0)\n"
    "  --vref MIN:TYP:MAX    reference voltage spread in V (default 1.25:1.25:1.25)\n"
    "  --iadj TYP:MAX        adjust-pin current in microamperes (default 0:0); it flows\n"
    "                        through the lower leg and adds Iadj * Radj to the output\n"
    "  --min-load MA         warn where the divider, Vref / R1, draws less (default {min_load})\n"
    "  --rating W            warn where a resistor burns more (default {rating})\n"
    "  --format FORMAT       table (aligned text, the default), csv or json\n"
    "  -h, --help            print this help\n"
    "  -v, --version         print the version\n"
    "\n"
    "The worst case is taken at the ends of every spread, where the output is known to\n"
    "be lowest and highest, not by sampling: vout_min with R1 at the top of its\n"
    "tolerance, the lower leg at the bottom, Vref MIN and Iadj TYP; vout_max the other\n"
    "way round with Vref MAX and Iadj MAX; vout_typ with the nominal resistors, Vref TYP\n"
    "and Iadj TYP. The divider current and the powers are for the nominal resistors\n"
    "with Vref TYP and Iadj TYP.\n"
    "\n"
    "{columns}\n"
    "\n"
    "Exit status: 0 success; 1 a bad entry, named on standard error, or output that\n"
    "could not be written (\"kavrel-calc: write error: REASON\"); 2 a usage error.\n";

// "Columns: switches radj ...", filled to lines of at most 80 characters.
std::string column_lines()
{
    std::vector<std::string> words{"Columns:"};
    for (const auto &column : core::step_columns())
        words.emplace_back(column.name);
    for (const auto word : {"(p_ra_w..p_rd_w", "empty", "where", "open)."})
        words.emplace_back(word);
    constexpr std::size_t width = 80;
    std::string out;
    std::size_t line = 0;  // the length of the last line so far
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
    const core::StepLimits defaults;
    return filled(help_template, {{"min_load", plain(defaults.min_load_ma)},
                                  {"rating", plain(defaults.rating_w)},
                                  {"columns", column_lines()}});
}

struct Settings {
    core::Spread spread;
    core::StepLimits limits;
    bool cumulative = false;
    Format format = Format::table;
};

std::vector<OptionSpec> option_specs()
{
    std::vector<OptionSpec> known(entry_options.begin(), entry_options.end());
    for (const auto name : switch_options)
        known.push_back({name, false});
    for (const auto name : {"tolerance", "vref", "iadj", "min-load", "rating", "format"})
        known.push_back({name, true});
    known.push_back({"cumulative", false});
    known.push_back({"help", false, 'h'});
    known.push_back({"version", false, 'v'});
    return known;
}

// The settings from the options, or the usage error's message.
std::optional<std::string> read_settings(const Arguments &arguments, Settings &s)
{
    s.cumulative = arguments.has("cumulative");
    if (const auto text = arguments.value("tolerance")) {
        const auto pct = parse_number(*text);
        if (!pct || *pct < 0 || *pct >= 100)
            return "--tolerance needs a percentage from 0 to below 100, not " + quoted(*text);
        s.spread.tolerance = static_cast<core::extended>(*pct) / 100;
    }
    if (const auto text = arguments.value("vref")) {
        const auto v = parse_numbers(*text, ':');
        if (!v || v->size() != 3 || !((*v)[0] > 0 && (*v)[0] <= (*v)[1] && (*v)[1] <= (*v)[2]))
            return "--vref needs MIN:TYP:MAX in volts with 0 < MIN <= TYP <= MAX, not " +
                   quoted(*text);
        s.spread.vref_min = (*v)[0];
        s.spread.vref_typ = (*v)[1];
        s.spread.vref_max = (*v)[2];
    }
    if (const auto text = arguments.value("iadj")) {
        const auto v = parse_numbers(*text, ':');
        if (!v || v->size() != 2 || !((*v)[0] >= 0 && (*v)[0] <= (*v)[1]))
            return "--iadj needs TYP:MAX in microamperes with 0 <= TYP <= MAX, not " +
                   quoted(*text);
        s.spread.iadj_typ = static_cast<core::extended>((*v)[0]) / 1000000;
        s.spread.iadj_max = static_cast<core::extended>((*v)[1]) / 1000000;
    }
    if (const auto text = arguments.value("min-load")) {
        const auto ma = parse_number(*text);
        if (!ma || *ma < 0)
            return "--min-load needs a current in mA of 0 or more, not " + quoted(*text);
        s.limits.min_load_ma = *ma;
    }
    if (const auto text = arguments.value("rating")) {
        const auto w = parse_number(*text);
        if (!w || *w <= 0)
            return "--rating needs a power in W above 0, not " + quoted(*text);
        s.limits.rating_w = *w;
    }
    return read_format(arguments, s.format);
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const auto &part : parts)
        out += (out.empty() ? "" : "; ") + part;
    return out;
}

// A cell for people (fixed decimals, the column's blank where it is empty) or for scripts
// (the shortest form, nothing where it is empty).
std::string cell_text(const core::StepColumn &column, const core::StepRow &row, bool for_people)
{
    const core::Cell cell = column.value(row);
    std::string text;
    if (const auto *shown = std::get_if<std::string>(&cell))
        text = *shown;
    else if (const auto *list = std::get_if<std::vector<std::string>>(&cell))
        text = joined(*list);
    else if (const auto &figure = std::get<std::optional<double>>(cell))
        text = for_people ? core::fixed_text(*figure, column.decimals) : shortest(*figure);
    return for_people && text.empty() ? std::string(column.blank) : text;
}

std::string json_value(const core::Cell &cell)
{
    if (const auto *shown = std::get_if<std::string>(&cell))
        return json_string(*shown);
    if (const auto *list = std::get_if<std::vector<std::string>>(&cell)) {
        std::string out = "[";
        for (std::size_t k = 0; k < list->size(); ++k)
            out += (k ? "," : "") + json_string((*list)[k]);
        return out + ']';
    }
    const auto &figure = std::get<std::optional<double>>(cell);
    return figure ? json_number(*figure) : "null";
}

// The first column aligned left, the last (the warnings) as it stands, the others right.
std::string as_table(const std::vector<core::StepRow> &rows)
{
    const auto columns = core::step_columns();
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
        for (std::size_t k = 1; k + 1 < line.size(); ++k)
            text += "  " + right_aligned(line[k], width[k]);
        if (!line.back().empty())
            text += "  " + line.back();
        out += text + '\n';
    }
    return out;
}

std::string as_csv(const std::vector<core::StepRow> &rows)
{
    const auto columns = core::step_columns();
    std::string out;
    for (std::size_t k = 0; k < columns.size(); ++k)
        out += (k ? "," : "") + std::string(columns[k].name);
    out += '\n';
    for (const auto &row : rows) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k)
                out += ',';
            append_csv_field(out, cell_text(columns[k], row, false));
        }
        out += '\n';
    }
    return out;
}

std::string as_json(const std::vector<core::StepRow> &rows)
{
    const auto columns = core::step_columns();
    std::string out = "{\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",\n" : "\n";
        for (std::size_t k = 0; k < columns.size(); ++k)
            out += (k ? ",\"" : "{\"") + std::string(columns[k].name) + "\":" +
                   json_value(columns[k].value(rows[r]));
        out += '}';
    }
    return out + "\n]}\n";
}

}  // namespace

int run_steps(std::span<char *const> args)
{
    Settings s;
    static const std::string help = help_text();
    auto started = start_command(args, option_specs(), {"steps", help, usage_lines},
                                 [&](const Arguments &given) { return read_settings(given, s); });
    if (const int *status = std::get_if<int>(&started))
        return *status;
    const Arguments &arguments = std::get<Arguments>(started);

    core::Inputs inputs;
    inputs.texts = entry_texts(arguments);
    inputs.switches = core::switches_of(0b1111);  // every step below uses every entry
    const auto read = core::read(inputs);
    if (const auto *bad = std::get_if<core::BadEntry>(&read)) {
        report_bad_entry(*bad, inputs.texts[static_cast<std::size_t>(bad->entry)]);
        return Status::failure;
    }

    const auto all = core::step_rows(std::get<core::Divider>(read), core::step_states(s.cumulative),
                                     s.spread, s.limits);
    switch (s.format) {
    case Format::table: write_out(as_table(all)); break;
    case Format::csv: write_out(as_csv(all)); break;
    case Format::json: write_out(as_json(all)); break;
    }
    return Status::success;
}

}  // namespace kavrel::cli
