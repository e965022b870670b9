#pragma once
// A small option parser for kavrel-calc and the calculator window. It works on the bytes of
// argv as given: an entry's text reaches the reader unchanged, whatever it holds.
//
//   --name VALUE and --name=VALUE   for an option with a value; the next argument is the
//                                   value even when it starts with "-" ("--r1 -5")
//   --name                          for a flag; "--name=x" is a usage error
//   -h, -v                          short forms where the table gives one
//   --                              every later argument is positional
//   anything else starting with "-" (but "-" alone) is an unknown option, or with
//   SingleDash::positional, one starting with a single "-" is positional: the window leaves
//   such words ("-platform", "-display") and everything positional to Qt

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::options {

struct OptionSpec {
    std::string_view name;  // without the leading "--"
    bool takes_value = false;
    char short_name = 0;    // 'h' for -h, or none
};

struct Arguments {
    std::vector<std::pair<std::string_view, std::string_view>> options;  // in the order given
    std::vector<std::string_view> positional;  // each a whole argument, in the order given

    bool has(std::string_view name) const noexcept;
    // The last value given for name, or nothing.
    std::optional<std::string_view> value(std::string_view name) const noexcept;
};

struct UsageError {
    std::string message;  // without the program's name
};

enum class SingleDash {
    unknown_option,  // "-x" and "-word" not in the table are usage errors
    positional,      // they are positional, for whoever reads the arguments next
};

std::variant<Arguments, UsageError> parse_arguments(std::span<char *const> args,
                                                    std::span<const OptionSpec> known,
                                                    SingleDash single_dash = SingleDash::unknown_option);

}  // namespace kavrel::options
