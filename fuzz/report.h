#pragma once
// What a fuzz target prints before it stops on a broken check: the input as hex, so it can be
// pasted into a test, and doubles in hexfloat, so no digit of a difference is hidden.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kavrel::fuzz {

inline std::string hex_bytes(std::string_view bytes)
{
    static constexpr char nibble[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += nibble[b >> 4];
        out += nibble[b & 15];
    }
    return out;
}

inline std::string hexfloat(double v)
{
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char buffer[64];
    char *p = buffer;
    if (std::signbit(v)) {
        *p++ = '-';
        v = -v;
    }
    *p++ = '0';
    *p++ = 'x';
    p = std::to_chars(p, buffer + sizeof buffer, v, std::chars_format::hex).ptr;
    return std::string(buffer, p);
}

// Bit for bit, except that every NaN equals every NaN.
inline bool same_double(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

[[noreturn]] inline void fail(std::string_view what, std::string_view input)
{
    std::fprintf(stderr, "FAILED: %.*s\n  input (hex, %zu bytes): %s\n", int(what.size()),
                 what.data(), input.size(), hex_bytes(input).c_str());
    std::abort();
}

}  // namespace kavrel::fuzz
