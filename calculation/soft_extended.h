#pragma once
// Extended precision in integer arithmetic, for platforms whose long double is not the x87
// format (arm64 has a 113-bit significand, other compilers plain double). The values, their
// 80-bit encoding and every result are those of the x87 unit with its precision set to 64 bits
// and rounding to nearest, ties to even: a 64-bit significand with an explicit leading bit, a
// 15-bit exponent, gradual underflow, overflow to infinity. On x86-64 the tests hold it to the
// hardware bit for bit, NaN payloads included.
//
//   SoftExtended(1.25)                       exact, as every double and every 64-bit integer
//   double(SoftExtended(50) / 53 * 1.25)     rounded once, as the hardware stores a long double
//
// All of it is constexpr, so constants of this type are built at compile time.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

#ifndef __SIZEOF_INT128__
#error "The integer extended precision needs a compiler with unsigned __int128 (GCC or Clang)"
#endif

namespace kavrel::core {

namespace soft_extended_detail {

__extension__ using u128 = unsigned __int128;

inline constexpr int bias = 16383;
inline constexpr std::uint16_t sign_bit = 0x8000;
inline constexpr std::uint16_t all_ones_exponent = 0x7fff;  // infinity and NaN
inline constexpr std::uint64_t leading_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
// The exponent field counts from 1 at the smallest normal; the lowest significand bit of a
// value with field e weighs 2^(e - normal_lsb_offset). A denormal (field 0) has the weight of
// field 1 without the leading bit.
inline constexpr int normal_lsb_offset = bias + 63;
inline constexpr int least_lsb = 1 - normal_lsb_offset;  // 2^-16445, the smallest denormal

// The same for double, the one format values are stored in.
inline constexpr int double_digits = 53;
inline constexpr int double_lsb_offset = 1023 + 52;
inline constexpr int double_least_lsb = 1 - double_lsb_offset;  // 2^-1074
inline constexpr int double_all_ones = 0x7ff;

// Shifts of u128 by a count known only at run time, its products and its quotients are
// library calls on 32-bit targets such as WebAssembly, where they cost most of the time of
// this arithmetic; these work on the two 64-bit halves instead, with the same results.
constexpr std::uint64_t high_half(u128 v) noexcept { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t low_half(u128 v) noexcept { return static_cast<std::uint64_t>(v); }
constexpr u128 halves(std::uint64_t high, std::uint64_t low) noexcept
{
    return static_cast<u128>(high) << 64 | low;
}

constexpr u128 shift_left(u128 v, int n) noexcept  // 0 <= n < 128
{
    const std::uint64_t high = high_half(v), low = low_half(v);
    if (n == 0)
        return v;
    if (n < 64)
        return halves(high << n | low >> (64 - n), low << n);
    return halves(low << (n - 64), 0);
}

constexpr u128 shift_right(u128 v, int n) noexcept  // 0 <= n < 128
{
    const std::uint64_t high = high_half(v), low = low_half(v);
    if (n == 0)
        return v;
    if (n < 64)
        return halves(high >> n, high << (64 - n) | low >> n);
    return halves(0, high >> (n - 64));
}

constexpr u128 low_bits(u128 v, int n) noexcept  // the bits below bit n, 0 <= n <= 128
{
    const std::uint64_t high = high_half(v), low = low_half(v);
    if (n >= 128)
        return v;
    if (n >= 64)
        return halves(n == 64 ? 0 : high & ((std::uint64_t{1} << (n - 64)) - 1), low);
    return n == 0 ? 0 : low & ((std::uint64_t{1} << n) - 1);
}

constexpr u128 wide_product(std::uint64_t a, std::uint64_t b) noexcept
{
    constexpr std::uint64_t digit = 0xffffffff;
    const std::uint64_t low = (a & digit) * (b & digit), across = (a & digit) * (b >> 32),
                        down = (a >> 32) * (b & digit), high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low >> 32) + (across & digit) + (down & digit);  // below 3 * 2^32
    return halves(high + (across >> 32) + (down >> 32) + (middle >> 32), middle << 32 | (low & digit));
}

struct Division {
    std::uint64_t quotient, remainder;
};

// high * 2^64 / d for high < d and d's top bit set, in two 32-bit quotient digits, each
// estimated from d's top half and corrected at most twice (Knuth's algorithm D).
constexpr Division divide_wide(std::uint64_t high, std::uint64_t d) noexcept
{
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & (base - 1);
    const auto digit = [&](std::uint64_t u) {  // of u * 2^32 / d, u < d
        std::uint64_t q = u / d1, rest = u - q * d1;
        while (q >= base || q * d0 > rest << 32) {
            --q;
            rest += d1;
            if (rest >= base)
                break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(high);
    const std::uint64_t middle = (high << 32) - q1 * d;  // the true difference, below d
    const std::uint64_t q0 = digit(middle);
    return {q1 << 32 | q0, (middle << 32) - q0 * d};
}

constexpr int highest_bit(u128 v) noexcept  // v != 0
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high ? 127 - std::countl_zero(high)
                : 63 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// sig * 2^lsb rounded to at most `digits` significant bits on a grid no finer than 2^least,
// ties to even. sig is exact, or carries any lost bits as a 1 in a bit below the rounding
// bit (the callers keep at least two spare bits for that).
struct Rounded {
    u128 sig;  // below 2^digits; below 2^(digits - 1) only at lsb == least (gradual underflow)
    int lsb;
};

constexpr Rounded round_even(u128 sig, int lsb, int digits, int least) noexcept
{
    const int top = highest_bit(sig) + lsb;  // weight of the leading bit
    if (top - (digits - 1) > least) {
        // Above the denormals, where nearly every result lies: with the leading bit moved to
        // bit 127, the digits kept are the top ones of the high half, the next bit decides,
        // and any bit after it breaks a tie.
        const u128 up = shift_left(sig, 127 - highest_bit(sig));
        const std::uint64_t high = high_half(up), low = low_half(up);
        const int spare = 64 - digits;  // bits of the high half below the kept ones
        std::uint64_t kept = high >> spare;
        const bool round = spare == 0 ? (low >> 63) != 0 : ((high >> (spare - 1)) & 1) != 0;
        const bool sticky = spare == 0 ? (low << 1) != 0
                                       : (high & ((std::uint64_t{1} << (spare - 1)) - 1)) != 0 || low != 0;
        const int target = top - (digits - 1);
        if (round && (sticky || (kept & 1))) {
            ++kept;
            // All ones rounded up to the next power of two (for 64 digits, past the top).
            if (kept == 0 || (spare > 0 && (kept >> digits) != 0))
                return {std::uint64_t{1} << (digits - 1), target + 1};
        }
        return {kept, target};
    }
    const int target = top - (digits - 1) > least ? top - (digits - 1) : least;
    const int drop = target - lsb;
    if (drop <= 0)
        return {shift_left(sig, -drop), target};
    if (drop > 128)
        return {0, target};  // below a quarter of the grid step
    const u128 kept = drop == 128 ? 0 : shift_right(sig, drop);
    // Up where the first dropped bit is set and either a later one or the last kept bit is.
    const bool round = (shift_right(sig, drop - 1) & 1) != 0;
    const bool sticky = low_bits(sig, drop - 1) != 0;
    u128 out = kept;
    if (round && (sticky || (kept & 1)))
        ++out;
    if (shift_right(out, digits) != 0)  // all ones rounded up to the next power of two
        return {out >> 1, target + 1};
    return {out, target};
}

}  // namespace soft_extended_detail

class SoftExtended {
    using u128 = soft_extended_detail::u128;

public:
    constexpr SoftExtended() noexcept = default;  // +0

    // Every double is exact in this format; NaNs keep their payload and become quiet.
    constexpr SoftExtended(double value) noexcept { *this = from_double(value); }

    // Not from long double: that is another format on every platform this type serves, and a
    // constant written as one would differ from the hardware path's. Write 12 / 10, not 1.2L.
    SoftExtended(long double) = delete;

    template <std::integral Integer>
    constexpr SoftExtended(Integer value) noexcept
    {
        const bool negative = value < 0;
        // Through the unsigned type, so the most negative value has a magnitude too.
        const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
        if (magnitude != 0)
            *this = pack(negative, magnitude, 0);
    }

    // The 80-bit encoding: sign and biased exponent, then the significand with its leading bit.
    static constexpr SoftExtended from_bits(std::uint16_t sign_exponent,
                                            std::uint64_t significand) noexcept
    {
        SoftExtended out;
        out.sign_exponent_ = sign_exponent;
        out.significand_ = significand;
        return out;
    }
    constexpr std::uint16_t sign_exponent() const noexcept { return sign_exponent_; }
    constexpr std::uint64_t significand() const noexcept { return significand_; }

    // Rounded to nearest, ties to even, with double's denormals and overflow to infinity.
    explicit constexpr operator double() const noexcept;

    constexpr bool is_finite() const noexcept
    {
        return exponent_field() != soft_extended_detail::all_ones_exponent;
    }
    constexpr bool is_nan() const noexcept
    {
        return exponent_field() == soft_extended_detail::all_ones_exponent &&
               (significand_ << 1) != 0;
    }

    friend constexpr SoftExtended operator-(SoftExtended x) noexcept
    {
        x.sign_exponent_ ^= soft_extended_detail::sign_bit;
        return x;
    }
    friend constexpr SoftExtended operator+(SoftExtended x) noexcept { return x; }

    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept
    {
        return add(a, b, false);
    }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept
    {
        return add(a, b, true);
    }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept;
    friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept;
    // The square root, rounded like the four operations; -0 stays -0, below zero is NaN.
    friend constexpr SoftExtended sqrt(SoftExtended x) noexcept;

    constexpr SoftExtended &operator+=(SoftExtended b) noexcept { return *this = *this + b; }
    constexpr SoftExtended &operator-=(SoftExtended b) noexcept { return *this = *this - b; }
    constexpr SoftExtended &operator*=(SoftExtended b) noexcept { return *this = *this * b; }
    constexpr SoftExtended &operator/=(SoftExtended b) noexcept { return *this = *this / b; }

    // IEEE comparison: NaN is unordered with everything, -0 equals +0.
    friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) noexcept;
    friend constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept
    {
        return std::is_eq(a <=> b);
    }

private:
    // A finite nonzero value as sig * 2^lsb with the leading bit of sig at bit 63.
    struct Finite {
        bool negative;
        int lsb;
        std::uint64_t sig;
    };
    enum class Kind { zero, finite, infinity, nan };

    constexpr int exponent_field() const noexcept
    {
        return sign_exponent_ & soft_extended_detail::all_ones_exponent;
    }
    constexpr bool negative() const noexcept
    {
        return sign_exponent_ & soft_extended_detail::sign_bit;
    }
    constexpr Kind kind() const noexcept
    {
        const int field = exponent_field();
        if (field == soft_extended_detail::all_ones_exponent)
            return (significand_ << 1) == 0 ? Kind::infinity : Kind::nan;
        if (significand_ == 0)
            return Kind::zero;
        return Kind::finite;
    }
    constexpr Finite finite() const noexcept
    {
        using namespace soft_extended_detail;
        const int field = exponent_field();
        if (field != 0)
            return {negative(), field - normal_lsb_offset, significand_};
        const int shift = std::countl_zero(significand_);  // a denormal, normalised
        return {negative(), least_lsb - shift, significand_ << shift};
    }

    static constexpr SoftExtended zero(bool negative) noexcept
    {
        return from_bits(negative ? soft_extended_detail::sign_bit : 0, 0);
    }
    static constexpr SoftExtended infinity(bool negative) noexcept
    {
        using namespace soft_extended_detail;
        return from_bits(static_cast<std::uint16_t>((negative ? sign_bit : 0) | all_ones_exponent),
                         leading_bit);
    }
    // What an invalid operation gives: the negative quiet NaN with the smallest payload.
    static constexpr SoftExtended default_nan() noexcept
    {
        using namespace soft_extended_detail;
        return from_bits(sign_bit | all_ones_exponent, leading_bit | quiet_bit);
    }
    // Of two NaN operands the one with the larger significand goes on, on a tie the positive
    // one; either way it comes out quiet.
    static constexpr SoftExtended propagate(SoftExtended a, SoftExtended b) noexcept
    {
        SoftExtended out = a;
        if (!a.is_nan() || (b.is_nan() && (b.significand_ > a.significand_ ||
                                           (b.significand_ == a.significand_ && !b.negative()))))
            out = b;
        out.significand_ |= soft_extended_detail::quiet_bit;
        return out;
    }

    // sig * 2^lsb (sig != 0), rounded to this format.
    static constexpr SoftExtended pack(bool negative, u128 sig, int lsb) noexcept
    {
        using namespace soft_extended_detail;
        const Rounded r = round_even(sig, lsb, 64, least_lsb);
        const auto sign = static_cast<std::uint16_t>(negative ? sign_bit : 0);
        const auto significand = static_cast<std::uint64_t>(r.sig);
        if (significand == 0)
            return zero(negative);
        if (!(significand & leading_bit))
            return from_bits(sign, significand);  // a denormal
        const int field = r.lsb + normal_lsb_offset;
        if (field >= all_ones_exponent)
            return infinity(negative);
        return from_bits(static_cast<std::uint16_t>(sign | field), significand);
    }

    static constexpr SoftExtended from_double(double value) noexcept;
    static constexpr SoftExtended add(SoftExtended a, SoftExtended b, bool subtract) noexcept;

    std::uint64_t significand_ = 0;
    std::uint16_t sign_exponent_ = 0;
};

constexpr SoftExtended SoftExtended::from_double(double value) noexcept
{
    using namespace soft_extended_detail;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const int field = static_cast<int>(bits >> 52) & double_all_ones;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == double_all_ones) {
        if (fraction == 0)
            return infinity(negative);
        const auto sign = static_cast<std::uint16_t>(negative ? sign_bit : 0);
        return from_bits(sign | all_ones_exponent, leading_bit | quiet_bit | (fraction << 11));
    }
    if (field == 0)
        return fraction == 0 ? zero(negative) : pack(negative, fraction, double_least_lsb);
    // A normal double is exact here with its significand moved up to the leading bit.
    const auto sign = static_cast<std::uint16_t>(negative ? sign_bit : 0);
    return from_bits(static_cast<std::uint16_t>(sign | (field - double_lsb_offset - 11 + normal_lsb_offset)),
                     (fraction | (std::uint64_t{1} << 52)) << 11);
}

constexpr SoftExtended::operator double() const noexcept
{
    using namespace soft_extended_detail;
    const std::uint64_t sign = negative() ? std::uint64_t{1} << 63 : 0;
    const auto all_ones = static_cast<std::uint64_t>(double_all_ones) << 52;
    switch (kind()) {
    case Kind::zero:
        return std::bit_cast<double>(sign);
    case Kind::infinity:
        return std::bit_cast<double>(sign | all_ones);
    case Kind::nan:  // the payload's top 52 bits, quiet
        return std::bit_cast<double>(sign | all_ones | ((significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)) |
                                     (std::uint64_t{1} << 51));
    case Kind::finite:
        break;
    }
    const Finite f = finite();
    const Rounded r = round_even(f.sig, f.lsb, double_digits, double_least_lsb);
    const auto fraction = static_cast<std::uint64_t>(r.sig);
    if (!(fraction >> 52))  // a denormal or zero
        return std::bit_cast<double>(sign | fraction);
    const int field = r.lsb + double_lsb_offset;
    if (field >= double_all_ones)
        return std::bit_cast<double>(sign | all_ones);
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(field) << 52) |
                                 (fraction & ((std::uint64_t{1} << 52) - 1)));
}

constexpr SoftExtended SoftExtended::add(SoftExtended a, SoftExtended b, bool subtract) noexcept
{
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::nan || kb == Kind::nan)
        return propagate(a, b);  // before the sign of b is touched: a NaN goes on as it is
    if (subtract)
        b = -b;
    if (ka == Kind::infinity || kb == Kind::infinity) {
        if (ka == Kind::infinity && kb == Kind::infinity && a.negative() != b.negative())
            return default_nan();
        return ka == Kind::infinity ? a : b;
    }
    if (kb == Kind::zero)
        return ka == Kind::zero ? zero(a.negative() && b.negative()) : a;
    if (ka == Kind::zero)
        return b;

    Finite x = a.finite(), y = b.finite();
    if (x.lsb < y.lsb || (x.lsb == y.lsb && x.sig < y.sig)) {
        const Finite t = x;
        x = y;
        y = t;
    }
    // The larger at bits 62..125, the smaller shifted under it; what falls off the end is kept
    // as one sticky bit far below the rounding position.
    constexpr int spare = 62;
    const u128 big = static_cast<u128>(x.sig) << spare;
    u128 small = static_cast<u128>(y.sig) << spare;
    const int apart = x.lsb - y.lsb;
    if (apart >= 128) {
        small = 1;
    } else if (apart > 0) {
        const bool lost = soft_extended_detail::low_bits(small, apart) != 0;
        small = soft_extended_detail::shift_right(small, apart) | (lost ? 1 : 0);
    }
    if (x.negative == y.negative)
        return pack(x.negative, big + small, x.lsb - spare);
    const u128 difference = big - small;
    if (difference == 0)
        return zero(false);  // x - x is +0 when rounding to nearest
    return pack(x.negative, difference, x.lsb - spare);
}

constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept
{
    using Kind = SoftExtended::Kind;
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::nan || kb == Kind::nan)
        return SoftExtended::propagate(a, b);
    const bool negative = a.negative() != b.negative();
    if (ka == Kind::infinity || kb == Kind::infinity) {
        if (ka == Kind::zero || kb == Kind::zero)
            return SoftExtended::default_nan();
        return SoftExtended::infinity(negative);
    }
    if (ka == Kind::zero || kb == Kind::zero)
        return SoftExtended::zero(negative);
    const SoftExtended::Finite x = a.finite(), y = b.finite();
    return SoftExtended::pack(negative, soft_extended_detail::wide_product(x.sig, y.sig),
                              x.lsb + y.lsb);
}

constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept
{
    using Kind = SoftExtended::Kind;
    using u128 = SoftExtended::u128;
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::nan || kb == Kind::nan)
        return SoftExtended::propagate(a, b);
    const bool negative = a.negative() != b.negative();
    if (ka == Kind::infinity)
        return kb == Kind::infinity ? SoftExtended::default_nan() : SoftExtended::infinity(negative);
    if (kb == Kind::infinity)
        return SoftExtended::zero(negative);
    if (kb == Kind::zero)
        return ka == Kind::zero ? SoftExtended::default_nan() : SoftExtended::infinity(negative);
    if (ka == Kind::zero)
        return SoftExtended::zero(negative);
    const SoftExtended::Finite x = a.finite(), y = b.finite();
    // 2^64 * x / y has 64 or 65 bits; two more quotient bits and a sticky bit for the rest
    // give every result at least two bits below its last one.
    // Both significands have their top bit set: the quotient's top bit is whether x.sig
    // reaches y.sig, and the 64 below it come from what is left, which is below y.sig.
    const std::uint64_t top = x.sig >= y.sig ? 1 : 0;
    const soft_extended_detail::Division rest =
        soft_extended_detail::divide_wide(x.sig - (top ? y.sig : 0), y.sig);
    u128 quotient = soft_extended_detail::halves(top, rest.quotient);
    u128 remainder = rest.remainder;
    for (int extra = 0; extra < 2; ++extra) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= y.sig) {
            remainder -= y.sig;
            quotient |= 1;
        }
    }
    quotient = (quotient << 1) | (remainder != 0 ? 1 : 0);
    return SoftExtended::pack(negative, quotient, x.lsb - y.lsb - 64 - 3);
}

constexpr SoftExtended sqrt(SoftExtended x) noexcept
{
    using Kind = SoftExtended::Kind;
    using u128 = SoftExtended::u128;
    switch (x.kind()) {
    case Kind::nan:
        return SoftExtended::propagate(x, x);
    case Kind::zero:
        return x;
    case Kind::infinity:
        return x.negative() ? SoftExtended::default_nan() : x;
    case Kind::finite:
        break;
    }
    if (x.negative())
        return SoftExtended::default_nan();
    // sig * 2^lsb with an even exponent and the significand in [2^126, 2^128): its integer
    // root has exactly 64 bits. The root lies above root + 1/2 exactly where the remainder
    // exceeds the root, and never on it.
    const SoftExtended::Finite f = x.finite();
    const int shift = (f.lsb & 1) ? 63 : 64;
    u128 rest = static_cast<u128>(f.sig) << shift;
    u128 root = 0;
    u128 bit = u128{1} << 126;
    while (bit > rest)
        bit >>= 2;
    for (; bit != 0; bit >>= 2) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    if (rest > root)
        ++root;
    return SoftExtended::pack(false, root, (f.lsb - shift) / 2);
}

constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) noexcept
{
    using Kind = SoftExtended::Kind;
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::nan || kb == Kind::nan)
        return std::partial_ordering::unordered;
    if (ka == Kind::zero && kb == Kind::zero)
        return std::partial_ordering::equivalent;
    // Away from zero the encoding orders by magnitude; the sign then decides.
    const auto magnitude = [](SoftExtended v) {
        return static_cast<SoftExtended::u128>(v.exponent_field()) << 64 | v.significand_;
    };
    const bool na = a.negative() && ka != Kind::zero, nb = b.negative() && kb != Kind::zero;
    if (na != nb)
        return na ? std::partial_ordering::less : std::partial_ordering::greater;
    const auto ma = magnitude(ka == Kind::zero ? SoftExtended() : a);
    const auto mb = magnitude(kb == Kind::zero ? SoftExtended() : b);
    if (ma == mb)
        return std::partial_ordering::equivalent;
    return (ma < mb) != na ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace kavrel::core
