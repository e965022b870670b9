// kavrel-calc steps: every switch step a designer looks at, with the output's worst case,
// the divider's current and the power in each resistor.

#include "commands.h"
#include "text.h"

#include "calc/core/fixed_text.h"
#include "calc/core/evaluate.h"
#include "calc/core/worst_case.h"

#include <string>
#include <variant>
#include <vector>

namespace kavrel::cli {

namespace {

constexpr std::string_view usage_lines =
    "Usage: kavrel-calc steps [--r1 TEXT] ... [--rd TEXT] [--cumulative] [--tolerance PCT]\n"
    "                         [--vref MIN:TYP:MAX] [--iadj TYP:MAX] [--min-load MA]\n"
    "                         [--rating W] [--format table|csv|json]\n";

constexpr std::string_view help_text =
    "Usage: kavrel-calc steps [ENTRIES] [OPTION]...\n"
    "\n"
    "One row per switch step: the switches closed, Radj and Vout as the window shows\n"
    "them, the output's worst case, the current the divider draws and the power in\n"
    "each resistor, with warnings.\n"
    "\n"
    "Entries, read as the window reads them (the switch options of the plain call are\n"
    "accepted and make no difference here):\n"
    "  --r1 TEXT, --r2 TEXT  upper and lower resistor (defaults 220 and 2200)\n"
    "  --ra TEXT, --rb TEXT, --rc TEXT, --rd TEXT\n"
    "                        the switched resistors (default 10000 each)\n"
    "\n"
    "Options:\n"
    "  --cumulative          only the steps none, A, AB, ABC, ABCD (default: all 16)\n"
    "  --tolerance PCT       tolerance of every resistor in percent (default 0)\n"
    "  --vref MIN:TYP:MAX    reference voltage spread in V (default 1.25:1.25:1.25)\n"
    "  --iadj TYP:MAX        adjust-pin current in microamperes (default 0:0); it flows\n"
    "                        through the lower leg and adds Iadj * Radj to the output\n"
    "  --min-load MA         warn where the divider, Vref / R1, draws less (default 10)\n"
    "  --rating W            warn where a resistor burns more (default 0.25)\n"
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
    "Columns: switches radj vout vout_min vout_typ vout_max divider_ma p_r1_w p_leg_w\n"
    "p_r2_w p_ra_w p_rb_w p_rc_w p_rd_w warnings (p_ra_w..p_rd_w empty where open).\n"
    "\n"
    "Exit status: 0 success; 1 a bad entry, named on standard error; 2 a usage error.\n";

constexpr std::array<std::string_view, 15> columns{
    "switches", "radj",   "vout",   "vout_min", "vout_typ", "vout_max", "divider_ma", "p_r1_w",
    "p_leg_w",  "p_r2_w", "p_ra_w", "p_rb_w",   "p_rc_w",   "p_rd_w",   "warnings"};

struct Settings {
    core::Spread spread;
    double min_load_ma = 10;
    double rating_w = 0.25;
    bool cumulative = false;
    Format format = Format::table;
};

struct Row {
    unsigned mask;
    std::string radj;  // the window's texts
    std::string vout;
    core::VoutRange range;
    core::Load load;
    std::vector<std::string> warnings;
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
        s.min_load_ma = *ma;
    }
    if (const auto text = arguments.value("rating")) {
        const auto w = parse_number(*text);
        if (!w || *w <= 0)
            return "--rating needs a power in W above 0, not " + quoted(*text);
        s.rating_w = *w;
    }
    return read_format(arguments, s.format);
}

std::vector<std::string> warnings(const core::Load &load, const Settings &s)
{
    std::vector<std::string> out;
    if (load.divider_ma < s.min_load_ma)
        out.push_back("divider " + core::two_decimals(load.divider_ma) + " mA below the " +
                      plain(s.min_load_ma) + " mA minimum load");
    auto check = [&](std::string_view name, double watts) {
        if (watts > s.rating_w)
            out.push_back(std::string(name) + ' ' + core::fixed_text(watts, 3) + " W above the " +
                          plain(s.rating_w) + " W rating");
    };
    check("R1", load.p_r1);
    check("R2", load.p_r2);
    for (std::size_t k = 0; k < core::switch_count; ++k) {
        if (load.p_extras[k])
            check(core::name_of(core::extra_of(k)), *load.p_extras[k]);
    }
    return out;
}

std::vector<Row> rows(const core::Divider &divider, const Settings &s)
{
    static constexpr std::array<unsigned, 5> cumulative{0b0000, 0b0001, 0b0011, 0b0111, 0b1111};
    std::vector<unsigned> masks;
    if (s.cumulative)
        masks.assign(cumulative.begin(), cumulative.end());
    else
        for (unsigned mask = 0; mask < 16; ++mask)
            masks.push_back(mask);

    std::vector<Row> out;
    for (const unsigned mask : masks) {
        const core::Divider step = divider.with(core::switches_of(mask));
        const core::Results results = core::results(step);
        Row row{mask, core::two_decimals(results.radj), core::two_decimals(results.vout),
                core::worst_case(step, s.spread), core::load(step, s.spread), {}};
        row.warnings = warnings(row.load, s);
        out.push_back(std::move(row));
    }
    return out;
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string out;
    for (const auto &part : parts)
        out += (out.empty() ? "" : "; ") + part;
    return out;
}

// The cells of one row; numbers for people (fixed decimals) or for scripts (shortest).
std::array<std::string, 15> cells(const Row &row, bool for_people)
{
    auto number = [&](double value, int decimals) {
        return for_people ? core::fixed_text(value, decimals) : shortest(value);
    };
    std::array<std::string, 15> c;
    const std::string letters = switch_letters(row.mask);
    c[0] = for_people && letters.empty() ? "none" : letters;
    c[1] = row.radj;
    c[2] = row.vout;
    c[3] = number(row.range.min, 2);
    c[4] = number(row.range.typ, 2);
    c[5] = number(row.range.max, 2);
    c[6] = number(row.load.divider_ma, 2);
    c[7] = number(row.load.p_r1, 4);
    c[8] = number(row.load.p_leg, 4);
    c[9] = number(row.load.p_r2, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto &p = row.load.p_extras[k];
        c[10 + k] = p ? number(*p, 4) : (for_people ? "-" : "");
    }
    c[14] = joined(row.warnings);
    return c;
}

std::string as_table(const std::vector<Row> &rows)
{
    std::vector<std::array<std::string, 15>> all;
    std::array<std::string, 15> header;
    for (std::size_t k = 0; k < columns.size(); ++k)
        header[k] = columns[k];
    all.push_back(header);
    for (const Row &row : rows)
        all.push_back(cells(row, true));
    std::array<std::size_t, 15> width{};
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

std::string as_csv(const std::vector<Row> &rows)
{
    std::string out;
    for (std::size_t k = 0; k < columns.size(); ++k)
        out += (k ? "," : "") + std::string(columns[k]);
    out += '\n';
    for (const Row &row : rows) {
        const auto c = cells(row, false);
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k)
                out += ',';
            append_csv_field(out, c[k]);
        }
        out += '\n';
    }
    return out;
}

std::string as_json(const std::vector<Row> &rows)
{
    std::string out = "{\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        out += r ? ",\n" : "\n";
        out += "{\"switches\":" + json_string(switch_letters(row.mask));
        out += ",\"radj\":" + json_string(row.radj);
        out += ",\"vout\":" + json_string(row.vout);
        out += ",\"vout_min\":" + json_number(row.range.min);
        out += ",\"vout_typ\":" + json_number(row.range.typ);
        out += ",\"vout_max\":" + json_number(row.range.max);
        out += ",\"divider_ma\":" + json_number(row.load.divider_ma);
        out += ",\"p_r1_w\":" + json_number(row.load.p_r1);
        out += ",\"p_leg_w\":" + json_number(row.load.p_leg);
        out += ",\"p_r2_w\":" + json_number(row.load.p_r2);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto &p = row.load.p_extras[k];
            out += ",\"" + std::string(columns[10 + k]) + "\":" + (p ? json_number(*p) : "null");
        }
        out += ",\"warnings\":[";
        for (std::size_t w = 0; w < row.warnings.size(); ++w)
            out += (w ? "," : "") + json_string(row.warnings[w]);
        out += "]}";
    }
    return out + "\n]}\n";
}

}  // namespace

int run_steps(std::span<char *const> args)
{
    Settings s;
    auto started = start_command(args, option_specs(), {"steps", help_text, usage_lines},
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

    const auto all = rows(std::get<core::Divider>(read), s);
    switch (s.format) {
    case Format::table: write_out(as_table(all)); break;
    case Format::csv: write_out(as_csv(all)); break;
    case Format::json: write_out(as_json(all)); break;
    }
    return Status::success;
}

}  // namespace kavrel::cli
