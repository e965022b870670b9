#include "resulttable.h"

#include "calc/core/fixed_text.h"
#include "calc/core/json.h"

#include <algorithm>

namespace kavrel::designer {

namespace {

Cell figure(double v, int decimals)
{
    return {core::fixed_text(v, decimals), core::shortest(v), true, false};
}

Cell text(std::string s)
{
    return {s, s, false, false};
}

Cell nothing()
{
    return {"", "", true, false};
}

std::string signed_percent(double error)
{
    std::string t = core::two_decimals(error);
    if (t == "-0.00")
        t = "0.00";
    return t[0] == '-' || t == "0.00" ? t : '+' + t;
}

// The power each designed value burns in the code where it burns most.
double most_power(const Analysis &a, std::size_t entry)
{
    double most = 0;
    for (const CodeRow &row : a.rows) {
        const core::Load &l = row.step.load;
        const double p = entry == 0   ? l.p_r1
                         : entry == 1 ? l.p_r2
                                      : l.p_extras[entry - 2].value_or(0);
        most = std::max(most, p);
    }
    return most;
}

void append_csv_field(std::string &out, const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += '"';
}

}  // namespace

ResultTable values_table(const Analysis &a)
{
    ResultTable t{{"Value", "Ideal (ohm)", "Chosen (ohm)", "Most power (W)"},
                  {"name", "ideal", "chosen", "p_max_w"},
                  {}};
    for (const core::DesignedValue &v : a.design.values) {
        const auto entry = static_cast<std::size_t>(v.entry);
        Cell power = figure(most_power(a, entry), 4);
        power.warning = most_power(a, entry) > a.settings.rating_w;
        t.rows.push_back({text(std::string(core::name_of(v.entry))),
                          figure(static_cast<double>(v.ideal), 2),
                          {v.text, core::shortest(v.chosen), true, false},
                          power});
    }
    return t;
}

ResultTable steps_table(const std::vector<CodeRow> &rows, const core::DesignSettings &settings)
{
    ResultTable t{{"Code", "Target (V)", "Vout (V)", "Error (%)", "Vout min (V)", "Vout typ (V)",
                   "Vout max (V)", "Divider (mA)"},
                  {"switches", "target", "vout", "error_pct", "vout_min", "vout_typ", "vout_max", "divider_ma"},
                  {}};
    const bool boards = settings.monte_carlo.has_value();
    const bool yield = boards && settings.monte_carlo->band_pct;
    const bool heat = settings.board && settings.board->vin;
    const bool tj = heat && settings.board->theta_ja;
    auto column = [&](bool wanted, const char *header, const char *key) {
        if (wanted) {
            t.headers.push_back(header);
            t.keys.push_back(key);
        }
    };
    column(boards, "Boards mean (V)", "mc_mean");
    column(boards, "Boards sd (V)", "mc_sd");
    column(boards, "Boards min (V)", "mc_min");
    column(boards, "Boards max (V)", "mc_max");
    column(yield, "Yield (%)", "mc_yield_pct");
    column(heat, "Regulator (W)", "p_reg_w");
    column(tj, "Tj (C)", "tj_c");
    column(heat, "Headroom (V)", "headroom_v");
    t.headers.push_back("Warnings");
    t.keys.push_back("warnings");

    for (const CodeRow &row : rows) {
        const core::StepRow &step = row.step;
        std::vector<Cell> cells;
        cells.push_back(text(code_name(step.switches)));
        cells.push_back(row.target ? Cell{core::plain(*row.target), core::shortest(*row.target), true, false}
                                   : nothing());
        cells.push_back(figure(step.shown.vout, 2));
        cells.push_back(row.error_pct
                            ? Cell{signed_percent(*row.error_pct), core::shortest(*row.error_pct), true, false}
                            : nothing());
        cells.push_back(figure(step.range.min, 2));
        cells.push_back(figure(step.range.typ, 2));
        cells.push_back(figure(step.range.max, 2));
        Cell divider = figure(step.load.divider_ma, 2);
        divider.warning = step.load.divider_ma < settings.min_load_ma;
        cells.push_back(divider);
        const auto &mc = row.boards;
        if (boards) {
            cells.push_back(mc ? figure(mc->mean, 3) : nothing());
            cells.push_back(mc ? figure(mc->sd, 4) : nothing());
            cells.push_back(mc ? figure(mc->min, 3) : nothing());
            cells.push_back(mc ? figure(mc->max, 3) : nothing());
        }
        if (yield)
            cells.push_back(mc && mc->yield_pct ? figure(*mc->yield_pct, 2) : nothing());
        if (heat) {
            Cell p_reg = figure(row.heat->p_reg_w, 3);
            p_reg.warning = row.heat->too_hot;
            cells.push_back(p_reg);
            if (tj) {
                Cell t_j = row.heat->tj_c ? figure(*row.heat->tj_c, 1) : nothing();
                t_j.warning = row.heat->too_hot;
                cells.push_back(t_j);
            }
            Cell headroom = figure(row.heat->headroom_v, 2);
            headroom.warning = row.heat->headroom_short;
            cells.push_back(headroom);
        }
        std::string words;
        for (const std::string &w : step.warnings)
            words += (words.empty() ? "" : "; ") + w;
        Cell warnings = text(words);
        warnings.warning = !words.empty();
        cells.push_back(warnings);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

ResultTable plot_table(const PlotData &data)
{
    ResultTable t{{"Code", "Lowest (V)", "Nominal (V)", "Highest (V)", "Target (V)", "Overlaps"},
                  {"switches", "band_min", "nominal", "band_max", "target", "overlaps"},
                  {}};
    for (const PlotCode &c : data.codes) {
        Cell overlaps = text(c.overlaps ? "yes" : "no");
        overlaps.warning = c.overlaps;
        t.rows.push_back({text(c.name), figure(c.band_min, 2), figure(c.nominal, 2), figure(c.band_max, 2),
                          c.target ? Cell{core::plain(*c.target), core::shortest(*c.target), true, false}
                                   : nothing(),
                          overlaps});
    }
    return t;
}

std::string tab_separated(const ResultTable &table, const std::vector<int> &rows)
{
    auto line = [](const std::vector<std::string> &cells) {
        std::string out;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            std::string cell = cells[k];
            for (char &c : cell) {
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';  // a tab or line break would start another cell or row
            }
            out += (k ? "\t" : "") + cell;
        }
        return out + '\n';
    };
    std::string out = line(table.headers);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (!rows.empty() && std::find(rows.begin(), rows.end(), static_cast<int>(r)) == rows.end())
            continue;
        std::vector<std::string> shown;
        for (const Cell &c : table.rows[r])
            shown.push_back(c.shown);
        out += line(shown);
    }
    return out;
}

std::string csv(const ResultTable &table)
{
    std::string out;
    for (std::size_t k = 0; k < table.keys.size(); ++k)
        out += (k ? "," : "") + table.keys[k];
    out += '\n';
    for (const auto &row : table.rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k)
                out += ',';
            append_csv_field(out, row[k].value);
        }
        out += '\n';
    }
    return out;
}

std::string json(const ResultTable &table)
{
    std::string out = "{\"rows\":[";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += r ? ",\n{" : "\n{";
        const auto &row = table.rows[r];
        for (std::size_t k = 0; k < row.size(); ++k) {
            const Cell &c = row[k];
            out += (k ? "," : "") + core::json::string(table.keys[k]) + ':';
            out += c.value.empty() && c.number ? "null" : c.number ? c.value : core::json::string(c.value);
        }
        out += '}';
    }
    return out + "\n]}\n";
}

}  // namespace kavrel::designer
