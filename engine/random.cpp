#include "random.h"

#include <bit>
#include <cmath>

namespace kavrel::core {

std::uint64_t splitmix_mix(std::uint64_t z) noexcept
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t splitmix_next(std::uint64_t &state) noexcept
{
    state += 0x9e3779b97f4a7c15ULL;
    return splitmix_mix(state);
}

Generator::Generator(std::uint64_t seed, std::uint64_t stream) noexcept
{
    // Mixing both before adding keeps (seed, stream) and (seed + 1, stream - 1) apart.
    std::uint64_t s = splitmix_mix(seed) + splitmix_mix(stream ^ 0x6a09e667f3bcc909ULL);
    for (auto &word : state_)
        word = splitmix_next(s);
}

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int k) noexcept
{
    return (x << k) | (x >> (64 - k));
}

}  // namespace

std::uint64_t Generator::next() noexcept
{
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double Generator::uniform() noexcept
{
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Generator::normal() noexcept
{
    if (has_spare_) {
        has_spare_ = false;
        return spare_;
    }
    double u = 0;
    double v = 0;
    double s = 0;
    do {
        u = 2 * uniform() - 1;
        v = 2 * uniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double f = std::sqrt(-2 * portable_log(s) / s);
    spare_ = v * f;
    has_spare_ = true;
    return u * f;
}

double portable_log(double x) noexcept
{
    constexpr double sqrt_half = 0.70710678118654752440;
    // ln 2 in two parts (as fdlibm splits it): the high part has 29 significant bits, so
    // e * ln2_hi is exact for every exponent a double has.
    constexpr double ln2_hi = 0x1.62e42feep-1;
    constexpr double ln2_lo = 0x1.a39ef35793c76p-33;
    // x = m * 2^e, m in [1/2, 1), read off the bits (exact, and quicker than frexp).
    const auto bits = std::bit_cast<std::uint64_t>(x);
    constexpr std::uint64_t exponent_bits = 0x7ff0000000000000ULL;
    int e = static_cast<int>((bits & exponent_bits) >> 52) - 1022;
    double m = std::bit_cast<double>((bits & ~exponent_bits) | 0x3fe0000000000000ULL);
    if ((bits & exponent_bits) == 0)
        m = std::frexp(x, &e);  // subnormal
    if (m < sqrt_half) {
        m *= 2;
        --e;
    }
    const double s = (m - 1) / (m + 1);  // |s| < 0.1716
    // ln m = 2s (1 + s^2/3 + s^4/5 + ... + s^20/21): with s^2 < 0.0295 the first term left out
    // is below 2e-17 of s. Summed in pairs (Estrin's scheme) for a short dependency chain.
    const double x1 = s * s;
    const double x2 = x1 * x1;
    const double x4 = x2 * x2;
    const double x8 = x4 * x4;
    const double p01 = 1.0 / 3 + x1 * (1.0 / 5);
    const double p23 = 1.0 / 7 + x1 * (1.0 / 9);
    const double p45 = 1.0 / 11 + x1 * (1.0 / 13);
    const double p67 = 1.0 / 15 + x1 * (1.0 / 17);
    const double p89 = 1.0 / 19 + x1 * (1.0 / 21);
    const double series = x1 * ((p01 + x2 * p23) + x4 * (p45 + x2 * p67) + x8 * p89);
    const double ln_m = 2 * s + 2 * s * series;
    const double de = e;
    return de * ln2_hi + (de * ln2_lo + ln_m);
}

}  // namespace kavrel::core
