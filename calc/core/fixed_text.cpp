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

}  // namespace kavrel::core
