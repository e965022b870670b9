#pragma once
// Numbers shown to the user: the exact value of the double rounded to the given number of
// decimals, a tie going to the even digit; "." as the point, no grouping, no padding,
// at least one digit before the point. Never follows the process locale.
//
//   fixed_text(0.2, 2)     -> "0.20"
//   fixed_text(2.125, 2)   -> "2.12"   (2.125 is exact in binary: a true tie)
//   fixed_text(2.375, 2)   -> "2.38"

#include <string>

namespace kavrel::core {

// An error in percent for people: two decimals with its sign, zero without one.
//   0.2249 -> "+0.22"    -0.8 -> "-0.80"    -0.001 -> "0.00"
std::string signed_two_decimals(double value);

std::string fixed_text(double value, int decimals);

inline std::string two_decimals(double value) { return fixed_text(value, 2); }

// The shortest text that reads back as the same double: "10", "1e+05", "inf", "nan".
std::string shortest(double value);

// The same, but never with an exponent, for a value the user types: "100000", "4.7".
std::string plain(double value);

}  // namespace kavrel::core
