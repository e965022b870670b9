#pragma once
// How kavrel-calc writes numbers and texts. Nothing here follows the process locale: numbers
// come from std::to_chars and the calculation's fixed_text.

#include "calculation/circuit.h"
#include "calculation/fixed_text.h"
#include "designfile/csv.h"
#include "options/quoted.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrel::cli {

using core::plain;
using core::shortest;
using core::switch_letters;
using core::append_csv_field;
using options::quoted;
using options::quoted_length;

// An option's number, the whole text in the plain decimal form ("1.25", "0.5", "1e-3"), read
// as an entry reads it; nothing for anything else, infinity and not-a-number included.
std::optional<double> parse_number(std::string_view text);

// Numbers separated by sep ("1.2:1.25:1.3" with ':'), or nothing when any one is not.
std::optional<std::vector<double>> parse_numbers(std::string_view text, char sep);

// A number for JSON: the shortest form, or null where JSON has no number.
std::string json_number(double value);

// A JSON string literal, quotes included; a byte that is not part of well-formed UTF-8
// becomes U+FFFD, so the document stays valid whatever text holds.
std::string json_string(std::string_view text);

// Padded with spaces to width, on the right (left-aligned) or on the left.
std::string left_aligned(std::string_view text, std::size_t width);
std::string right_aligned(std::string_view text, std::size_t width);


}  // namespace kavrel::cli
