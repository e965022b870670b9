/*
 * One left-to-right pass sorts argv into options and positional words, checks each option against
 * the caller's table and stops at the first usage error. An option is stored under the table's
 * long name even when its short form was given, so lookups need only the long one. The result
 * holds views into argv and the table's names, not copies, so both must outlive it.
 */
#include "options/arguments.h"
#include "options/quoted.h"

#include <algorithm>

namespace kavrel::options {

bool Arguments::has(std::string_view name) const noexcept
{
    return std::any_of(options.begin(), options.end(),
                       [&](const auto &option) { return option.first == name; });
}

std::optional<std::string_view> Arguments::value(std::string_view name) const noexcept
{
    // Searching from the back lets a repeated option override: "--r1 5 --r1 7" gives "7". A flag
    // that was given yields an empty view, not nullopt.
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return std::nullopt;
}

namespace {

const OptionSpec *find_long(std::span<const OptionSpec> known, std::string_view name)
{
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](const OptionSpec &option) { return option.name == name; });
    return it == known.end() ? nullptr : &*it;
}

const OptionSpec *find_short(std::span<const OptionSpec> known, char name)
{
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](const OptionSpec &option) { return option.short_name == name; });
    return it == known.end() ? nullptr : &*it;
}

}  // namespace

std::variant<Arguments, UsageError> parse_arguments(std::span<char *const> args,
                                                    std::span<const OptionSpec> known,
                                                    SingleDash single_dash)
{
    Arguments out;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        // A "--" right after an option that needs a value never gets here: it was already taken as
        // that value.
        if (arg == "--") {
            out.positional.insert(out.positional.end(), args.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                  args.end());
            break;
        }
        // The size test comes first because the code below reads arg[1]. An empty argument is
        // positional too.
        if (arg.size() < 2 || arg[0] != '-') {
            out.positional.push_back(arg);
            continue;
        }
        const OptionSpec *option = nullptr;
        std::optional<std::string_view> inline_value;
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            // Only the first "=" splits, so "--r1=a=b" has the value "a=b". "--r1=" has an empty
            // value, which still counts as given.
            if (const auto equals = name.find('='); equals != std::string_view::npos) {
                inline_value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            // Short forms can't be joined: "-hv" has three characters, so it is never looked up.
            option = find_long(known, name);
        } else if (arg.size() == 2) {
            option = find_short(known, arg[1]);
        }
        if (option == nullptr && arg[1] != '-' && single_dash == SingleDash::positional) {
            out.positional.push_back(arg);
            continue;
        }
        if (option == nullptr)
            return UsageError{"unknown option " + quoted(arg, '\'')};
        if (!option->takes_value) {
            if (inline_value)
                return UsageError{"option --" + std::string(option->name) + " takes no value"};
            out.options.emplace_back(option->name, std::string_view{});
            continue;
        }
        if (!inline_value) {
            if (k + 1 == args.size())
                return UsageError{"option --" + std::string(option->name) + " needs a value"};
            // Advancing k keeps the value from being parsed again as an argument.
            inline_value = args[++k];
        }
        out.options.emplace_back(option->name, *inline_value);
    }
    return out;
}

}  // namespace kavrel::options
