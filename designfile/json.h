#pragma once
// A small, strict JSON reader and the two writers kavrel's documents are built from. Numbers
// are read and written without the process locale (std::from_chars, std::to_chars), so a
// document reads the same on every desktop.
//
// The reader takes RFC 8259 JSON and nothing more: no comments, no trailing commas, no
// leading zeros, no NaN; strings must be well-formed UTF-8 with no raw control bytes, and
// \u escapes must pair their surrogates. An object with the same key twice is refused, since
// which of the two is meant cannot be told. Nesting deeper than max_depth is refused.
//
//   {"a":[1,2.5e3,true,null]}   -> object a: [1, 2500, true, null]
//   {"a":1,"a":2}              -> error: duplicate key "a"
//   [1,]                       -> error
//   1e999                      -> error: a number beyond the range of a double

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kavrel::core::json {

inline constexpr int max_depth = 64;  // far beyond any document of ours; keeps the stack bounded

struct Member;
class Parser;

// One value of a parsed document. Its texts and children live in the document's storage, so a
// Value is only valid while the Document it came from is. Small, since a document of a megabyte
// can hold half a million of them.
class Value {
public:
    enum class Kind : unsigned char { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;

    std::string_view text() const noexcept;       // a string's, a number's literal as written, or empty
    std::span<const Value> items() const noexcept;    // an array's, empty for any other kind
    std::span<const Member> members() const noexcept; // an object's in the order written, or none

    // The member named key of an object, or nullptr.
    const Value *find(std::string_view key) const noexcept;

private:
    friend class Parser;
    std::uint32_t size_ = 0;      // of the text, the items or the members
    const void *data_ = nullptr;  // where they are, in the document's storage
};

struct Member {
    std::string_view key;
    Value value;
};

// A parsed document: its top value and the one block of storage every value of it is kept in,
// given back whole when the document goes (a megabyte of JSON can hold half a million values).
struct Document {
    std::unique_ptr<std::pmr::monotonic_buffer_resource> storage;
    Value top;
};

struct Error {
    std::size_t line;    // from 1
    std::size_t column;  // from 1, in bytes
    std::string reason;
};

std::variant<Document, Error> parse(std::string_view text);

// A number for JSON: the shortest text that reads back as the same double, or null where
// JSON has no number (infinity, not-a-number).
std::string number(double value);

// A JSON string literal, quotes included; a byte that is not part of well-formed UTF-8
// becomes U+FFFD, so the document stays valid whatever text holds.
std::string string(std::string_view text);

// text in double quotes: " and \ after a backslash, a byte that escape gives a non-empty
// text for replaced by it, every other byte as it is.
std::string in_quotes(std::string_view text, std::string (*escape)(unsigned char));

}  // namespace kavrel::core::json
