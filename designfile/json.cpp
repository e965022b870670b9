#include "json.h"

#include "calculation/fixed_text.h"
#include "calculation/decimal_to_double.h"
#include "calculation/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <memory_resource>
#include <set>
#include <type_traits>
#include <vector>

namespace kavrel::core::json {

namespace {

std::string two_hex(unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    return {hex[byte >> 4], hex[byte & 0xf]};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A byte that stands for itself inside a JSON string.
bool plain_ascii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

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

// A document's storage is given back whole, without a destructor run for each value in it.
static_assert(std::is_trivially_destructible_v<Value> && std::is_trivially_copyable_v<Member>);

// Which keys an object has had so far, so that each new one is checked in constant time: a
// document of a megabyte can hold a hundred thousand keys in one object. The members are
// named by their place on the parser's stack, which survives the stack's growth. A small
// object, the usual kind, is searched through instead, since an index would cost more than
// it saves. The hash is the standard library's, which has no secret seed, so keys can be
// made that it sends to one slot; a search that walks too far therefore moves the object's
// keys into an ordered set, which compares keys only and costs a logarithm of their count
// however they are chosen.
class KeyIndex {
public:
    KeyIndex(const std::vector<Member> &members, std::size_t first) : members_(members), first_(first) {}

    // False if the last member's key is one of those of this object before it.
    bool add_last()
    {
        const std::size_t last = members_.size() - 1;
        const std::size_t count = last - first_ + 1;
        if (count <= indexed_from) {
            for (std::size_t k = first_; k < last; ++k) {
                if (members_[k].key == members_[last].key)
                    return false;
            }
            if (count == indexed_from) {
                slots_.assign(4 * indexed_from, Slot{});
                for (std::size_t k = first_; k <= last; ++k) {
                    if (!place(Slot{hash(members_[k].key), static_cast<std::uint32_t>(k - first_ + 1)})) {
                        order(last + 1);
                        break;
                    }
                }
            }
            return true;
        }
        if (!ordered_ && 2 * count > slots_.size())
            grow(last);
        return ordered_ ? ordered_->insert(Key(members_[last].key)).second : insert(last);
    }

private:
    static constexpr std::size_t indexed_from = 16;  // members searched through before indexing
    // Slots one search may walk: far beyond what a table at most half full needs for keys
    // that are not chosen against its hash.
    static constexpr std::size_t longest_walk = 64;

    // A member by its hash and its place after first_ plus one; 0 for an empty slot. The hash
    // is kept, so a search compares keys only where the hashes are equal: the members are far
    // apart in memory, and each look at one would be a cache miss.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t place = 0;
    };

    // A key with its first eight bytes as a number, which orders most keys without a look at
    // their text, for the same reason.
    struct Key {
        explicit Key(std::string_view key) : text(key)
        {
            for (std::size_t k = 0; k < sizeof head; ++k)
                head = head << 8 | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0U);
        }
        bool operator<(const Key &other) const noexcept
        {
            return head != other.head ? head < other.head : text < other.text;
        }
        std::uint64_t head = 0;
        std::string_view text;
    };

    static std::uint32_t hash(std::string_view key) noexcept
    {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    }

    // Open addressing in a table at most half full, so a search ends after a slot or two.
    bool insert(std::size_t k)
    {
        const std::string_view key = members_[k].key;
        const Slot slot{hash(key), static_cast<std::uint32_t>(k - first_ + 1)};
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = slot.hash & mask;
        for (std::size_t walked = 0; walked < longest_walk; ++walked, at = (at + 1) & mask) {
            if (slots_[at].place == 0) {
                slots_[at] = slot;
                return true;
            }
            if (slots_[at].hash == slot.hash && members_[first_ + slots_[at].place - 1].key == key)
                return false;
        }
        order(k);
        return ordered_->insert(Key(key)).second;
    }

    // A key known to be new, in a table being filled; false where it would walk too far.
    bool place(Slot slot)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = slot.hash & mask;
        for (std::size_t walked = 0; slots_[at].place != 0; ++walked, at = (at + 1) & mask) {
            if (walked == longest_walk)
                return false;
        }
        slots_[at] = slot;
        return true;
    }

    // Twice the slots for the keys before end, or the ordered set where they crowd together.
    void grow(std::size_t end)
    {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot &slot : old) {
            if (slot.place != 0 && !place(slot)) {
                order(end);
                return;
            }
        }
    }

    // The object's keys before end into the ordered set, which takes every later one.
    void order(std::size_t end)
    {
        nodes_ = std::make_unique<std::pmr::monotonic_buffer_resource>();
        ordered_ = std::make_unique<std::pmr::set<Key>>(nodes_.get());
        for (std::size_t k = first_; k < end; ++k)
            ordered_->insert(Key(members_[k].key));
        slots_ = {};
    }

    const std::vector<Member> &members_;
    std::size_t first_;
    std::vector<Slot> slots_;
    // The set's nodes come from one block, given back whole with the object.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> nodes_;
    std::unique_ptr<std::pmr::set<Key>> ordered_;
};

}  // namespace

// One pass over the text; the first fault ends it, with where it was found. The children of
// the arrays and objects being read wait on two stacks, and each container's are moved into
// the document's storage in one piece when it closes, so a document is a few large blocks
// rather than a small allocation for every value.
class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text), storage_(std::make_unique<std::pmr::monotonic_buffer_resource>(text.size() + 256))
    {
    }

    std::variant<Document, Error> document()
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
        return Document{std::move(storage_), v};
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

    static void set(Value &v, const void *data, std::size_t size)
    {
        v.data_ = data;
        v.size_ = static_cast<std::uint32_t>(size);
    }

    // The values from first to the top of stack, moved into the document's storage.
    template <typename T> std::span<const T> keep(std::vector<T> &stack, std::size_t first)
    {
        const std::size_t n = stack.size() - first;
        T *kept = static_cast<T *>(storage_->allocate(n * sizeof(T), alignof(T)));
        std::uninitialized_copy(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end(), kept);
        stack.resize(first);
        return {kept, n};
    }

    std::string_view keep(std::string_view text)
    {
        if (text.empty())
            return {};
        char *kept = static_cast<char *>(storage_->allocate(text.size(), 1));
        std::copy(text.begin(), text.end(), kept);
        return {kept, text.size()};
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
        case '"': return string_value(v);
        case 't': v.kind = Value::Kind::boolean; v.boolean = true; return word("true");
        case 'f': v.kind = Value::Kind::boolean; v.boolean = false; return word("false");
        case 'n': v.kind = Value::Kind::null; return word("null");
        default: return number_literal(v);
        }
    }

    bool string_value(Value &v)
    {
        v.kind = Value::Kind::string;
        std::string_view text;
        if (!string_literal(text))
            return false;
        set(v, text.data(), text.size());
        return true;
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
        const std::size_t first = members_.size();
        KeyIndex keys(members_, first);
        for (;;) {
            skip_space();
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail("an object's key must be a string");
            const std::size_t key_at = at_;
            std::string_view key;
            if (!string_literal(key))
                return false;
            const std::size_t place = members_.size();
            members_.push_back(Member{key, {}});
            if (!keys.add_last()) {
                at_ = key_at;
                return fail("the key " + string(key) + " appears twice");
            }
            skip_space();
            if (!take(':'))
                return fail("':' expected after an object's key");
            skip_space();
            Value member;
            if (!value(member, depth))
                return false;
            members_[place].value = member;
            skip_space();
            if (take('}')) {
                const auto kept = keep(members_, first);
                set(v, kept.data(), kept.size());
                return true;
            }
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
        const std::size_t first = items_.size();
        for (;;) {
            skip_space();
            Value item;
            if (!value(item, depth))
                return false;
            items_.push_back(item);
            skip_space();
            if (take(']')) {
                const auto kept = keep(items_, first);
                set(v, kept.data(), kept.size());
                return true;
            }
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

    bool string_literal(std::string_view &kept)
    {
        ++at_;  // the opening quote
        std::string &out = scratch_;
        out.clear();
        for (;;) {
            if (at_ >= text_.size())
                return fail("the document ends inside a string");
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                kept = keep(out);
                return true;
            }
            if (byte == '\\') {
                ++at_;
                if (!escape(out))
                    return false;
            } else if (byte < 0x20) {
                return fail("a control character inside a string");
            } else if (byte < 0x80) {
                // A run of plain ASCII is taken whole rather than byte by byte.
                const std::size_t from = at_;
                while (at_ < text_.size() && plain_ascii(text_[at_]))
                    ++at_;
                out += text_.substr(from, at_ - from);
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
        // Kept, so a whole number can be read from its digits beyond what a double holds.
        const std::string_view literal = keep(std::string_view(first, static_cast<std::size_t>(last - first)));
        set(v, literal.data(), literal.size());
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
    std::unique_ptr<std::pmr::monotonic_buffer_resource> storage_;
    std::vector<Value> items_;     // the items of the arrays still open, innermost last
    std::vector<Member> members_;  // the same for objects
    std::string scratch_;          // the string being read, unescaped
};


std::string_view Value::text() const noexcept
{
    return kind == Kind::string || kind == Kind::number ? std::string_view(static_cast<const char *>(data_), size_)
                                                        : std::string_view();
}

std::span<const Value> Value::items() const noexcept
{
    return kind == Kind::array ? std::span(static_cast<const Value *>(data_), size_) : std::span<const Value>();
}

std::span<const Member> Value::members() const noexcept
{
    return kind == Kind::object ? std::span(static_cast<const Member *>(data_), size_)
                                : std::span<const Member>();
}

const Value *Value::find(std::string_view key) const noexcept
{
    for (const Member &m : members()) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

std::variant<Document, Error> parse(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return Error{1, 1, "a document of more than 4 GiB"};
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
