#pragma once
// The switch steps a designer looks at, one row each, and the columns that show a row. The
// columns are one table: kavrel-calc's aligned table, CSV and JSON, and any other view, are
// all written from it, so a new figure is one more row of the table.

#include "board.h"
#include "calculation/circuit.h"
#include "faults.h"
#include "monte_carlo.h"
#include "thermal.h"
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
    // V the load tolerates: warn where a step's worst case, or any of its single faults
    // where they are asked for, gives more.
    std::optional<double> vout_limit_v;
};

// What the real board adds to the rows, each part where it is asked for.
struct StepBoard {
    std::optional<MonteCarloRequest> monte_carlo;  // boards to draw (its switch_ron is ignored)
    std::optional<Supply> supply;                  // the regulator's input, load and limits
    std::optional<double> switch_ron;              // ohm, in series with every closed switch
    extended tempco = 0;                           // per kelvin, as in Parasitics
    extended temp_min = nominal_temperature;       // C
    extended temp_max = nominal_temperature;       // C
    bool faults = false;                           // each code's single faults
    // The switches whose extra is on the board, bit 0 for SA; the others stay open, so they
    // can neither stick closed nor be a code's.
    unsigned fitted = (1U << switch_count) - 1;

    Parasitics parasitics() const noexcept { return {switch_ron.value_or(0), tempco, temp_min, temp_max}; }
};

struct StepRow {
    Switches switches;
    Results shown;      // Radj and Vout as the window shows them
    VoutRange range;    // the worst case over the spread (and the board's on-resistance and drift)
    Load load;          // nominal current and powers (with the on-resistance)
    std::optional<SwitchReport> switch_figures;  // with an on-resistance
    std::optional<Heat> heat;                    // with a supply
    std::optional<CodeSummary> monte_carlo;      // with boards to draw
    std::optional<CodeFaults> faults;            // with faults asked for
    // The other rows whose worst case meets this one's, by their switch letters ("none" for
    // no switch closed), in the rows' order.
    std::vector<std::string> overlaps;
    std::vector<std::string> warnings;
};

// Every one of the 16 switch states in the order of their bits (none, A, B, AB, C, ...), or
// only the cumulative ones: none, A, AB, ABC, ABCD.
std::vector<Switches> step_states(bool cumulative);

// One row per state, all on the resistors of one reading; the Monte Carlo boards are drawn
// once for all the rows. A cancelled draw leaves every row without its monte_carlo.
std::vector<StepRow> step_rows(const Divider &divider, std::span<const Switches> states,
                               const Spread &spread, const StepLimits &limits,
                               const StepBoard &board = {}, const MonteCarloControl &control = {});

// What one cell holds: a text shown as it stands (the switch letters, the window's
// two-decimal results), a figure (nothing where it does not apply, such as the power in the
// resistor of an open switch) or a list of texts.
using Cell = std::variant<std::string, std::optional<double>, std::vector<std::string>>;

// What a column is shown for: every row always, or only where the board asks for it.
// band_targets: a yield band and boards for a design's targets.
enum class ShownWith { always, switch_ron, supply, theta_ja, monte_carlo, band, band_targets, faults };

struct StepColumn {
    std::string_view name;           // kavrel-calc's header and the JSON key
    std::string_view heading;        // for people: "Vout min"
    std::string_view unit;           // of its figures, or empty: "V"
    Cell (*value)(const StepRow &);
    int decimals = 2;                // a figure's decimals where it is shown for people
    std::string_view blank = "";     // what people see where the cell is empty
    ShownWith shown_with = ShownWith::always;
    // Whether the row's cell shows what one of its warnings is about; nullptr for a column
    // no warning is about.
    bool (*warns)(const StepRow &, const StepLimits &) = nullptr;

    std::string heading_with_unit() const;  // "Vout min (V)", or the heading alone
};

// Every column in the order shown; the warnings, a list of any length, come last.
std::span<const StepColumn> step_columns();

// The columns shown for this board, in the same order.
std::vector<StepColumn> step_columns(const StepBoard &board);

}  // namespace kavrel::core
