#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavrel::cli {

namespace {

std::string two_hex(unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    return {hex[byte >> 4], hex[byte & 0xf]};
}

// text in double quotes: " and \ after a backslash, a byte that escape gives a text for
// replaced by it, every other byte as it is.
template <typename Escape>
std::string in_quotes(std::string_view text, Escape escape)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (const std::string escaped = escape(static_cast<unsigned char>(c));
                   !escaped.empty()) {
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0 where there is none
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_sequence(std::string_view text)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;   // the range of the byte after the lead
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xbf)
            return 0;
    }
    return length;
}

// text with each byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD,
// so that a document holding it stays valid.
std::string well_formed_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8_sequence(text);
        if (length == 0) {
            out += "\xef\xbf\xbd";  // U+FFFD REPLACEMENT CHARACTER
            text.remove_prefix(1);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace

std::optional<double> parse_number(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::vector<double>> parse_numbers(std::string_view text, char sep)
{
    std::vector<double> out;
    for (;;) {
        const auto at = text.find(sep);
        const auto number = parse_number(text.substr(0, at));
        if (!number)
            return std::nullopt;
        out.push_back(*number);
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

std::string json_number(double value)
{
    return std::isfinite(value) ? shortest(value) : std::string("null");
}

std::string json_string(std::string_view text)
{
    return in_quotes(well_formed_utf8(text), [](unsigned char byte) {
        return byte < 0x20 ? "\\u00" + two_hex(byte) : std::string();
    });
}

void append_csv_field(std::string &out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string quoted(std::string_view text)
{
    return in_quotes(text, [](unsigned char byte) -> std::string {
        switch (byte) {
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r': return "\\r";
        default: return byte < 0x20 || byte == 0x7f ? "\\x" + two_hex(byte) : std::string();
        }
    });
}

std::string left_aligned(std::string_view text, std::size_t width)
{
    std::string out(text);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

std::string right_aligned(std::string_view text, std::size_t width)
{
    std::string out;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    return out.append(text);
}

void write_out(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_err(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace kavrel::cli
