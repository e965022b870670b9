/*
 * Turns the text of a numeric option into checked numbers, or into the message of a usage error.
 * The readers give no message both for an option that is absent and for one they accept; an absent
 * option leaves the caller's default in place.
 */
#include "number_option.h"
#include "text.h"

namespace kavrel::cli {

std::string refused(const NumberOption &option, std::string_view text)
{
    return "--" + std::string(option.name) + " needs " + std::string(option.what) + ' ' +
           option.range.text() + ", not " + quoted(text);
}

std::optional<std::string> read_number(const options::Arguments &arguments, const NumberOption &option,
                                       double &value)
{
    const auto text = arguments.value(option.name);
    if (!text)
        return std::nullopt;
    const auto number = parse_number(*text);
    // A text that does not parse and a number out of range get the same message, since it already
    // states the range.
    if (!number || !option.range.accepts(*number))
        return refused(option, *text);
    value = *number;
    return std::nullopt;
}

std::optional<std::string> read_numbers(const options::Arguments &arguments, const NumberOption &option,
                                        char sep, std::size_t min_count, std::size_t max_count,
                                        std::vector<double> &values)
{
    const auto text = arguments.value(option.name);
    if (!text)
        return std::nullopt;
    const auto numbers = parse_numbers(*text, sep);
    if (!numbers || numbers->size() < min_count || numbers->size() > max_count)
        return refused(option, *text);
    for (const double number : *numbers) {
        if (!option.range.accepts(number))
            return refused(option, *text);
    }
    // Assigned only once each number has passed, so a refusal halfway leaves the caller's values
    // whole.
    values = *numbers;
    return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string>> range_fields(
    std::span<const NumberOption> options)
{
    std::vector<std::pair<std::string_view, std::string>> out;
    for (const auto &option : options)
        out.emplace_back(option.name, option.range.text());
    return out;
}

}  // namespace kavrel::cli
