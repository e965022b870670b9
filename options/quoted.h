#pragma once
// A user's text in a one-line message, as every program of kavrel's shows an option, an entry
// or a file's line it cannot take.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrel::options {

// How many characters of a user's text a message shows.
inline constexpr std::size_t quoted_length = 40;

// A user's text in a one-line message, in quote characters, so that whatever it holds the
// message stays on its line and shows what is there:
//   the quote and \ get a backslash; tab, line feed and carriage return are \t, \n, \r;
//   other control bytes, DEL and every byte that is not part of well-formed UTF-8 are \xNN;
//   a well-formed character that prints nothing or moves text (C1 controls, zero-width and
//   direction marks, line and paragraph separators, the byte-order mark) is \uNNNN;
//   after quoted_length characters the text is cut and its whole length follows:
//   "aaaa...a"... (131071 bytes).
std::string quoted(std::string_view text, char quote = '"');

}  // namespace kavrel::options
