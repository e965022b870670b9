#pragma once
// The switch steps a designer looks at, one row each, and the columns that show a row. The
// columns are one table: kavrel-calc's aligned table, CSV and JSON, and any other view, are
// all written from it, so a new figure is one more row of the table.

#include "circuit.h"
#include "worst_case.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::core {

struct StepLimits {
    double min_load_ma = 10;  // warn where the divider draws less
    double rating_w = 0.25;   // warn where a resistor burns more
};

struct StepRow {
    Switches switches;
    Results shown;      // Radj and Vout as the window shows them
    VoutRange range;    // the worst case over the spread
    Load load;          // nominal current and powers
    std::vector<std::string> warnings;
};

// Every one of the 16 switch states in the order of their bits (none, A, B, AB, C, ...), or
// only the cumulative ones: none, A, AB, ABC, ABCD.
std::vector<Switches> step_states(bool cumulative);

// One row per state, all on the resistors of one reading.
std::vector<StepRow> step_rows(const Divider &divider, std::span<const Switches> states,
                               const Spread &spread, const StepLimits &limits);

// What one cell holds: a text shown as it stands (the switch letters, the window's
// two-decimal results), a figure (nothing where it does not apply, such as the power in the
// resistor of an open switch) or a list of texts.
using Cell = std::variant<std::string, std::optional<double>, std::vector<std::string>>;

struct StepColumn {
    std::string_view name;           // the header and the JSON key
    Cell (*value)(const StepRow &);
    int decimals = 2;                // a figure's decimals where it is shown for people
    std::string_view blank = "";     // what people see where the cell is empty
};

// In the order shown; the warnings, a list of any length, come last.
std::span<const StepColumn> step_columns();

}  // namespace kavrel::core
