#pragma once
// Keys that the standard library's std::hash of a string gives one value, for the JSON reader's
// tests and benchmark: a reader that indexed keys by that hash alone would take quadratic time
// on them. libstdc++'s hash is unseeded and undone block by block: each eight bytes are mixed
// by an invertible function and folded in with a multiplication, so after any first block the
// second that brings the state to one value can be solved for. Keys of two blocks whose solved
// second block is printable text (about one in 3,300) are kept. Their hashes agree in all 64
// bits where the standard library is libstdc++ on a 64-bit machine; elsewhere they are merely
// different keys.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace kavrel::testing {

// Calls take(key) with one key after another until it returns false; every key is 16 bytes of
// printable ASCII without a quote or a backslash, so it stands in JSON as it is.
template <typename Take> void colliding_keys(Take take)
{
    constexpr std::uint64_t mul = 0xc6a4a7935bd1e995ULL;
    constexpr std::uint64_t inverse = [] {
        std::uint64_t x = mul;  // Newton's iteration: each step doubles the bits that are right
        for (int k = 0; k < 6; ++k)
            x *= 2 - mul * x;
        return x;
    }();
    static_assert(mul * inverse == 1);
    const auto shift_mix = [](std::uint64_t v) { return v ^ (v >> 47); };  // its own inverse
    const auto mix = [&](std::uint64_t block) { return shift_mix(block * mul) * mul; };
    const auto unmix = [&](std::uint64_t mixed) { return shift_mix(mixed * inverse) * inverse; };
    constexpr std::size_t length = 16;
    const std::uint64_t start = 0xc70f6907ULL ^ (length * mul);  // the seed and the length
    const auto printable = [](std::uint64_t block) {
        for (int b = 0; b < 8; ++b) {
            const auto c = static_cast<unsigned char>(block >> (8 * b));
            if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
                return false;
        }
        return true;
    };
    for (std::uint64_t n = 0;; ++n) {
        std::uint64_t first = 0;
        for (std::uint64_t rest = n, b = 0; b < 8; ++b, rest /= 26)
            first |= static_cast<std::uint64_t>('a' + rest % 26) << (8 * b);
        const std::uint64_t second = unmix((start ^ mix(first)) * mul);  // the state becomes 0
        if (!printable(second))
            continue;
        std::string key(length, ' ');
        std::memcpy(key.data(), &first, 8);
        std::memcpy(key.data() + 8, &second, 8);
        if (!take(std::move(key)))
            return;
    }
}

}  // namespace kavrel::testing
