/*
 * Writes the single faults and the transitions as extra sections after the step rows. The two
 * public functions differ only in title, JSON name and column table; both pass through section(),
 * which picks the writer for the format. The writers are templates over the row type and learn
 * about a row only through its columns, so a column added in the engine appears in all three
 * formats without a change here.
 */
#include "steps_safety.h"

#include "cells.h"
#include "text.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <variant>

namespace kavrel::cli {

namespace {

// Texts aligned left, figures right, the last column (the warnings) as it stands.
template <typename Row>
std::string as_table(std::string_view title, const std::vector<Row> &rows,
                     std::span<const core::SectionColumn<Row>> columns)
{
    // The headings are the first line of the same list, so the widths below allow for them too.
    std::vector<std::vector<std::string>> all(1);
    for (const auto &column : columns)
        all.front().emplace_back(column.name);
    // One row holding a number type is enough to make a column right-aligned, even if that number
    // is absent. With no rows, each column stays left-aligned.
    std::vector<bool> figure(columns.size(), false);
    for (const auto &row : rows) {
        std::vector<std::string> line;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            line.push_back(cell_text(columns[k], row, true));
            figure[k] = figure[k] || std::holds_alternative<std::optional<double>>(columns[k].value(row));
        }
        all.push_back(std::move(line));
    }
    std::vector<std::size_t> width(columns.size(), 0);
    for (const auto &line : all)
        for (std::size_t k = 0; k < width.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    std::string out = "\n" + std::string(title) + "\n";
    for (const auto &line : all) {
        std::string text;
        // Stops before the last column, which is added unpadded below. The columns must not be
        // empty, because line.back() is read for each line.
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            text += k ? "  " : "";
            text += figure[k] ? right_aligned(line[k], width[k]) : left_aligned(line[k], width[k]);
        }
        if (!line.back().empty())
            text += "  " + line.back();
        // Without a warning, a padded cell can end the line; its trailing spaces are dropped.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + '\n';
    }
    return out;
}

// As the rows' CSV, the no-switch code named "none".
template <typename Row>
std::string as_csv(const std::vector<Row> &rows, std::span<const core::SectionColumn<Row>> columns)
{
    return "\n" + csv_table(columns, rows, [](const core::SectionColumn<Row> &column, const Row &row) {
        std::string text = cell_text(column, row, false);
        return text.empty() && column.name == "switches" ? std::string("none") : text;
    });
}

// Starts with a comma, so the object must already have a member before it. With no rows the array
// is still written, as an empty one. Column names go in unescaped and must need no escaping in
// JSON.
template <typename Row>
std::string as_json(std::string_view name, const std::vector<Row> &rows,
                    std::span<const core::SectionColumn<Row>> columns)
{
    std::string out = ",\"" + std::string(name) + "\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",\n" : "\n";
        for (std::size_t k = 0; k < columns.size(); ++k)
            out += (k ? ",\"" : "{\"") + std::string(columns[k].name) + "\":" +
                   json_value(columns[k].value(rows[r]));
        out += '}';
    }
    return out + "\n]";
}

template <typename Row>
std::string section(std::string_view title, std::string_view name, const std::vector<Row> &rows,
                    std::span<const core::SectionColumn<Row>> columns, Format format)
{
    switch (format) {
    case Format::table: return as_table(title, rows, columns);
    case Format::csv: return as_csv(rows, columns);
    case Format::json: return as_json(name, rows, columns);
    }
    // Reached only by a format not listed above, which gives an empty section.
    return {};
}

}  // namespace

std::string faults_section(const std::vector<core::FaultRow> &rows, Format format)
{
    return section("Single faults:", "faults", rows, core::fault_columns(), format);
}

std::string transitions_section(const std::vector<core::TransitionRow> &rows, Format format)
{
    return section("Transitions:", "transitions", rows, core::transition_columns(), format);
}

}  // namespace kavrel::cli
