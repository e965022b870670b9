#pragma once
// The resistor values a design may use: a standard series, or a stock list of the values on
// hand. Each value keeps the text that goes into an entry, and the double that text reads as
// in the window, so a design is judged on exactly what the window will compute.

#include "eseries.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::core {

struct Value {
    double ohm;        // what text reads as
    std::string text;  // the shortest plain decimal: "4.7", "2200", "100000"
};

// In increasing order, no two alike, every one within 1..100000 ohm.
using Values = std::vector<Value>;

// Built once per series.
const Values &series_values(Series series);

enum class StockFault {
    outside_range,  // reads as a value outside 1..100000 ohm (a text without a number reads as 0)
    empty,          // no value at all
};

struct BadStockLine {
    StockFault fault;
    int line;            // from 1; 0 for an empty list
    std::string text;    // the line as given, without its comment
    double value;        // what it reads as
};

// One value a line, read as an entry reads it; blank lines and "#" comments (to the end of
// the line) are skipped, and a value given twice counts once. A UTF-8 byte-order mark at the
// very start is skipped.
//
//   "4.7\n10000  # two on the shelf\n\n"  -> 4.7, 10000
//   "220 ohm"                             -> 220 (the reader stops at the first letter)
//   "abc"                                 -> bad line 1 (reads as 0)
//   "# nothing"                           -> empty
std::variant<Values, BadStockLine> read_stock(std::string_view contents);

// The value of values nearest to ohm on a logarithmic scale (at or below the geometric mean
// of two neighbours: the lower), or nothing when values is empty or ohm is not a positive number.
std::optional<Value> nearest_value(double ohm, const Values &values);

}  // namespace kavrel::core
