#pragma once
// One cell of the engine's column tables (the steps' rows and the sections after them) as
// kavrel-calc writes it: for people with fixed decimals and the column's blank, for scripts
// in the shortest form, and as a JSON value.

#include "designfile/csv.h"
#include "engine/steps.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::cli {

// A list's texts in one cell: "a; b".
std::string joined(const std::vector<std::string> &parts);

std::string cell_text(const core::Cell &cell, int decimals, std::string_view blank, bool for_people);

template <typename Column, typename Row>
std::string cell_text(const Column &column, const Row &row, bool for_people)
{
    return cell_text(column.value(row), column.decimals, column.blank, for_people);
}

// Rows as CSV: a line of the columns' names, then one a row of cell(column, row) for each column.
template <typename Column, typename Row, typename Cell>
std::string csv_table(std::span<const Column> columns, const std::vector<Row> &rows, Cell cell)
{
    std::string out;
    for (std::size_t k = 0; k < columns.size(); ++k)
        out += (k ? "," : "") + std::string(columns[k].name);
    out += '\n';
    for (const auto &row : rows) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k)
                out += ',';
            core::append_csv_field(out, cell(columns[k], row));
        }
        out += '\n';
    }
    return out;
}

// A text as a JSON string, a list as an array of them, a figure as a number or null.
std::string json_value(const core::Cell &cell);

}  // namespace kavrel::cli
