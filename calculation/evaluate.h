#pragma once
// One whole calculation of the regulator's lower leg and output voltage: six entry texts and
// four switch states in, the two results or the first bad entry out. It is two steps, each
// usable alone: read checks the texts and gives the Divider, results (circuit.h) does the
// arithmetic. The window and the command-line tool both go through here, so they cannot
// disagree.

#include "circuit.h"

#include <array>
#include <string_view>
#include <variant>

namespace kavrel::core {

struct Inputs {
    std::array<std::string_view, entry_count> texts = default_texts;  // R1, R2, RA..RD
    Switches switches{};
};

struct BadEntry {
    Entry entry;   // the first bad one in the order R1, R2, RA, RB, RC, RD
    double value;  // what its text reads as
};

// Reads R1, R2 and the switched-in extras in order and stops at the first bad one; the text
// of a switch that is off is never looked at (its value in the Divider is not-a-number).
// To calculate every switch state from one reading, read with every switch closed.
std::variant<Divider, BadEntry> read(const Inputs &inputs) noexcept;

using Outcome = std::variant<Results, BadEntry>;

// read, then results.
Outcome evaluate(const Inputs &inputs) noexcept;

}  // namespace kavrel::core
