#pragma once
// steps for the real board: the settings of the board and the boards drawn as the steps' rows
// take them, with the threads to draw on, and the help's lines for their options.

#include "options/arguments.h"

#include "engine/settings.h"
#include "engine/steps.h"

#include <optional>
#include <string>

namespace kavrel::cli {

// The board and boards of settings, with --jobs threads; the usage error's message for a bad
// --jobs, or one without --monte-carlo.
std::optional<std::string> read_board(const options::Arguments &arguments, const core::DesignSettings &settings,
                                      core::StepBoard &board);

// The help's lines for these options, their ranges filled in.
std::string board_help();

}  // namespace kavrel::cli
