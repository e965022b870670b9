#pragma once
// What the window shows of a design: the core's design of the settings, and for each switch
// code it looks at the core's step row (worst case, load, warnings) with the code's target.
// Plain data, made off the GUI thread and handed to the tables and the plot as it is.

#include "designfile/design_file.h"
#include "engine/safety.h"
#include "engine/steps.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavrel::designer {

struct CodeRow {
    core::StepRow step;               // on the board, with its boards where they are drawn
    std::optional<double> target;     // V, where the design aims this code at one
    std::optional<double> error_pct;  // against the target
};

struct Analysis {
    core::DesignSettings settings;
    core::Design design;
    core::StepBoard board;           // as the rows were made
    core::StepLimits limits;         // what the rows were warned against
    std::vector<CodeRow> rows;       // the targeted codes in the design's order, with boards
    std::vector<CodeRow> all_codes;  // all 16 in the order of their bits (none, A, B, AB, ...);
                                     // boards are drawn for the targeted ones only
    // What the load can see, each row's step with its code's faults: every single fault of
    // the targeted codes, and the transitions among them (each step to the next and back
    // where they are cumulative, every ordered pair otherwise), against the load's limit.
    std::optional<double> vout_limit_v;  // V
    std::vector<core::FaultRow> faults;
    std::vector<core::TransitionRow> transitions;
    // The same for all_codes, as kavrel-calc steps --from gives them for every code: the
    // transitions among the targeted codes where the design targets any codes, every
    // ordered pair of the board's codes otherwise.
    std::vector<core::FaultRow> all_faults;
    std::vector<core::TransitionRow> all_transitions;
};

struct Unmet {
    std::string reason;
};

inline constexpr unsigned histogram_bins = 24;
inline constexpr unsigned most_jobs = 8;  // threads the boards are drawn on

// The design of the settings, made afresh (entries: nothing) or from the chosen values of a
// file, with its boards drawn where the settings ask for them. control stops the boards
// (the result is then Unmet) and counts them.
// as_chosen: the entries stand as they are, even where the settings would search (a what-if).
std::variant<Analysis, Unmet> analyse(const core::DesignSettings &settings,
                                      const std::optional<std::array<std::string, core::entry_count>> &entries,
                                      const core::MonteCarloControl &control = {}, bool as_chosen = false);

// "none", "A", "AB", ...
std::string code_name(const core::Switches &switches);

}  // namespace kavrel::designer
