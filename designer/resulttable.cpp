/*
 * Builds the steps and plot tables as cells and writes a table out as tab-separated text, CSV or
 * JSON. Each cell holds a rounded text for reading and a full figure for scripts: tab_separated
 * takes the first, csv and json the second. Headers, keys and the cells of a row are matched
 * purely by position, so a column added to one has to be added to the others at the same place.
 */
#include "resulttable.h"

#include "calculation/fixed_text.h"
#include "designfile/csv.h"
#include "designfile/json.h"
#include "engine/value_text.h"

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

// A missing figure, not an empty text: number stays true with an empty value, which json writes as
// null and csv as an empty field.
Cell nothing()
{
    return {"", "", true, false};
}

}  // namespace

Cell step_cell(const core::StepColumn &column, const core::StepRow &row)
{
    const core::Cell cell = column.value(row);
    // Text in a column with a unit counts as a number, so json writes it unquoted and the view
    // aligns it right.
    if (const auto *shown = std::get_if<std::string>(&cell))
        return {*shown, *shown, !column.unit.empty(), false};  // a figure's text, or the switches
    if (const auto *list = std::get_if<std::vector<std::string>>(&cell)) {
        std::string joined;
        for (const std::string &item : *list)
            joined += (joined.empty() ? "" : "; ") + item;
        return {joined, joined, false, false};
    }
    // This tests whether a figure is present, not whether it is zero: 0.0 is still shown as a
    // figure, and only an absent one gets the column's blank.
    if (const auto &v = std::get<std::optional<double>>(cell))
        return figure(*v, column.decimals);
    return {std::string(column.blank), "", true, false};
}

ResultTable steps_table(const std::vector<CodeRow> &rows, const Analysis &analysis)
{
    ResultTable t{{"Code", "Target (V)", "Error (%)"}, {"switches", "target", "error_pct"}, {}};
    std::vector<core::StepColumn> columns;
    for (const core::StepColumn &c : core::step_columns(analysis.board)) {
        if (c.name != "switches")  // the code comes first, as above
            columns.push_back(c);
    }
    // The yield the target asks for is the one a board is built to: it comes first.
    auto at = [&](std::string_view key) {
        return std::find_if(columns.begin(), columns.end(), [&](const core::StepColumn &c) { return c.name == key; });
    };
    // Moves the target yield to just before the other yield and shifts those between along by one:
    // A, mc_yield_pct, B, mc_yield_target_pct becomes A, mc_yield_target_pct, mc_yield_pct, B.
    // Nothing moves if either is absent or the order is already right.
    if (const auto to_target = at("mc_yield_target_pct"), around = at("mc_yield_pct");
        to_target != columns.end() && around != columns.end() && around < to_target)
        std::rotate(around, to_target, to_target + 1);
    for (const core::StepColumn &c : columns) {
        t.headers.push_back(c.heading_with_unit());
        t.keys.emplace_back(c.name);
    }
    for (const CodeRow &row : rows) {
        std::vector<Cell> cells;
        cells.push_back(text(code_name(row.step.switches)));
        cells.push_back(row.target ? Cell{core::plain(*row.target), core::shortest(*row.target), true, false}
                                   : nothing());
        cells.push_back(row.error_pct
                            ? Cell{core::signed_two_decimals(*row.error_pct), core::shortest(*row.error_pct), true, false}
                            : nothing());
        for (const core::StepColumn &c : columns) {
            Cell cell = step_cell(c, row.step);
            // warns may be unset for a column, so it is tested before it is called.
            cell.warning = c.warns && c.warns(row.step, analysis.limits);
            cells.push_back(std::move(cell));
        }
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

// The numbers in rows index table.rows, not a sorted view. Output follows the table's order
// whatever order they are given in: {7, 2} writes row 2, then row 7. Repeats add nothing, and a
// number outside the table matches nothing.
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
    // Keys are joined as they are, without the quoting that values get, so a key must not contain
    // a comma, quote or line break.
    for (std::size_t k = 0; k < table.keys.size(); ++k)
        out += (k ? "," : "") + table.keys[k];
    out += '\n';
    for (const auto &row : table.rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k)
                out += ',';
            core::append_csv_field(out, row[k].value);
        }
        out += '\n';
    }
    return out;
}

std::string json(const ResultTable &table)
{
    std::string out = "{\"rows\":[";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // The separator goes before each row but the first, so no comma trails the last one; a
        // table without rows gives an empty array.
        out += r ? ",\n{" : "\n{";
        const auto &row = table.rows[r];
        for (std::size_t k = 0; k < row.size(); ++k) {
            const Cell &c = row[k];
            out += (k ? "," : "") + core::json::string(table.keys[k]) + ':';
            // Numbers go out verbatim, so value has to be a valid JSON numeral already; an empty
            // text becomes "" rather than null.
            out += c.value.empty() && c.number ? "null" : c.number ? c.value : core::json::string(c.value);
        }
        out += '}';
    }
    return out + "\n]}\n";
}

}  // namespace kavrel::designer
