#include "fixed_text.h"

#include <charconv>
#include <vector>

namespace kavrel::core {

std::string fixed_text(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The largest double has 309 integer digits; to_chars is exact and rounds ties to even.
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 320);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string shortest(double value)
{
    char buffer[32];  // "-2.2250738585072014e-308" is the longest
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace kavrel::core
