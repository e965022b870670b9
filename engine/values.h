#pragma once
// The resistor values a design may use: a standard series, or a stock list of the values on
// hand. Each value keeps the text that goes into an entry, and the double that text reads as
// in the window, so a design is judged on exactly what the window will compute.

#include "eseries.h"

#include <cstddef>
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
    not_a_value,    // a line that is not a value as people write one (value_text.h)
    outside_range,  // a value outside 1..100000 ohm
    empty,          // no value at all
};

struct BadStockLine {
    StockFault fault;
    int line;            // from 1; 0 for an empty list
    std::string text;    // the line as given, without its comment
    double value;        // what it reads as, for outside_range; 0 otherwise
};

// A stock list longer than this is refused before it is read: a shelf holds a few hundred
// values, and /dev/zero must not fill memory.
inline constexpr std::size_t stock_file_max_bytes = 1 << 20;

// One value a line, as people write it (value_text.h: 4700, 4k7, 4.7k, 2R2); blank lines
// and "#" comments (to the end of the line) are skipped, and a value given twice counts once.
// A UTF-8 byte-order mark at the very start is skipped.
//
//   "4.7\n10k  # two on the shelf\n\n"    -> 4.7, 10000
//   "220 ohm"                             -> 220
//   "10x"                                 -> bad line 1 (not a value)
//   "1M"                                  -> bad line 1 (outside the range)
//   "# nothing"                           -> empty
std::variant<Values, BadStockLine> read_stock(std::string_view contents);

// A stock list as it was given, read once: the texts as written, which a design file writes
// back as they were, and the values they read as (sorted, each once) or why they do not.
class StockList {
public:
    explicit StockList(std::vector<std::string> texts);  // read as the lines of a stock file
    explicit StockList(Values values);                    // read already: the texts are theirs

    const std::vector<std::string> &texts() const noexcept { return texts_; }
    const Values *values() const noexcept { return std::get_if<Values>(&read_); }
    const BadStockLine *fault() const noexcept { return std::get_if<BadStockLine>(&read_); }

    friend bool operator==(const StockList &a, const StockList &b) { return a.texts_ == b.texts_; }

private:
    std::vector<std::string> texts_;
    std::variant<Values, BadStockLine> read_;
};

// The value of values nearest to ohm on a logarithmic scale (at or below the geometric mean
// of two neighbours: the lower), or nothing when values is empty or ohm is not a positive number.
std::optional<Value> nearest_value(double ohm, const Values &values);

}  // namespace kavrel::core
