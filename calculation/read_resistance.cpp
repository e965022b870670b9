#include "read_resistance.h"

#include "calculation/decimal_to_double.h"
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kavrel::core {
namespace {

// 10^19 - 1 < 2^64 = 18446744073709551616, so 19 decimal digits always fit the significand.
constexpr int max_significant_digits = 19;
// A written exponent beyond this decides the result on its own.
constexpr std::int64_t max_written_exponent = 4932;
// The exponent's digits saturate here: far beyond every limit, far below overflow.
constexpr std::int64_t exponent_saturation = 1'000'000;
// Beyond these powers of ten a 19-digit significand is surely out of a double's range
// (DBL_MAX ~ 1.8e308, half the smallest subnormal ~ 2.5e-324); clamping keeps the text short.
constexpr std::int64_t decimal_exponent_clamp = 1000;

bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');  // \t \n \v \f \r
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool starts_with_at(std::string_view text, std::size_t at, std::string_view word)
{
    return text.substr(at, word.size()) == word;
}

// Powers of ten that a double holds exactly (5^22 < 2^53).
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t max_exact_power = 22;
constexpr std::uint64_t max_exact_significand = std::uint64_t{1} << 53;

// significand * 10^exponent rounded to the nearest double; significand is not zero.
double to_double(std::uint64_t significand, std::int64_t exponent)
{
    // Both operands exact: one correctly rounded multiplication or division is the answer.
    // This covers what people type ("220", "4.7e3", "10000").
    if (significand <= max_exact_significand && exponent >= -max_exact_power &&
        exponent <= max_exact_power) {
        const double s = static_cast<double>(significand);
        return exponent < 0 ? s / exact_powers_of_ten[-exponent] : s * exact_powers_of_ten[exponent];
    }
    if (exponent > decimal_exponent_clamp)
        exponent = decimal_exponent_clamp;
    if (exponent < -decimal_exponent_clamp)
        exponent = -decimal_exponent_clamp;

    // "<up to 20 digits>e<sign and up to 4 digits>"
    char buffer[32];
    char *end = std::to_chars(buffer, buffer + 20, significand).ptr;
    *end++ = 'e';
    end = std::to_chars(end, buffer + sizeof buffer, exponent).ptr;

    double value = 0.0;
    if (decimal_to_double(buffer, end, value).ec == std::errc::result_out_of_range) {
        // Too large for a double becomes infinity, too small becomes zero. The significand is
        // 1 to 10^19 - 1, so only a positive exponent can overflow, only a negative underflow.
        value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

}  // namespace

double read_resistance(std::string_view text) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };

    while (i < n && is_space(at(i)))
        ++i;

    bool negative = false;
    bool explicit_sign = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        explicit_sign = true;
        ++i;
    }
    const double sign = negative ? -1.0 : 1.0;

    if (explicit_sign) {
        if (starts_with_at(text, i, "INF"))
            return sign * std::numeric_limits<double>::infinity();
        if (starts_with_at(text, i, "NAN"))
            return std::numeric_limits<double>::quiet_NaN();
    }

    std::uint64_t significand = 0;
    int kept = 0;                 // significant digits in significand
    std::int64_t scale = 0;       // power of ten that significand is to be multiplied by
    bool any_digit = false;
    bool seen_point = false;
    for (; i < n; ++i) {
        const unsigned char c = at(i);
        if (c == '.') {
            if (seen_point)
                break;
            seen_point = true;
            continue;
        }
        if (!is_digit(c))
            break;
        any_digit = true;
        const int digit = c - '0';
        if (kept < max_significant_digits) {
            if (kept > 0 || digit != 0) {
                significand = significand * 10 + static_cast<std::uint64_t>(digit);
                ++kept;
            }
            if (seen_point)
                --scale;  // leading zeros after the point count too
        } else if (!seen_point) {
            ++scale;      // dropped, but it still makes the number larger
        }
    }
    if (!any_digit)
        return 0.0;  // no number at all: plain zero, whatever sign stood in front

    std::int64_t written_exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i] == '-';
            ++i;
        }
        for (; i < n && is_digit(at(i)); ++i) {
            if (written_exponent < exponent_saturation)
                written_exponent = written_exponent * 10 + (at(i) - '0');
        }
        if (exponent_negative)
            written_exponent = -written_exponent;
    }

    if (significand == 0)
        return sign * 0.0;
    if (written_exponent > max_written_exponent)
        return sign * std::numeric_limits<double>::infinity();
    if (written_exponent < -max_written_exponent)
        return sign * 0.0;
    return sign * to_double(significand, scale + written_exponent);
}

std::optional<double> read_plain_number(std::string_view text)
{
    // from_chars decides what is a plain decimal and refuses what no double holds; the value is
    // the entry reader's, even beyond the 19 significant digits that reader keeps.
    double value = 0;
    const char *end = text.data() + text.size();
    const auto result = decimal_to_double(text.data(), end, value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return read_resistance(text);
}

}  // namespace kavrel::core
