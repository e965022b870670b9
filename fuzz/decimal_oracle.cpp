/*
 * Reads the text in one pass into significant digits and a power of ten, adds the written
 * exponent, and lets strtod_l round the rebuilt decimal. Signed INF and NAN, texts without digits,
 * zeros and exponents past the limit return early with an empty normalised text.
 */
#include "decimal_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace kavrel::fuzz {
namespace {

constexpr std::size_t kept_digits = 19;         // the reader uses this many significant digits
// Compared with the exponent as written, before the digits' own magnitude is added.
constexpr long long written_exponent_limit = 4932;
constexpr long long exponent_ceiling = 1'000'000'000;  // saturate long before overflow

bool white(char c)
{
    switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return true;
    default:
        return false;
    }
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Digits come out lowest first, hence the reversed copy; the do loop makes 0 give one digit.
void append_integer(std::string &out, long long v)
{
    if (v < 0) {
        out += '-';
        v = -v;
    }
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        out += reversed[--n];
}

double c_locale_strtod(const std::string &decimal)
{
    // Built once: the "C" locale object is immutable and independent of setlocale.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c_locale == static_cast<locale_t>(nullptr)) {
        std::fputs("oracle: newlocale(\"C\") failed\n", stderr);
        std::abort();
    }
    char *end = nullptr;
    const double v = strtod_l(decimal.c_str(), &end, c_locale);
    // Only a partly read text aborts; a value too large for a double comes back as infinity.
    if (end != decimal.c_str() + decimal.size()) {
        std::fprintf(stderr, "oracle: strtod_l stopped early in \"%s\"\n", decimal.c_str());
        std::abort();
    }
    return v;
}

}  // namespace

OracleReading oracle_read(std::string_view text)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::size_t i = 0;
    while (i < text.size() && white(text[i]))
        ++i;

    const bool has_sign = i < text.size() && (text[i] == '+' || text[i] == '-');
    const bool minus = has_sign && text[i] == '-';
    if (has_sign) {
        ++i;
        // Matched in capitals and only after a sign; whatever follows the three letters is
        // ignored.
        const std::string_view word = text.substr(i, 3);
        if (word == "INF")
            return {"", minus ? -inf : inf};
        if (word == "NAN")
            return {"", std::numeric_limits<double>::quiet_NaN()};
    }
    const double zero = minus ? -0.0 : 0.0;

    // The value is 0.<digits> * 10^magnitude, digits starting at the first non-zero one.
    std::string digits;
    long long magnitude = 0;
    bool any_digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point)
                break;
            point = true;
            continue;
        }
        if (!digit(c))
            break;
        any_digit = true;
        // Leading zeros never enter digits: 0.05 gives digits 5 and magnitude -1, that is 0.5e-1.
        if (digits.empty() && c == '0') {
            if (point)
                --magnitude;  // 0.00d: each zero after the point shifts the first digit down
            continue;
        }
        // Digits beyond the kept ones still count here, or a long integer would lose its scale.
        // 12.5 gives digits 125 and magnitude 2.
        if (!point)
            ++magnitude;
        if (digits.size() < kept_digits)
            digits += c;
    }
    if (!any_digit)
        return {"", 0.0};  // no number at all: plain zero, whatever sign stood in front

    long long written = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative_exponent = text[i] == '-';
            ++i;
        }
        // Once at the ceiling, further digits are consumed without changing the value. An e with
        // no digits after it leaves the exponent 0.
        for (; i < text.size() && digit(text[i]); ++i)
            written = written >= exponent_ceiling ? written : written * 10 + (text[i] - '0');
        if (negative_exponent)
            written = -written;
    }

    // Must come before the limit checks: 0e9999 is zero, not infinity.
    if (digits.empty())
        return {"", zero};
    if (written > written_exponent_limit)
        return {"", minus ? -inf : inf};
    if (written < -written_exponent_limit)
        return {"", zero};

    std::string decimal = minus ? "-0." : "0.";
    decimal += digits;
    decimal += 'e';
    // For -12.5e3 the magnitude 2 and the written 3 give -0.125e5.
    append_integer(decimal, magnitude + written);
    const double v = c_locale_strtod(decimal);
    return {decimal, v};
}

}  // namespace kavrel::fuzz
