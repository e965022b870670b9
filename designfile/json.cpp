#include "json.h"

#include "calculation/fixed_text.h"
#include "calculation/decimal_to_double.h"

#include <charconv>
#include <cmath>

namespace kavrel::core::json {

namespace {

std::string two_hex(unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    return {hex[byte >> 4], hex[byte & 0xf]};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// One pass over the text; the first fault ends it, with where it was found.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::variant<Value, Error> document()
    {
        Value v;
        skip_space();
        if (!value(v, 0))
            return error_;
        skip_space();
        if (at_ < text_.size() && !failed_) {
            fail("text after the end of the document");
            return error_;
        }
        return v;
    }

private:
    bool fail(std::string reason)
    {
        if (failed_)
            return false;
        failed_ = true;
        std::size_t line = 1;
        std::size_t start = 0;
        for (std::size_t k = 0; k < at_ && k < text_.size(); ++k) {
            if (text_[k] == '\n') {
                ++line;
                start = k + 1;
            }
        }
        error_ = Error{line, at_ - start + 1, std::move(reason)};
        return false;
    }

    void skip_space()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool word(std::string_view w)
    {
        if (text_.substr(at_, w.size()) != w)
            return fail("not a JSON value");
        at_ += w.size();
        return true;
    }

    bool value(Value &v, int depth)
    {
        if (at_ >= text_.size())
            return fail("the document ends where a value should be");
        switch (text_[at_]) {
        case '{': return object(v, depth + 1);
        case '[': return array(v, depth + 1);
        case '"': v.kind = Value::Kind::string; return string_literal(v.text);
        case 't': v.kind = Value::Kind::boolean; v.boolean = true; return word("true");
        case 'f': v.kind = Value::Kind::boolean; v.boolean = false; return word("false");
        case 'n': v.kind = Value::Kind::null; return word("null");
        default: return number_literal(v);
        }
    }

    bool object(Value &v, int depth)
    {
        if (depth > max_depth)
            return fail("nested too deeply");
        v.kind = Value::Kind::object;
        ++at_;
        skip_space();
        if (take('}'))
            return true;
        for (;;) {
            skip_space();
            Member m;
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail("an object's key must be a string");
            const std::size_t key_at = at_;
            if (!string_literal(m.key))
                return false;
            if (v.find(m.key)) {
                at_ = key_at;
                return fail("the key " + string(m.key) + " appears twice");
            }
            skip_space();
            if (!take(':'))
                return fail("':' expected after an object's key");
            skip_space();
            if (!value(m.value, depth))
                return false;
            v.members.push_back(std::move(m));
            skip_space();
            if (take('}'))
                return true;
            if (!take(','))
                return fail("',' or '}' expected in an object");
        }
    }

    bool array(Value &v, int depth)
    {
        if (depth > max_depth)
            return fail("nested too deeply");
        v.kind = Value::Kind::array;
        ++at_;
        skip_space();
        if (take(']'))
            return true;
        for (;;) {
            skip_space();
            Value item;
            if (!value(item, depth))
                return false;
            v.items.push_back(std::move(item));
            skip_space();
            if (take(']'))
                return true;
            if (!take(','))
                return fail("',' or ']' expected in an array");
        }
    }

    bool hex4(char32_t &code)
    {
        code = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            if (at_ >= text_.size())
                return fail("a \\u escape needs four hexadecimal digits");
            const char c = text_[at_];
            const int d = is_digit(c) ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return fail("a \\u escape needs four hexadecimal digits");
            code = code * 16 + static_cast<char32_t>(d);
        }
        return true;
    }

    bool escape(std::string &out)
    {
        if (at_ >= text_.size())
            return fail("the document ends inside a string");
        const char c = text_[at_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: --at_; return fail("an unknown escape in a string");
        }
        char32_t code = 0;
        if (!hex4(code))
            return false;
        if (code >= 0xdc00 && code <= 0xdfff)
            return fail("a \\u escape of a lone low surrogate");
        if (code >= 0xd800 && code <= 0xdbff) {
            char32_t low = 0;
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xdc00 || low > 0xdfff)
                return fail("a high surrogate without its low surrogate");
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        append_utf8(out, code);
        return true;
    }

    bool string_literal(std::string &out)
    {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= text_.size())
                return fail("the document ends inside a string");
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                return true;
            }
            if (byte == '\\') {
                ++at_;
                if (!escape(out))
                    return false;
            } else if (byte < 0x20) {
                return fail("a control character inside a string");
            } else {
                const std::size_t length = utf8_sequence(text_.substr(at_));
                if (length == 0)
                    return fail("a string that is not well-formed UTF-8");
                out += text_.substr(at_, length);
                at_ += length;
            }
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number_literal(Value &v)
    {
        const std::size_t start = at_;
        take('-');
        if (take('0')) {
            if (at_ < text_.size() && is_digit(text_[at_]))
                return fail("a number with a leading zero");
        } else if (!digits()) {
            at_ = start;
            return fail("not a JSON value");
        }
        if (take('.') && !digits())
            return fail("digits expected after a decimal point");
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return fail("digits expected in an exponent");
        }
        const char *first = text_.data() + start;
        const char *last = text_.data() + at_;
        const auto result = core::decimal_to_double(first, last, v.number);
        if (result.ec != std::errc{} || result.ptr != last || !std::isfinite(v.number)) {
            at_ = start;
            return fail("a number beyond the range of a double");
        }
        v.kind = Value::Kind::number;
        return true;
    }

    bool digits()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_digit(text_[at_]))
            ++at_;
        return at_ > start;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
    Error error_{};
};

}  // namespace

const Value *Value::find(std::string_view key) const noexcept
{
    for (const Member &m : members) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

std::variant<Value, Error> parse(std::string_view text)
{
    return Parser(text).document();
}

std::string number(double value)
{
    return std::isfinite(value) ? shortest(value) : std::string("null");
}

std::string in_quotes(std::string_view text, std::string (*escape)(unsigned char))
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

std::size_t utf8_sequence(std::string_view text) noexcept
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (text.empty())
        return 0;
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

std::string string(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8_sequence(text);
        if (length == 0) {
            clean += "\xef\xbf\xbd";  // U+FFFD REPLACEMENT CHARACTER
            text.remove_prefix(1);
        } else {
            clean += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return in_quotes(clean, [](unsigned char byte) {
        return byte < 0x20 ? "\\u00" + two_hex(byte) : std::string();
    });
}

}  // namespace kavrel::core::json
