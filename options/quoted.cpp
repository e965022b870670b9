#include "options/quoted.h"

#include "calculation/utf8.h"

#include <algorithm>

namespace kavrel::options {

namespace {

std::string two_hex(unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    return {hex[byte >> 4], hex[byte & 0xf]};
}

// The code point of one well-formed UTF-8 sequence.
char32_t code_point(std::string_view sequence)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    if (sequence.size() == 1)
        return byte(0);
    char32_t value = byte(0) & (0x7fU >> sequence.size());
    for (std::size_t k = 1; k < sequence.size(); ++k)
        value = value << 6 | (byte(k) & 0x3fU);
    return value;
}

// text between two quote characters: quote and \ after a backslash, a character that escape
// gives a text for replaced by it, every other one as it is; cut after longest characters,
// with the whole length in bytes after the closing quote. A byte that is not part of a
// well-formed UTF-8 sequence reaches escape alone, as a sequence of length 0.
template <typename Escape>
std::string in_quotes(std::string_view text, char quote, std::size_t longest, Escape escape)
{
    const std::size_t bytes = text.size();
    std::string out(1, quote);
    for (std::size_t shown = 0; !text.empty() && shown < longest; ++shown) {
        const std::size_t length = core::utf8_sequence(text);
        const std::string_view sequence = text.substr(0, std::max<std::size_t>(length, 1));
        text.remove_prefix(sequence.size());
        if (sequence[0] == quote || sequence[0] == '\\') {
            out += '\\';
            out += sequence;
        } else if (const std::string escaped = escape(sequence, length != 0); !escaped.empty()) {
            out += escaped;
        } else {
            out += sequence;
        }
    }
    out += quote;
    if (!text.empty())
        out += "... (" + std::to_string(bytes) + " bytes)";
    return out;
}

}  // namespace

std::string quoted(std::string_view text, char quote)
{
    return in_quotes(text, quote, quoted_length, [](std::string_view sequence, bool well_formed) {
        const auto byte = static_cast<unsigned char>(sequence[0]);
        if (!well_formed)
            return "\\x" + two_hex(byte);
        switch (byte) {
        case '\t': return std::string("\\t");
        case '\n': return std::string("\\n");
        case '\r': return std::string("\\r");
        default: break;
        }
        if (byte < 0x20 || byte == 0x7f)
            return "\\x" + two_hex(byte);
        const char32_t c = code_point(sequence);
        const bool invisible = (c >= 0x80 && c <= 0x9f) || (c >= 0x200b && c <= 0x200f) ||
                               (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x2069) ||
                               c == 0xfeff;
        if (!invisible)
            return std::string();
        return "\\u" + two_hex(static_cast<unsigned char>(c >> 8)) +
               two_hex(static_cast<unsigned char>(c & 0xff));
    });
}

}  // namespace kavrel::options
