#pragma once
// One cell of the engine's column tables (the steps' rows and the sections after them) as
// kavrel-calc writes it: for people with fixed decimals and the column's blank, for scripts
// in the shortest form, and as a JSON value.

#include "engine/steps.h"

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

// A text as a JSON string, a list as an array of them, a figure as a number or null.
std::string json_value(const core::Cell &cell);

}  // namespace kavrel::cli
