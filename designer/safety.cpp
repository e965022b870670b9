/*
 * Turns an Analysis's single faults and switch transitions into ResultTables, using the columns
 * the core supplies. Both entry points pick one of two row sets by all_codes and pass it to
 * table_of, which fills headers and keys and then takes one cell per column from cell_of, in that
 * same order.
 */
#include "safety.h"

#include "calculation/fixed_text.h"

#include <span>
#include <string_view>
#include <variant>

namespace kavrel::designer {

namespace {

template <typename Row>
Cell cell_of(const core::SectionColumn<Row> &column, const Row &row)
{
    const core::Cell cell = column.value(row);
    if (const auto *shown = std::get_if<std::string>(&cell)) {
        // The blank stands in for empty switches in value as well as shown, so exports carry it
        // too.
        const std::string text = shown->empty() && column.name == "switches" ? std::string(column.blank) : *shown;
        return {text, text, false, false};
    }
    if (const auto *list = std::get_if<std::vector<std::string>>(&cell)) {
        std::string joined;
        for (const std::string &item : *list)
            joined += (joined.empty() ? "" : "; ") + item;
        // A non-empty list is itself a warning here, whichever column it belongs to.
        return {joined, joined, false, !joined.empty()};
    }
    if (const auto &v = std::get<std::optional<double>>(cell))
        return {core::fixed_text(*v, column.decimals), core::shortest(*v), true, false};
    return {std::string(column.blank), "", true, false};
}

// One row of cells per row, the figure the warning is about in the warning colour too.
template <typename Row>
ResultTable table_of(const std::vector<Row> &rows, std::span<const core::SectionColumn<Row>> columns,
                     std::string_view over_limit)
{
    ResultTable t;
    for (const auto &column : columns) {
        t.headers.emplace_back(column.heading);
        t.keys.emplace_back(column.name);
    }
    for (const Row &row : rows) {
        std::vector<Cell> cells;
        for (const auto &column : columns) {
            Cell cell = cell_of(column, row);
            // Any warning on the row colours the column named by over_limit: max_v for faults,
            // peak_v for transitions. The |= keeps a warning that cell_of has already set.
            cell.warning |= column.name == over_limit && !row.warnings.empty();
            cells.push_back(std::move(cell));
        }
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace

ResultTable faults_table(const Analysis &analysis, bool all_codes)
{
    return table_of(all_codes ? analysis.all_faults : analysis.faults, core::fault_columns(), "max_v");
}

ResultTable transitions_table(const Analysis &analysis, bool all_codes)
{
    return table_of(all_codes ? analysis.all_transitions : analysis.transitions, core::transition_columns(), "peak_v");
}

}  // namespace kavrel::designer
