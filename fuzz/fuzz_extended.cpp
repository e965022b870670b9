// The integer extended precision against the x87 unit, bit for bit: sum, difference, product
// and quotient of two operands, their square roots, both as doubles, a double brought in, and
// the order of the two. Input: two shape bytes, then two 80-bit encodings (significand, then
// sign and exponent, little-endian), then optionally a double.
//
// Raw bytes seldom make a tie or a carry, so two shape bytes steer them there. The first: its
// low six bits are a count n, bit 6 sets the second exponent near the first (sums that
// interact). The second picks what is done to both significands: nothing, cut to n trailing
// zeros (exact ties in sums and products), filled with ones below the top n bits (results that
// round up to a power of two), or thinned to the top bit, one bit n places down and the last
// bit (a half last place with a little more, where a lost bit decides).

#include "report.h"

#include "calculation/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

static_assert(LDBL_MANT_DIG == 64, "the reference here is x87 long double");

namespace {

using kavrel::core::SoftExtended;
using kavrel::fuzz::fail;
using kavrel::fuzz::hexfloat;

constexpr std::size_t encoding_size = 10;
constexpr std::uint64_t leading = std::uint64_t{1} << 63;

struct Operand {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
};

Operand read_operand(const std::uint8_t *p)
{
    Operand o{};
    std::memcpy(&o.significand, p, sizeof o.significand);
    std::memcpy(&o.sign_exponent, p + sizeof o.significand, sizeof o.sign_exponent);
    return o;
}

// Only the encodings arithmetic produces: the leading bit set exactly when the field is not 0.
SoftExtended canonical(Operand o)
{
    const bool field_zero = (o.sign_exponent & 0x7fff) == 0;
    const std::uint64_t significand = field_zero ? o.significand & ~leading : o.significand | leading;
    return SoftExtended::from_bits(o.sign_exponent, significand);
}

long double hardware(SoftExtended v)
{
    long double h = 0;
    const std::uint64_t significand = v.significand();
    const std::uint16_t sign_exponent = v.sign_exponent();
    std::memcpy(&h, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char *>(&h) + sizeof significand, &sign_exponent, sizeof sign_exponent);
    return h;
}

SoftExtended soft(long double h)
{
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &h, sizeof significand);
    std::memcpy(&sign_exponent, reinterpret_cast<const char *>(&h) + sizeof significand, sizeof sign_exponent);
    return SoftExtended::from_bits(sign_exponent, significand);
}

std::string hex(SoftExtended v)
{
    static constexpr char nibble[] = "0123456789abcdef";
    std::string out;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += nibble[(v.sign_exponent() >> shift) & 15];
    out += ':';
    for (int shift = 60; shift >= 0; shift -= 4)
        out += nibble[(v.significand() >> shift) & 15];
    return out;
}

bool same(SoftExtended a, SoftExtended b)
{
    return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

bool same(double a, double b)  // NaN payloads included
{
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

void shape(std::uint8_t how, std::uint8_t significands, Operand &a, Operand &b)
{
    const unsigned n = how & 63;
    for (Operand *o : {&a, &b}) {
        switch (significands & 3) {
        case 1:
            o->significand &= ~std::uint64_t{0} << n;
            break;
        case 2:
            o->significand |= n == 0 ? ~std::uint64_t{0} : ~std::uint64_t{0} >> n;
            break;
        case 3:
            o->significand = leading | (leading >> n) | (o->significand & 1);
            break;
        }
    }
    if (how & 64) {
        const int delta = static_cast<std::int8_t>(b.sign_exponent & 0xff) % 80;
        const int field = ((a.sign_exponent & 0x7fff) + delta) & 0x7fff;
        b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | field);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t operands_at = 2;
    if (size < operands_at + 2 * encoding_size)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    Operand oa = read_operand(data + operands_at), ob = read_operand(data + operands_at + encoding_size);
    shape(data[0], data[1], oa, ob);
    const SoftExtended a = canonical(oa), b = canonical(ob);
    const long double ha = hardware(a), hb = hardware(b);

    const struct {
        char op;
        SoftExtended got;
        long double expected;
    } results[] = {{'+', a + b, ha + hb}, {'-', a - b, ha - hb}, {'*', a * b, ha * hb}, {'/', a / b, ha / hb}};
    for (const auto &r : results) {
        if (!same(r.got, soft(r.expected)))
            fail(hex(a) + " " + r.op + " " + hex(b) + " gives " + hex(r.got) + ", the hardware " +
                     hex(soft(r.expected)),
                 input);
    }
    for (const SoftExtended v : {a, b}) {
        if (!same(static_cast<double>(v), static_cast<double>(hardware(v))))
            fail("double of " + hex(v) + " is " + hexfloat(static_cast<double>(v)), input);
        if (!same(sqrt(v), soft(std::sqrt(hardware(v)))))
            fail("the square root of " + hex(v) + " is " + hex(sqrt(v)), input);
    }
    if ((a < b) != (ha < hb) || (a == b) != (ha == hb) || (a > b) != (ha > hb))
        fail("the order of " + hex(a) + " and " + hex(b) + " differs", input);

    const std::size_t at = operands_at + 2 * encoding_size;
    if (size >= at + sizeof(double)) {
        double d = 0;
        std::memcpy(&d, data + at, sizeof d);
        if (!same(SoftExtended(d), soft(d)))
            fail("the double " + hexfloat(d) + " becomes " + hex(SoftExtended(d)), input);
    }
    return 0;
}
