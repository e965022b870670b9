#pragma once
// The command lines a design is handed on with, written with the options entry_options.h
// reads: the kavrel-calc command a design offers (in kavrel-calc design's output and the
// design file) and the calculator window's arguments the designer opens it with.

#include "calculation/circuit.h"

#include <array>
#include <string>
#include <vector>

namespace kavrel::options {

// "kavrel-calc --r1 220 --r2 2200 --ra 13000 --rb 5100 --table": the entries' texts as they
// stand, without the extras that are not fitted (the calculator keeps its default there and
// the switch stays open).
std::string calculator_command(const std::array<std::string, core::entry_count> &texts,
                               const std::array<bool, core::switch_count> &fitted);

// "--r1=TEXT" for every entry, so that a text starting with "-" stays a text, then "--sa" ..
// for each closed switch.
std::vector<std::string> window_arguments(const std::array<std::string, core::entry_count> &texts,
                                          const core::Switches &closed);

}  // namespace kavrel::options
