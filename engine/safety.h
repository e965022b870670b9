#pragma once
// What the load can see beyond each step's own worst case, as rows and one table of columns
// each, so that kavrel-calc's table, CSV and JSON and the designer's views are all written
// from the same description: every single fault of every code shown, and the transitions
// between the codes.

#include "faults.h"
#include "steps.h"
#include "transitions.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::core {

struct FaultRow {
    Switches switches;  // the code
    FaultOutput output;
    std::vector<std::string> warnings;  // against the load's limit
};

struct TransitionRow {
    Transition transition;
    std::vector<std::string> warnings;  // against the load's limit
};

template <typename Row>
struct SectionColumn {
    std::string_view name;     // the header and the JSON key
    std::string_view heading;  // for people, with the unit: "Highest (V)"
    Cell (*value)(const Row &);
    int decimals = 2;             // a figure's decimals where it is shown for people
    std::string_view blank = "";  // what people see where the cell is empty
};

// code, fault, min_v, max_v, output (what the regulator does where it no longer holds its
// output, or holds it at the supply's highest), warnings.
std::span<const SectionColumn<FaultRow>> fault_columns();
// from, to, peak_v, dip_v, make_within ("yes" or "no"), warnings.
std::span<const SectionColumn<TransitionRow>> transition_columns();

// Every fault of every code, code by code in the order of states; warnings where limit_v is given.
std::vector<FaultRow> fault_rows(const Divider &divider, std::span<const Switches> states,
                                 const Spread &spread, const StepBoard &board,
                                 std::optional<double> limit_v);

// The transitions among states: each to the next and back where neighbours (the cumulative
// steps), every ordered pair otherwise.
std::vector<TransitionRow> transition_rows(const Divider &divider, std::span<const Switches> states,
                                           bool neighbours, const Spread &spread,
                                           const StepBoard &board, std::optional<double> limit_v);

}  // namespace kavrel::core
