#pragma once
// Resistances as people write them on a parts list or a shelf label: plain numbers and the
// IEC 60062 letter-and-digit codes, where R, k, M, G or T stands for the decimal point and
// the multiplier. Used wherever a designer types or files a resistance: stock lists, locked
// values, R1 and its bounds, the designer's value fields. The calculator's six entries keep
// their own grammar (calculation/read_resistance.h), which stops at the first letter.
//
// The text is a number, then an optional multiplier letter, then an optional unit:
//   white space around the whole is skipped;
//   a plain number: digits with at most one ".", an optional exponent ("1e3");
//   a multiplier after it, a space allowed between: R or r (1), k or K (10^3), M (10^6),
//   G (10^9), T (10^12); a lower-case "m" is refused, as it means milli to some and mega to
//   others;
//   or a code: digits, the letter, digits (the letter is the decimal point);
//   a unit after it all, a space allowed between: "ohm", "ohms" (any case) or the
//   ohm sign (U+03A9 or U+2126, in UTF-8);
//   no sign, no comma, no second letter; anything else is not a value, and is refused
//   rather than read as the number it starts with.
//
//   "4k7"     -> 4700
//   "4.7k"    -> 4700
//   "4.7 kohm" -> 4700
//   "2R2"     -> 2.2
//   "R47"     -> 0.47
//   "470R"    -> 470
//   "1M"      -> 1000000
//   "10k"     -> 10000
//   "1e3"     -> 1000
//   "220 ohm" -> 220
//   "4k7k"    -> not a value
//   "4.7k7"   -> not a value
//   "1m"      -> not a value
//   "-5"      -> not a value
//   "10x"     -> not a value
//   "2,2k"    -> not a value
//
// The value is the double the plain decimal reads as in the window (4k7 and 4700 are the same
// double), so a value read here goes into an entry unchanged. No range is checked: 1M reads
// as a million, for the caller to refuse where it lies outside a resistor's range.

#include <optional>
#include <string>
#include <string_view>

namespace kavrel::core {

// The ohms text stands for, or nothing where it is not a value.
std::optional<double> read_value(std::string_view text);

// A value in the letter-and-digit code, the letter where the decimal point goes and no zero
// after the last figure: 4700 -> "4k7", 10000 -> "10k", 2.2 -> "2R2", 470 -> "470R",
// 0.47 -> "R47", 1000000 -> "1M". Every figure of the shortest decimal is kept, so the code
// reads back to the same double. Nothing for a value that is not a positive number.
std::optional<std::string> value_code(double ohm);

// For messages and help texts: the forms a value may take.
inline constexpr std::string_view value_examples = "4700, 4k7, 4.7k or 2R2";

}  // namespace kavrel::core
