#pragma once
// The options of the design settings, taken from the settings table: each row with an option
// reads into its place in core::DesignSettings and is checked against the row's range, and
// --help takes the ranges and defaults from the same rows. A usage error names the option:
//   --tolerance needs a percentage from 0 to below 100, not "150"
//   --vref needs MIN:TYP:MAX, each a voltage from 0.1 to 10 V, not "1e308:1:1"
//   --seed needs --monte-carlo

#include "options/arguments.h"
#include "commands.h"

#include "engine/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrel::cli {

enum class SettingsOf {
    design,  // every setting the design file holds but R1, the steps, targets and stock
    steps,   // the spreads, the minimum load, the board and the boards drawn
};

// The options of those settings: with a value, or a flag (--search, --single).
std::vector<options::OptionSpec> setting_option_specs(SettingsOf command);

// The settings from the options given, starting from settings (the defaults, or a design
// file's): each option takes the place of its setting. An option that refines another
// (--seed, --load) needs that one, given or already in settings (a design file's), and each
// option given replaces its one setting and keeps the rest. The message of a usage error
// otherwise.
std::optional<std::string> read_setting_options(const options::Arguments &arguments, SettingsOf command,
                                                core::DesignSettings &settings);

// For a help text: "{OPTION}" of each setting gives its range's text and "{default OPTION}"
// its default.
Fields setting_fields();

// "--NAME needs WHAT RANGE, not TEXT" for a value a setting's option refuses.
std::string refused(const core::Setting &setting, std::string_view text);

}  // namespace kavrel::cli
