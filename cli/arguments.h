#pragma once
// A small option parser for kavrel-calc. It works on the bytes of argv as given: an entry's
// text reaches the reader unchanged, whatever it holds.
//
//   --name VALUE and --name=VALUE   for an option with a value; the next argument is the
//                                   value even when it starts with "-" ("--r1 -5")
//   --name                          for a flag; "--name=x" is a usage error
//   -h, -v                          short forms where the table gives one
//   --                              every later argument is positional
//   anything else starting with "-" (but "-" alone) is an unknown option

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::cli {

struct OptionSpec {
    std::string_view name;  // without the leading "--"
    bool takes_value = false;
    char short_name = 0;    // 'h' for -h, or none
};

struct Arguments {
    std::vector<std::pair<std::string_view, std::string_view>> options;  // in the order given
    std::vector<std::string_view> positional;

    bool has(std::string_view name) const noexcept;
    // The last value given for name, or nothing.
    std::optional<std::string_view> value(std::string_view name) const noexcept;
};

struct UsageError {
    std::string message;  // without the program's name
};

std::variant<Arguments, UsageError> parse_arguments(std::span<char *const> args,
                                                    std::span<const OptionSpec> known);

}  // namespace kavrel::cli
