#pragma once
// Reading a typed resistance. The grammar is Kavrel's own and never follows the process
// locale: "." is the only decimal point.
//
//   leading white space (space, \t, \n, \v, \f, \r; never a byte of 128 or above) is skipped;
//   one optional sign, with nothing between it and what follows;
//   digits with at most one "."; a second "." ends the number;
//   an optional exponent: "e" or "E", an optional sign, digits ("1e" is 1);
//   the number ends at the first character that cannot continue it, the rest is ignored;
//   right after an explicit sign, "INF" and "NAN" (upper case) are infinity and not-a-number;
//   a text without a digit reads as 0 (never -0, even after a "-");
//   only the first 19 significant digits are used, later ones still count for the size;
//   a written exponent above 4932 in magnitude gives infinity or zero (for a non-zero number);
//   the value is then rounded to the nearest double (overflow: infinity, underflow: zero).
//
//   "220"          -> 220
//   " 220 ohm"     -> 220
//   "10k"          -> 10
//   "2,2"          -> 2
//   "1.5.3"        -> 1.5
//   "1e3"          -> 1000
//   "1e"           -> 1
//   ".5e1"         -> 5
//   "0x10"         -> 0
//   "- 5"          -> 0
//   "abc"          -> 0
//   ""             -> 0
//   "+INF"         -> inf
//   "INF"          -> 0
//   "+NANCY"       -> nan
//   "1e999"        -> inf
//   "1e-4933"      -> 0

#include <optional>
#include <string_view>

namespace kavrel::core {

// A number given as an option or typed into a settings field: the whole text a plain decimal
// ("1.25", "0.5", "1e-3", "-2"), read as an entry reads it, so the same text is the same number
// everywhere; nothing for anything else (" 1", "1,5", "0x10"), infinity and not-a-number included.
std::optional<double> read_plain_number(std::string_view text);

// The double that text reads as, before any range check. Linear in the length of text,
// no allocation.
double read_resistance(std::string_view text) noexcept;

}  // namespace kavrel::core
