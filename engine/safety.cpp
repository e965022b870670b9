/*
 * Turns the fault and transition calculations into rows, and describes in two constant tables how
 * a row's fields become cells. A caller builds the rows with fault_rows or transition_rows, then
 * reads each one through the matching column table. The load's limit is applied while the rows are
 * built, so the warnings cells only repeat what a row already stores. The returned column spans
 * view static tables and stay valid for the whole run.
 */
#include "safety.h"

#include <array>

namespace kavrel::core {

namespace {

// Puts the word into the cell itself, so it reaches every output; the fault table leaves its cell
// empty and shows "none" only to people, as the column's blank.
std::string letters_or_none(const Switches &closed)
{
    const std::string letters = switch_letters(closed);
    return letters.empty() ? "none" : letters;
}

// What the regulator does where the figures alone do not say it.
std::string output_note(const FaultOutput &f)
{
    // Tested first, so the held flags count only for a fault that still regulates.
    if (!f.regulates)
        return "highest the supply allows";
    // One end held alone says which, so that a figure below the supply's highest is not
    // read as held.
    if (f.held_low && f.held_high)
        return "held at the highest the supply allows";
    if (f.held_low)
        return "lowest held at Vin MIN - dropout";
    return f.held_high ? "highest held at Vin MAX - dropout" : "";
}

// The array size must follow the entries: one too large would compile and leave a last column with
// a null value function.
constexpr std::array<SectionColumn<FaultRow>, 6> faults_table{{
    {"switches", "Code", [](const FaultRow &r) -> Cell { return switch_letters(r.switches); }, 0, "none"},
    {"fault", "Fault", [](const FaultRow &r) -> Cell { return fault_name(r.output.fault); }},
    {"min_v", "Lowest (V)", [](const FaultRow &r) -> Cell { return r.output.min; }, 2, "-"},
    {"max_v", "Highest (V)", [](const FaultRow &r) -> Cell { return r.output.max; }, 2, "-"},
    {"output", "Regulator", [](const FaultRow &r) -> Cell { return output_note(r.output); }},
    {"warnings", "Warnings", [](const FaultRow &r) -> Cell { return r.warnings; }},
}};

constexpr std::array<SectionColumn<TransitionRow>, 6> transitions_table{{
    {"from", "From", [](const TransitionRow &r) -> Cell { return letters_or_none(r.transition.from); }},
    {"to", "To", [](const TransitionRow &r) -> Cell { return letters_or_none(r.transition.to); }},
    {"peak_v", "Peak, break first (V)", [](const TransitionRow &r) -> Cell { return std::optional<double>(r.transition.peak_v); }},
    {"dip_v", "Dip, make first (V)", [](const TransitionRow &r) -> Cell { return std::optional<double>(r.transition.dip_v); }},
    {"make_within", "Make first within ends", [](const TransitionRow &r) -> Cell { return std::string(r.transition.make_within ? "yes" : "no"); }},
    {"warnings", "Warnings", [](const TransitionRow &r) -> Cell { return r.warnings; }},
}};

}  // namespace

std::span<const SectionColumn<FaultRow>> fault_columns() { return faults_table; }
std::span<const SectionColumn<TransitionRow>> transition_columns() { return transitions_table; }

std::vector<FaultRow> fault_rows(const Divider &divider, std::span<const Switches> states,
                                 const Spread &spread, const StepBoard &board,
                                 std::optional<double> limit_v)
{
    std::vector<FaultRow> out;
    for (const Switches &state : states) {
        const CodeFaults code =
            code_faults(divider.with(state), spread, board.parasitics(), board.supply, board.fitted);
        for (const FaultOutput &fault : code.faults) {
            FaultRow row{state, fault, {}};
            // Tests whether a limit was given, not its value, so a limit of 0 is still checked. A
            // row gets at most one warning here.
            if (limit_v) {
                if (auto warning = fault_warning(fault, *limit_v))
                    row.warnings.push_back(std::move(*warning));
            }
            out.push_back(std::move(row));
        }
    }
    return out;
}

std::vector<TransitionRow> transition_rows(const Divider &divider, std::span<const Switches> states,
                                           bool neighbours, const Spread &spread,
                                           const StepBoard &board, std::optional<double> limit_v)
{
    std::vector<TransitionRow> out;
    const Parasitics parasitics = board.parasitics();
    // Three states give four rows as neighbours (two adjacent pairs, each both ways) and six
    // otherwise (3 * 2).
    for (const auto &[from, to] : transition_pairs(states, neighbours)) {
        TransitionRow row{transition(divider, from, to, spread, parasitics), {}};
        if (limit_v) {
            if (auto warning = transition_warning(row.transition, *limit_v))
                row.warnings.push_back(std::move(*warning));
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace kavrel::core
