#pragma once
// UTF-8 as every reader of a person's text takes it: the JSON reader and the messages that
// show a text given check each sequence by the same rule.

#include <cstddef>
#include <string_view>

namespace kavrel::core {

// The length of the well-formed UTF-8 sequence at the start of text, or 0 where there is none
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_sequence(std::string_view text) noexcept;

}  // namespace kavrel::core
