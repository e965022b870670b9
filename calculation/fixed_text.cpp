#include "fixed_text.h"

#include <charconv>

namespace kavrel::core {

std::string fixed_text(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The largest double has 309 integer digits; to_chars is exact and rounds ties to even.
    // It writes into the string itself, which is then cut to what was written.
    std::string text(static_cast<std::size_t>(decimals) + 320, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

std::string shortest(double value)
{
    char buffer[32];  // "-2.2250738585072014e-308" is the longest
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string plain(double value)
{
    // Longest for a tiny value: a sign, "0.", up to 323 zeros, then up to 17 digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string signed_two_decimals(double value)
{
    std::string text = two_decimals(value);
    if (text == "-0.00")
        text = "0.00";
    return text[0] == '-' || text == "0.00" ? text : '+' + text;
}

}  // namespace kavrel::core
