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
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrel::core::json {

inline constexpr int max_depth = 64;  // far beyond any document of ours; keeps the stack bounded

struct Member;

struct Value {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string text;             // for a string
    std::vector<Value> items;     // for an array
    std::vector<Member> members;  // for an object, in the order written

    // The member named key of an object, or nullptr.
    const Value *find(std::string_view key) const noexcept;
};

struct Member {
    std::string key;
    Value value;
};

struct Error {
    std::size_t line;    // from 1
    std::size_t column;  // from 1, in bytes
    std::string reason;
};

std::variant<Value, Error> parse(std::string_view text);

// A number for JSON: the shortest text that reads back as the same double, or null where
// JSON has no number (infinity, not-a-number).
std::string number(double value);

// A JSON string literal, quotes included; a byte that is not part of well-formed UTF-8
// becomes U+FFFD, so the document stays valid whatever text holds.
std::string string(std::string_view text);

// text in double quotes: " and \ after a backslash, a byte that escape gives a non-empty
// text for replaced by it, every other byte as it is.
std::string in_quotes(std::string_view text, std::string (*escape)(unsigned char));

// The length of the well-formed UTF-8 sequence at the start of text, or 0 where there is none
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_sequence(std::string_view text) noexcept;

}  // namespace kavrel::core::json
