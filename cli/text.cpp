/*
 * Reads and writes the command line's numbers and texts, mostly by handing them to the core's
 * readers and JSON writers, and pads cells for tables.
 */
#include "text.h"

#include "designfile/json.h"
#include "calculation/read_resistance.h"
#include "calculation/decimal_to_double.h"

#include <charconv>
#include <cmath>

namespace kavrel::cli {


std::optional<double> parse_number(std::string_view text)
{
    return core::read_plain_number(text);
}

// One bad piece discards the whole list. A trailing separator leaves an empty last piece that is
// still parsed: "1:2:" is read as "1", "2" and "".
std::optional<std::vector<double>> parse_numbers(std::string_view text, char sep)
{
    std::vector<double> out;
    for (;;) {
        const auto at = text.find(sep);
        const auto number = parse_number(text.substr(0, at));
        if (!number)
            return std::nullopt;
        out.push_back(*number);
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

std::string json_number(double value)
{
    return core::json::number(value);
}

std::string json_string(std::string_view text)
{
    return core::json::string(text);
}

// Width counts bytes, and a text already that long is returned whole, never cut.
std::string left_aligned(std::string_view text, std::size_t width)
{
    std::string out(text);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

std::string right_aligned(std::string_view text, std::size_t width)
{
    std::string out;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    return out.append(text);
}

}  // namespace kavrel::cli
