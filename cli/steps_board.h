#pragma once
// The options of steps for the real board: Monte Carlo, the supply and the regulator's heat,
// switch on-resistance and temperature drift, each checked against its physical range.

#include "arguments.h"

#include "engine/steps.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kavrel::cli {

// Every one takes a value.
inline constexpr std::array<std::string_view, 15> board_options{
    "monte-carlo", "seed",      "distribution", "band",   "jobs",
    "vin",         "load",      "dropout",      "theta-ja", "ta",
    "tj-max",      "vdiff-max", "switch-ron",   "tempco", "temp"};

// The settings from the options, or the usage error's message.
std::optional<std::string> read_board(const Arguments &arguments, core::StepBoard &board);

// The help's lines for these options, their ranges filled in.
std::string board_help();

}  // namespace kavrel::cli
