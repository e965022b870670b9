/*
 * Turns typed resistances into ohms and ohms back into letter codes. Reading strips the outer
 * space and the unit, splits the rest into digits, point and multiplier letter, and hands a plain
 * decimal to read_resistance, so no arithmetic here can change the double. Writing goes the other
 * way on the text that plain gives, moving the decimal point by whole groups of three digits.
 */
#include "value_text.h"

#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"

#include <array>
#include <cmath>

namespace kavrel::core {

namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) noexcept
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only text is folded to lower case, so with any_case the unit itself must be passed in lower
// case.
bool ends_with_unit(std::string_view text, std::string_view unit, bool any_case) noexcept
{
    if (text.size() < unit.size())
        return false;
    const std::string_view tail = text.substr(text.size() - unit.size());
    for (std::size_t k = 0; k < unit.size(); ++k) {
        char c = tail[k];
        if (any_case && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != unit[k])
            return false;
    }
    return true;
}

// The text without a trailing unit and the space before it.
std::string_view without_unit(std::string_view text) noexcept
{
    // Greek capital omega and the ohm sign, in UTF-8; "ohms" before "ohm".
    constexpr std::array<std::string_view, 2> signs{"\xCE\xA9", "\xE2\x84\xA6"};
    for (const auto sign : signs) {
        if (ends_with_unit(text, sign, false))
            return trimmed(text.substr(0, text.size() - sign.size()));
    }
    for (const std::string_view word : {std::string_view("ohms"), std::string_view("ohm")}) {
        if (ends_with_unit(text, word, true))
            return trimmed(text.substr(0, text.size() - word.size()));
    }
    return text;
}

// The power of ten a multiplier letter stands for, or -1.
int multiplier_exponent(char c) noexcept
{
    switch (c) {
    case 'R': case 'r': return 0;
    case 'k': case 'K': return 3;
    case 'M': return 6;
    case 'G': return 9;
    case 'T': return 12;
    default: return -1;
    }
}

// Moves at past the digits and returns them; an empty result leaves at where it was, which is how
// the callers notice missing figures.
std::string_view digits_at(std::string_view text, std::size_t &at) noexcept
{
    const std::size_t from = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return text.substr(from, at - from);
}

}  // namespace

std::optional<double> read_value(std::string_view text)
{
    text = without_unit(trimmed(text));
    std::size_t at = 0;
    const std::string_view whole = digits_at(text, at);
    bool point = false;
    std::string_view fraction;
    if (at < text.size() && text[at] == '.') {
        point = true;
        ++at;
        fraction = digits_at(text, at);
    }
    const std::size_t number_end = at;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        // Refuses an exponent without digits (1e), one without a number before it (e3) and
        // anything left after it (1e3k), so a multiplier can't be added to an exponent.
        if (digits_at(text, at).empty() || at != text.size() || whole.size() + fraction.size() == 0)
            return std::nullopt;
        // A plain number in full: the window's reader reads every character of it.
        return read_resistance(text);
    }
    std::size_t spaces = 0;
    while (at < text.size() && is_space(text[at])) {
        ++at;
        ++spaces;
    }
    if (at == text.size()) {
        if (whole.size() + fraction.size() == 0)
            return std::nullopt;
        return read_resistance(text.substr(0, number_end));
    }
    const int exponent = multiplier_exponent(text[at]);
    if (exponent < 0)
        return std::nullopt;
    ++at;
    const std::string_view after = digits_at(text, at);
    if (at != text.size())
        return std::nullopt;
    // 4k7 gives whole 4 and after 7. In 4.7k after is empty, so the fraction read before the
    // letter stays.
    if (!after.empty()) {
        // The letter is the code's decimal point: nothing may stand between it and the figures.
        if (point || spaces != 0)
            return std::nullopt;
        fraction = after;
    }
    // Figures on one side of the point are enough, which lets R47 and 10k through but not a lone
    // k.
    if (whole.size() + fraction.size() == 0)
        return std::nullopt;
    // The same decimal written plainly, so 4k7 reads exactly as 4.7e3 and 4700 do.
    std::string decimal(whole);
    // 4k7 becomes 4.7e3, R47 becomes .47e0 and 10k becomes 10.e3, so this relies on
    // read_resistance taking a point with no digits on one side.
    decimal += '.';
    decimal += fraction;
    decimal += 'e';
    decimal += std::to_string(exponent);
    return read_resistance(decimal);
}

std::optional<std::string> value_code(double ohm)
{
    // The negated test also catches NaN, which compares false with everything.
    if (!(ohm > 0) || !std::isfinite(ohm))
        return std::nullopt;
    const std::string text = plain(ohm);  // never an exponent: "4700", "0.47", "12.345678"
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Drops the lone zero so that 0.47 gives R47 rather than 0R47.
    if (whole == "0")
        whole.clear();
    constexpr std::array<char, 5> letters{'R', 'k', 'M', 'G', 'T'};
    std::size_t group = 0;
    // Each turn moves the last three digits to the front of the fraction: 4700 becomes 4 and 700
    // with k, 1000000 becomes 1 and 000000 with M. After T there is no further letter, so whole
    // may then keep more than three digits.
    while (whole.size() > 3 && group + 1 < letters.size()) {
        fraction.insert(0, whole.substr(whole.size() - 3));
        whole.resize(whole.size() - 3);
        ++group;
    }
    // Must follow the grouping, which brings in zeros of its own: the 000 moved out of 10000 goes
    // here, leaving 10k.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return whole + letters[group] + fraction;
}

}  // namespace kavrel::core
