// The integer extended precision: its stated results on the hard cases (ties, the ends of
// the range, results that round up to a power of two, square roots), agreement with the x87 hardware bit
// for bit on seeded random operands where there is such hardware, and the circuit's own
// calculation on designs where a wider significand would store a different double.

#include "calculation/circuit.h"
#include "calculation/fixed_text.h"
#include "calculation/soft_extended.h"

#include <QtTest>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using namespace kavrel::core;

Q_DECLARE_METATYPE(SoftExtended)

namespace {

#if LDBL_MANT_DIG == 64
// A 64-bit significand in long double identifies the x87 format. Each hardware check in the tests
// depends on this flag.
constexpr bool have_hardware = true;
using Hardware = long double;
#else
// These functions are not templates, so the compiler still checks the branches that if constexpr
// discards. Hardware must therefore name a type for which they compile, even where they never run.
constexpr bool have_hardware = false;
using Hardware = double;  // a stand-in, never used for a check
#endif

// The 113-bit significand some platforms give long double, for the designs it would change.
#if defined(__SIZEOF_FLOAT128__)
__extension__ using Wide = __float128;
// The compiler's own 128-bit type is tried first, so the wide comparison also runs where long
// double has only 64 bits. The __extension__ prefix keeps pedantic builds from warning about the
// type.
constexpr bool have_wide = true;
#elif LDBL_MANT_DIG == 113
using Wide = long double;
constexpr bool have_wide = true;
#else
using Wide = double;
constexpr bool have_wide = false;
#endif

// The first argument holds the sign in bit 15 and the biased exponent in the low 15 bits. The
// second is the whole significand, whose bit 63 is the explicit integer bit.
constexpr SoftExtended ext(std::uint16_t sign_exponent, std::uint64_t significand)
{
    return SoftExtended::from_bits(sign_exponent, significand);
}

constexpr std::uint16_t one_exponent = 0x3fff;  // 2^0
// Unlike in a double, the leading 1 is stored, so a normal value must have this bit set. The last
// bit of the significand of 1 is then worth 2^-63.
constexpr std::uint64_t leading = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};
constexpr SoftExtended one = ext(one_exponent, leading);
// The exponent field 0x7fff is kept for infinities and NaNs, so finite values end at 0x7ffe. This
// one is (2 - 2^-63) * 2^16383.
constexpr SoftExtended largest = ext(0x7ffe, all_ones);
constexpr SoftExtended smallest_normal = ext(0x0001, leading);
// Field 0 has the same scale as field 1, 2^-16382, but no leading bit. The lowest bit is therefore
// worth 2^-16382 * 2^-63 = 2^-16445.
constexpr SoftExtended smallest_denormal = ext(0x0000, 1);
constexpr SoftExtended infinity = ext(0x7fff, leading);
// The x87 unit returns this pattern for an invalid operation such as 0 / 0. Its sign bit is set,
// so the expected NaN in those rows is the negative one.
constexpr SoftExtended default_nan = ext(0xffff, 0xc000000000000000);

// Sign with exponent, a colon, then the significand, each padded to full width: 1 prints as
// 3fff:8000000000000000. A failure message thus shows the exact bits.
QString hex(SoftExtended v)
{
    return QStringLiteral("%1:%2")
        .arg(v.sign_exponent(), 4, 16, QLatin1Char('0'))
        .arg(v.significand(), 16, 16, QLatin1Char('0'));
}

QString hex(double v) { return QString::asprintf("%a", v); }

// Bits are compared instead of values because == finds -0 equal to +0 and a NaN unequal to itself.
// Signs of zero and NaN payloads are part of what these tests check.
bool same(SoftExtended a, SoftExtended b)
{
    return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The 80-bit encoding in and out of the hardware type (its first ten bytes on x86).
Hardware to_hardware(SoftExtended v)
{
    // long double takes more than ten bytes in memory, so the object is zeroed first and the
    // padding has a known value.
    Hardware h{};
    if constexpr (have_hardware) {
        const std::uint64_t significand = v.significand();
        const std::uint16_t sign_exponent = v.sign_exponent();
        // x86 is little-endian and stores the significand in bytes 0 to 7 and the sign and
        // exponent in bytes 8 and 9. Copying bytes keeps a signalling NaN as it is, whereas a
        // floating-point conversion could make it quiet.
        std::memcpy(&h, &significand, sizeof significand);
        std::memcpy(reinterpret_cast<char *>(&h) + sizeof significand, &sign_exponent,
                    sizeof sign_exponent);
    }
    return h;
}

SoftExtended from_hardware(Hardware h)
{
    // Without the hardware type these zeros are returned unchanged, so the result means something
    // only under have_hardware.
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    if constexpr (have_hardware) {
        std::memcpy(&significand, &h, sizeof significand);
        std::memcpy(&sign_exponent, reinterpret_cast<const char *>(&h) + sizeof significand,
                    sizeof sign_exponent);
    }
    return ext(sign_exponent, significand);
}

// The same expression runs for SoftExtended and for the hardware type, so both sides of a
// comparison go through identical operators. Any character other than +, - and * divides.
template <class Real>
Real apply(char op, Real a, Real b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

// Operands drawn from families that reach different paths of the rounding.
enum class Family {
    any_encoding,        // every exponent, denormals, infinities and NaNs
    near_one,            // exponents within 70 of each other: sums that interact
    short_significands,  // few significant bits: exact ties in sums and products
    range_ends,          // around the smallest denormal and the largest finite value
    runs_of_ones,        // long runs of ones: results that carry up to a power of two
    few_bits,            // a few bits set, the last often among them: ties decided by a lost bit
};

// The numbers are taken straight from a seeded generator, so a failing operand turns up again when
// the same build runs with the same seed. Adding or removing a call to rng_ changes every operand
// after it.
class Draw {
public:
    Draw(Family family, std::uint64_t seed) : family_(family), rng_(seed) {}

    SoftExtended operator()()
    {
        std::uint64_t significand = rng_();
        int field = static_cast<int>(rng_() & 0x7fff);
        const bool negative = rng_() & 1;
        switch (family_) {
        // A random field is 0 or 0x7fff only about once in 16,000 draws. Forcing one draw in eight
        // there brings up zeros, denormals, infinities and NaNs often enough to meet each other.
        case Family::any_encoding:
            if (rng_() % 8 == 0)
                field = rng_() % 2 ? 0 : 0x7fff;
            break;
        // The offsets run from -35 to 34, so two exponents differ by at most 69. That reaches just
        // past the 64 bits of the significand, where the smaller operand only affects the
        // rounding.
        case Family::near_one:
            field = one_exponent - 35 + static_cast<int>(rng_() % 70);
            break;
        // Shifting by 0 to 63 leaves between 64 and 1 of the top bits. Short operands give results
        // whose dropped part is often exactly one half.
        case Family::short_significands:
            field = one_exponent - 40 + static_cast<int>(rng_() % 80);
            significand &= all_ones << (rng_() % 64);
            break;
        // Half the draws take fields 0 to 69 and the rest the 70 fields up to 0x7ffe, so results
        // underflow into denormals or overflow to infinity.
        case Family::range_ends:
            field = rng_() % 2 ? static_cast<int>(rng_() % 70) : 0x7ffe - static_cast<int>(rng_() % 70);
            break;
        case Family::runs_of_ones:
            field = one_exponent - 66 + static_cast<int>(rng_() % 132);
            significand = rng_() % 2 ? all_ones : all_ones << (rng_() % 64);
            break;
        // The top bit, one random bit and, half the time, the last bit are set. A lone last bit
        // far below the rounding position decides whether a result is a tie.
        case Family::few_bits:
            field = one_exponent - 70 + static_cast<int>(rng_() % 140);
            significand = leading | (leading >> (rng_() % 64)) | (rng_() & 1);
            break;
        }
        // Only the encodings arithmetic produces: the leading bit is set exactly off field 0.
        significand = field == 0 ? significand & ~leading : significand | leading;
        // The sign goes in bit 15 above the 15-bit field. With field 0x7fff the random low bits
        // make NaNs, both quiet and signalling.
        return ext(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand);
    }

    // Every bit pattern can occur, so the conversion from double also meets denormals, infinities
    // and NaNs.
    double any_double() { return std::bit_cast<double>(rng_()); }
    // The random shift spreads the magnitudes from one bit to 64. Only a shift of 0 can leave the
    // top bit set, so about one integer in 128 is negative.
    std::int64_t any_integer() { return static_cast<std::int64_t>(rng_() >> (rng_() % 64)); }

private:
    Family family_;
    std::mt19937_64 rng_;
};

// By default the extra legs are zero and all the switches open, which leaves only R1 and R2 in the
// circuit.
Divider divider(double r1, double r2, std::array<double, 4> extras = {}, Switches closed = {})
{
    return Divider{r1, r2, extras, closed};
}

}  // namespace

Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Divider)

class TestExtended : public QObject {
    Q_OBJECT

private slots:
    void arithmetic_data();
    void arithmetic();
    void squareRoot_data();
    void squareRoot();
    void convertsToDouble_data();
    void convertsToDouble();
    void comparesAsNumbers();

    void matchesHardware_data();
    void matchesHardware();

    void keepsTheLastDigitOfTheCircuit();
    void storesWhatTheHardwareStores_data();
    void storesWhatTheHardwareStores();
};

// The values streamed into a row must have exactly the column's type, which is why plain numbers
// are wrapped in SoftExtended. The expected values are mostly written as bits, so that they do not
// rest on the arithmetic under test.
void TestExtended::arithmetic_data()
{
    QTest::addColumn<char>("op");
    QTest::addColumn<SoftExtended>("a");
    QTest::addColumn<SoftExtended>("b");
    QTest::addColumn<SoftExtended>("expected");

    // The step above 1 is 2^-63, so this is half of it. Adding it to 1 lands midway between two
    // values, and the one with an even last bit wins.
    const SoftExtended half_ulp_of_one = 0x1p-64;
    const SoftExtended one_up = ext(one_exponent, leading | 1);  // 1 + 2^-63
    QTest::newRow("1 + 2^-64: a tie, stays at even 1") << '+' << one << half_ulp_of_one << one;
    QTest::newRow("1 + 1.5 * 2^-64: above the tie") << '+' << one << SoftExtended(0x1.8p-64) << one_up;
    QTest::newRow("1 + (2^-64 + 2^-127): a lost bit lifts it off the tie")
        << '+' << one << ext(one_exponent - 64, leading | 1) << one_up;
    QTest::newRow("(1 + 2^-63) + 2^-64: a tie, up to even")
        << '+' << one_up << half_ulp_of_one << ext(one_exponent, leading | 2);
    // The significand is all ones and therefore odd, so the tie goes up. The carry runs through
    // all 64 bits, and the exponent has to rise by one.
    QTest::newRow("(2 - 2^-63) + 2^-64 rounds up to 2")
        << '+' << ext(one_exponent, all_ones) << half_ulp_of_one << SoftExtended(2);
    // Below 1 the step is only 2^-64, half the step above it, so 2^-65 is the tie on this side.
    // Rounding with the step above 1 would go wrong in the next two rows.
    QTest::newRow("1 - 2^-65: a tie just below a power of two, to 1")
        << '-' << one << SoftExtended(0x1p-65) << one;
    QTest::newRow("1 - (2^-65 + 2^-128): a lost bit takes it below the tie")
        << '-' << one << ext(one_exponent - 65, leading | 1) << ext(one_exponent - 1, all_ones);
    QTest::newRow("1 - 2^-64 is exact below a power of two")
        << '-' << one << half_ulp_of_one << ext(one_exponent - 1, all_ones);
    QTest::newRow("1 - 2^-200: far apart, rounds back to 1") << '-' << one << SoftExtended(0x1p-200) << one;
    QTest::newRow("x - x is +0") << '-' << SoftExtended(1.5) << SoftExtended(1.5) << SoftExtended(0);
    QTest::newRow("-0 + -0 is -0") << '+' << SoftExtended(-0.0) << SoftExtended(-0.0) << SoftExtended(-0.0);
    // The square is 2^64 + 2^33 + 1. From 2^64 on the step is 2, so the final 1 is exactly half a
    // step and is dropped in favour of the even neighbour. The expected value is built from steps
    // that are all exact.
    QTest::newRow("(2^32 + 1)^2: an exact tie in a product, to even")
        << '*' << SoftExtended(4294967297) << SoftExtended(4294967297)
        << SoftExtended(std::uint64_t{1} << 63) * 2 + SoftExtended(std::uint64_t{1} << 33);
    QTest::newRow("1 / 3 rounds up") << '/' << one << SoftExtended(3) << ext(0x3ffd, 0xaaaaaaaaaaaaaaab);
    // The quotient repeats the bits 111000. After ten groups and 1110 the 64 bits are full, and
    // the first bit dropped is 0, so the result goes down.
    QTest::newRow("1 / 9 rounds down") << '/' << one << SoftExtended(9) << ext(0x3ffb, 0xe38e38e38e38e38e);
    QTest::newRow("largest * 2 overflows to infinity") << '*' << largest << SoftExtended(2) << infinity;
    // The last place of the largest value is 2^16320, and field 0x7ffe - 64 is 2^16319, exactly
    // half of it. All ones is odd, so the tie goes up and leaves the range; a quarter of the last
    // place, in a later row, does not.
    QTest::newRow("largest + half its last place: a tie that overflows")
        << '+' << largest << ext(0x7ffe - 64, leading) << infinity;
    QTest::newRow("largest + a little less than that stays") << '+' << largest << ext(0x7ffe - 65, leading) << largest;
    QTest::newRow("-largest - largest is -infinity") << '-' << -largest << largest << -infinity;
    QTest::newRow("smallest normal / 2 is an exact denormal")
        << '/' << smallest_normal << SoftExtended(2) << ext(0x0000, leading >> 1);
    QTest::newRow("smallest denormal / 2: a tie, to +0") << '/' << smallest_denormal << SoftExtended(2) << SoftExtended(0);
    // Three units halved is 1.5 units, midway between 1 and 2, and 2 is even. The row before it
    // halves one unit, where the even neighbour is 0.
    QTest::newRow("three smallest denormals / 2: a tie, to even 2")
        << '/' << ext(0x0000, 3) << SoftExtended(2) << ext(0x0000, 2);
    // The sum carries into bit 63, so the field must change from 0 to 1. Both fields have the same
    // scale, so nothing is shifted.
    QTest::newRow("largest denormal + smallest denormal is the smallest normal")
        << '+' << ext(0x0000, leading - 1) << smallest_denormal << smallest_normal;
    QTest::newRow("denormal * 2^64 is normal and exact")
        << '*' << ext(0x0000, 3) << SoftExtended(0x1p64) << ext(3, 0xc000000000000000);
    QTest::newRow("1 / 0 is infinity") << '/' << one << SoftExtended(0) << infinity;
    QTest::newRow("-1 / +0 is -infinity") << '/' << -one << SoftExtended(0) << -infinity;
    QTest::newRow("0 / 0 is the default NaN") << '/' << SoftExtended(0) << SoftExtended(0) << default_nan;
    QTest::newRow("infinity - infinity is the default NaN") << '-' << infinity << infinity << default_nan;
    QTest::newRow("0 * infinity is the default NaN") << '*' << SoftExtended(0) << infinity << default_nan;
    // Both operands are quiet NaNs. The one with the larger significand is returned whole, with
    // its own sign, and its position as left or right operand does not decide it.
    QTest::newRow("of two NaNs the larger payload goes on")
        << '+' << ext(0x7fff, 0xc000000000000001) << ext(0xffff, 0xc000000000000002)
        << ext(0xffff, 0xc000000000000002);
    QTest::newRow("equal payloads: the positive NaN goes on")
        << '*' << ext(0xffff, 0xc000000000000005) << ext(0x7fff, 0xc000000000000005)
        << ext(0x7fff, 0xc000000000000005);
    // Bit 62 marks a quiet NaN. Setting it turns 0x8000000000000005 into 0xc000000000000005 and
    // leaves the rest of the payload alone.
    QTest::newRow("a signalling NaN comes out quiet, its sign kept")
        << '-' << one << ext(0xffff, 0x8000000000000005) << ext(0xffff, 0xc000000000000005);
}

void TestExtended::arithmetic()
{
    QFETCH(char, op);
    QFETCH(SoftExtended, a);
    QFETCH(SoftExtended, b);
    QFETCH(SoftExtended, expected);

    const SoftExtended got = apply(op, a, b);
    QVERIFY2(same(got, expected), qPrintable(hex(got) + " instead of " + hex(expected)));
    // The hardware is held to the table as well, so a wrong expected value shows up on an x87
    // machine instead of being blamed on the integer code.
    if constexpr (have_hardware) {
        const SoftExtended hardware = from_hardware(apply(op, to_hardware(a), to_hardware(b)));
        QVERIFY2(same(hardware, expected), qPrintable("the hardware gives " + hex(hardware)));
    }
}

void TestExtended::squareRoot_data()
{
    QTest::addColumn<SoftExtended>("value");
    QTest::addColumn<SoftExtended>("expected");

    QTest::newRow("4 is exact") << SoftExtended(4) << SoftExtended(2);
    QTest::newRow("2 rounds down") << SoftExtended(2) << ext(one_exponent, 0xb504f333f9de6484);
    QTest::newRow("3 rounds up") << SoftExtended(3) << ext(one_exponent, 0xddb3d742c265539e);
    // The operand is 4 * (1 - 2^-64), and its root is just under 2 - 2^-64, the midpoint between
    // the last value below 2 and 2 itself. A root that lost the tiny remainder would see a tie and
    // round up to 2.
    QTest::newRow("just below 4: all ones below 2")
        << ext(one_exponent + 1, all_ones) << ext(one_exponent, all_ones);
    // The exponent -16445 is odd, so the root is sqrt(2) * 2^-8223. The field is 16383 - 8223 =
    // 0x1fe0, and the significand is the one from the root of 2. The operand has to be normalised
    // first.
    QTest::newRow("the smallest denormal: 2^-8222.5") << smallest_denormal << ext(0x1fe0, 0xb504f333f9de6484);
    QTest::newRow("the largest value") << largest << ext(0x5ffe, all_ones);
    QTest::newRow("-0 stays -0") << SoftExtended(-0.0) << SoftExtended(-0.0);
    QTest::newRow("infinity stays") << infinity << infinity;
    QTest::newRow("-1 is the default NaN") << -one << default_nan;
    QTest::newRow("-infinity is the default NaN") << -infinity << default_nan;
    QTest::newRow("a signalling NaN comes out quiet")
        << ext(0x7fff, 0x8000000000000005) << ext(0x7fff, 0xc000000000000005);
}

void TestExtended::squareRoot()
{
    QFETCH(SoftExtended, value);
    QFETCH(SoftExtended, expected);

    const SoftExtended got = sqrt(value);
    QVERIFY2(same(got, expected), qPrintable(hex(got) + " instead of " + hex(expected)));
    if constexpr (have_hardware) {
        const SoftExtended hardware = from_hardware(std::sqrt(to_hardware(value)));
        QVERIFY2(same(hardware, expected), qPrintable("the hardware gives " + hex(hardware)));
    }
}

void TestExtended::convertsToDouble_data()
{
    QTest::addColumn<SoftExtended>("value");
    QTest::addColumn<double>("expected");

    const double largest_double = DBL_MAX;
    const std::uint64_t largest_double_bits = 0xfffffffffffff800;  // its 53 bits, at the top
    // A double keeps 53 of the 64 bits, so 11 are dropped and 0x400 is exactly half of the last
    // one kept, 0x800. In 0xc00 the kept bit is odd, so that tie goes up.
    QTest::newRow("1 + 2^-53: a tie, to even 1") << ext(one_exponent, leading | 0x400) << 1.0;
    QTest::newRow("just above that tie rounds up") << ext(one_exponent, leading | 0x401) << 1 + 0x1p-52;
    QTest::newRow("1 + 3 * 2^-53: a tie, up to even") << ext(one_exponent, leading | 0xc00) << 1 + 0x1p-51;
    QTest::newRow("2 - 2^-63 rounds up to 2") << ext(one_exponent, all_ones) << 2.0;
    QTest::newRow("largest double + just under half its last place")
        << ext(one_exponent + 1023, largest_double_bits | 0x3ff) << largest_double;
    // The kept bits are all ones and so odd: the tie rounds up to 2^1024, which a double cannot
    // hold, and gives infinity.
    QTest::newRow("largest double + half its last place: a tie that overflows")
        << ext(one_exponent + 1023, largest_double_bits | 0x400) << HUGE_VAL;
    QTest::newRow("2^1024 is beyond double") << ext(one_exponent + 1024, leading) << HUGE_VAL;
    QTest::newRow("the largest value is -infinity when negative") << -largest << -HUGE_VAL;
    // Below 2^-1022 a double has fewer than 53 bits, so the rounding position moves up. Here the
    // choice is between one and two units of 2^-1074. Rounding to 53 bits first and again
    // afterwards could give a different double.
    QTest::newRow("1.5 * the smallest double: a tie, to even 2")
        << SoftExtended(0x1p-1074) * SoftExtended(1.5) << 0x1p-1073;
    QTest::newRow("a denormal double comes back exactly")
        << SoftExtended(0x1.23456p-1054) << 0x1.23456p-1054;
    QTest::newRow("half the smallest double: a tie, to zero") << ext(one_exponent - 1075, leading) << 0.0;
    QTest::newRow("just above half the smallest double")
        << ext(one_exponent - 1075, leading | 1) << 0x1p-1074;
    // The value is far below half the smallest double and vanishes, but its sign must survive,
    // which only the bit comparison can tell.
    QTest::newRow("the smallest denormal is -0 when negative") << -smallest_denormal << -0.0;
    QTest::newRow("-infinity") << -infinity << -HUGE_VAL;
}

void TestExtended::convertsToDouble()
{
    QFETCH(SoftExtended, value);
    QFETCH(double, expected);

    const double got = static_cast<double>(value);
    QVERIFY2(same(got, expected), qPrintable(hex(got) + " instead of " + hex(expected)));
    if constexpr (have_hardware) {
        const double hardware = static_cast<double>(to_hardware(value));
        QVERIFY2(same(hardware, expected), qPrintable("the hardware gives " + hex(hardware)));
    }
}

void TestExtended::comparesAsNumbers()
{
    const SoftExtended nan = default_nan;
    QVERIFY(SoftExtended(-0.0) == SoftExtended(0));
    // A NaN is unordered: every comparison with it is false except !=. An implementation that
    // compared the stored bits would call it equal to itself.
    QVERIFY(!(nan == nan));
    QVERIFY(nan != nan);
    QVERIFY(!(nan < one) && !(nan > one) && !(nan <= one) && !(nan >= one));
    // Among negative values the larger encoding is the smaller number, so the order has to reverse
    // below zero. The chain runs from -infinity up through the denormals to infinity.
    QVERIFY(-infinity < -largest && -largest < -one && -one < -smallest_denormal);
    QVERIFY(-smallest_denormal < SoftExtended(0) && SoftExtended(0) < smallest_denormal);
    QVERIFY(smallest_denormal < smallest_normal && smallest_normal < one);
    QVERIFY(one < ext(one_exponent, leading | 1) && largest < infinity);
    QVERIFY(SoftExtended(3) >= 3.0 && SoftExtended(3) <= 3 && !(SoftExtended(3) < 3));
}

void TestExtended::matchesHardware_data()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("any encoding") << Family::any_encoding;
    QTest::newRow("near one another") << Family::near_one;
    QTest::newRow("short significands: ties") << Family::short_significands;
    QTest::newRow("ends of the range") << Family::range_ends;
    QTest::newRow("runs of ones: carries") << Family::runs_of_ones;
    QTest::newRow("a few bits: ties decided far below") << Family::few_bits;
}

void TestExtended::matchesHardware()
{
    if constexpr (!have_hardware)
        QSKIP("no x87 long double on this platform to compare with");
    QFETCH(Family, family);

    constexpr int draws = 100'000;
    // Adding the family's number gives each row its own sequence, and the fixed base repeats it on
    // every run.
    Draw draw(family, 20261223 + static_cast<std::uint64_t>(family));
    for (int n = 0; n < draws; ++n) {
        const SoftExtended a = draw(), b = draw();
        const Hardware ha = to_hardware(a), hb = to_hardware(b);
        // Each family checks 400,000 results this way. The loop stops at the first difference and
        // prints both operands as bits, which can be copied into the table of fixed cases.
        for (const char op : {'+', '-', '*', '/'}) {
            const SoftExtended got = apply(op, a, b);
            const SoftExtended hardware = from_hardware(apply(op, ha, hb));
            if (!same(got, hardware))
                QFAIL(qPrintable(QStringLiteral("%1 %2 %3 gives %4, the hardware %5")
                                     .arg(hex(a), QString(QLatin1Char(op)), hex(b), hex(got), hex(hardware))));
        }
        // About half the operands are negative, so this also exercises the NaN returned for the
        // root of a negative number.
        if (!same(sqrt(a), from_hardware(std::sqrt(ha))))
            QFAIL(qPrintable("the square root of " + hex(a) + " is " + hex(sqrt(a))));
        if (!same(static_cast<double>(a), static_cast<double>(ha)))
            QFAIL(qPrintable("double of " + hex(a) + " is " + hex(static_cast<double>(a))));
        if ((a < b) != (ha < hb) || (a == b) != (ha == hb) || (a <= b) != (ha <= hb))
            QFAIL(qPrintable("comparison of " + hex(a) + " and " + hex(b) + " differs"));

        const double d = draw.any_double();
        if (!same(SoftExtended(d), from_hardware(d)))
            QFAIL(qPrintable("the double " + hex(d) + " becomes " + hex(SoftExtended(d))));
        // 64 significand bits hold every 64-bit integer exactly, so this conversion must not
        // round.
        const std::int64_t i = draw.any_integer();
        if (!same(SoftExtended(i), from_hardware(static_cast<Hardware>(i))))
            QFAIL(qPrintable(QStringLiteral("the integer %1 becomes %2").arg(i).arg(hex(SoftExtended(i)))));
    }
}

void TestExtended::keepsTheLastDigitOfTheCircuit()
{
    // 1.325 exactly: a 64-bit significand stores the double just below it, plain double
    // arithmetic the one just above.
    const Divider d = divider(50, 3);
    const double vout = results_in<SoftExtended>(d).vout;
    QCOMPARE(QString::fromStdString(two_decimals(vout)), QStringLiteral("1.32"));
    // Plain double must give the other text. Otherwise this design would not tell the two
    // precisions apart, and the check above would prove little.
    QCOMPARE(QString::fromStdString(two_decimals(results_in<double>(d).vout)), QStringLiteral("1.33"));
    QVERIFY(same(results(d).vout, vout));  // this build's own path, whichever it is
    if constexpr (have_hardware)
        QVERIFY(same(results_in<Hardware>(d).vout, vout));
}

// Designs where a 113-bit significand stores another double than the x87 unit, found by
// evaluating seeded random designs both ways; the doubles are the x87 unit's.
void TestExtended::storesWhatTheHardwareStores_data()
{
    QTest::addColumn<Divider>("design");
    QTest::addColumn<double>("radj");
    QTest::addColumn<double>("vout");

    // No extra leg is closed, so Radj is R2 itself, 25926, and only Vout can differ. The expected
    // doubles are written in hexadecimal so that each bit is stated.
    QTest::newRow("R1 47751, R2 25926: Vout's last bit")
        << divider(47751, 25926) << 25926.0 << 0x1.edbdc4b76a5c2p+0;
    // The resistors and switches are listed in the order A to D. B and D are open, and their value
    // of 1 only fills the place.
    QTest::newRow("R1 63847, R2 6062, SA 22895, SC 91923: Radj's last bit")
        << divider(63847, 6062, {22895, 1, 91923, 1}, {true, false, true, false})
        << 0x1.1cb6d52a178e4p+12 << 0x1.56d4eb6c88ea7p+0;
    QTest::newRow("R1 2836, R2 89585, SA 62560, SD 44727: both, in Vout's 15th digit")
        << divider(2836, 89585, {62560, 1, 1, 44727}, {true, false, false, true})
        << 0x1.3b9fc282a3a3ap+14 << 0x1.44e85041ee57cp+3;
}

void TestExtended::storesWhatTheHardwareStores()
{
    QFETCH(Divider, design);
    QFETCH(double, radj);
    QFETCH(double, vout);

    // Both results must match in every bit, since a difference in the last place is exactly what
    // these designs were chosen for.
    const auto stores = [&](Results r) { return same(r.radj, radj) && same(r.vout, vout); };
    const Results soft = results_in<SoftExtended>(design);
    QVERIFY2(stores(soft), qPrintable("gives " + hex(soft.radj) + ", " + hex(soft.vout)));
    QVERIFY(stores(results(design)));
    if constexpr (have_hardware)
        QVERIFY(stores(results_in<Hardware>(design)));
    // The wide type has to miss at least one of the two doubles. A row where it matched could not
    // show whether a calculation had used the wrong precision.
    if constexpr (have_wide)
        QVERIFY2(!stores(results_in<Wide>(design)), "a wider significand agrees here");
}

// These tests use no event loop, process or window, so they run without an application object.
QTEST_APPLESS_MAIN(TestExtended)
#include "tst_extended.moc"
