#pragma once
// A numeric option and its physical range: the values that mean something for what the
// option stands for. One description gives the help's text and the check, a usage error that
// names the option:
//   --tolerance needs a percentage from 0 to below 100, not "150"
//   --vref needs MIN:TYP:MAX, each a voltage from 0.1 to 10 V, not "1e308:1:1"
// The design settings' options are read from the settings table (setting_options.h); this is
// for the few numeric options that are not settings, such as --jobs.

#include "options/arguments.h"

#include "engine/settings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrel::cli {

using core::Bound;
using core::PhysicalRange;

struct NumberOption {
    std::string_view name;  // without the leading "--"
    std::string_view what;  // the value in a message: "a percentage", "MIN:TYP:MAX, each a voltage"
    PhysicalRange range;    // of each number
};

// Sets value from the option where it is given; the message of a usage error for a text that
// is not a plain decimal number, or one outside the range.
std::optional<std::string> read_number(const options::Arguments &arguments, const NumberOption &option,
                                       double &value);

// The same for numbers separated by sep in one text ("1.2:1.25:1.3" with ':'), at least
// min_count and at most max_count of them, each in the range.
std::optional<std::string> read_numbers(const options::Arguments &arguments, const NumberOption &option,
                                        char sep, std::size_t min_count, std::size_t max_count,
                                        std::vector<double> &values);

// The usage error's message for a text the option refuses: "--NAME needs WHAT RANGE, not TEXT".
std::string refused(const NumberOption &option, std::string_view text);

// For a help text: "{NAME}" of each option (its name without "--") gives its range's text.
std::vector<std::pair<std::string_view, std::string>> range_fields(
    std::span<const NumberOption> options);

}  // namespace kavrel::cli
