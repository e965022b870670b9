#pragma once
// What the load sees while the switches go from one code to another. Push-button switches
// never change at the same instant, so on the way the divider passes through codes of its
// own. Breaking before making (every switch that opens does so first) passes through codes
// with fewer resistors in the leg; the most it rises to is the output of the switches both
// codes share. Making before breaking (every switch that closes does so first) passes through
// codes with more; the least it falls to is the output of every switch of either code, and it
// never rises above the higher end, since each code on the way holds all the switches of one
// end and more. Each figure is the worst case over the spreads and the board, as the steps'
// columns give it: the output rises as the leg loses resistors and falls as it gains them,
// at every corner, so these two codes bound every order the switches can change in.

#include "board.h"
#include "calculation/circuit.h"
#include "worst_case.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kavrel::core {

struct Transition {
    Switches from;
    Switches to;
    double peak_v;     // V: the highest while breaking before making (vout_max of the shared switches)
    double dip_v;      // V: the lowest while making before breaking (vout_min of both codes' switches)
    bool make_within;  // making before breaking keeps within both ends' worst cases
};

Transition transition(const Divider &divider, const Switches &from, const Switches &to,
                      const Spread &spread, const Parasitics &parasitics);

// The ordered pairs to look at among the codes shown: each code to the next and back where
// neighbours (the cumulative steps), every ordered pair of different codes otherwise.
std::vector<std::pair<Switches, Switches>> transition_pairs(std::span<const Switches> codes,
                                                            bool neighbours);

// A text for a transition that rises above limit_v on the way, nothing for one within:
//   "A to B 13.75 V above the 12 V limit breaking before making"
std::optional<std::string> transition_warning(const Transition &transition, double limit_v);

}  // namespace kavrel::core
