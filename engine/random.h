#pragma once
// Kavrel's own random numbers, defined bit for bit so that a seed gives the same boards on
// every machine and compiler. The standard library's distributions are not specified to that
// level (std::normal_distribution differs between implementations), and neither are the C
// library's log and trigonometric functions, so everything below uses only IEEE-754 double
// addition, subtraction, multiplication, division and square root, each correctly rounded.
// The sources are built without fused multiply-add contraction for the same reason.
//
//   Stream     xoshiro256** (Blackman and Vigna), its 256-bit state filled by four outputs
//              of splitmix64 started at mix(seed) + mix(stream number), so every block of
//              boards has its own stream and needs no other block to be drawn first.
//   Uniform    the top 53 bits of an output times 2^-53: a multiple of 2^-53 in [0, 1).
//   Normal     Marsaglia's polar method: u, v uniform in [-1, 1), kept when
//              0 < s = u^2 + v^2 < 1, giving u * f and v * f with f = sqrt(-2 ln(s) / s);
//              the second is kept for the next call. ln is the project's own (below).

#include <array>
#include <cstdint>

namespace kavrel::core {

class Generator {
public:
    Generator(std::uint64_t seed, std::uint64_t stream) noexcept;
    explicit Generator(const std::array<std::uint64_t, 4> &state) noexcept : state_(state) {}

    std::uint64_t next() noexcept;
    double uniform() noexcept;  // [0, 1)
    double normal() noexcept;   // mean 0, standard deviation 1

private:
    std::array<std::uint64_t, 4> state_;
    double spare_ = 0;
    bool has_spare_ = false;
};

// splitmix64's output function and one step of it, as published; exposed for the seeding
// and for its tests.
std::uint64_t splitmix_mix(std::uint64_t z) noexcept;
std::uint64_t splitmix_next(std::uint64_t &state) noexcept;

// The natural logarithm of a positive, finite, normal x from basic operations alone:
// x = m * 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh((m - 1) / (m + 1)) by its odd
// series, e * ln 2 added in two parts. Within a few units in the last place of the true
// value; what matters here is that it is the same everywhere.
double portable_log(double x) noexcept;

}  // namespace kavrel::core
