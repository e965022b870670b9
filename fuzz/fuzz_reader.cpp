// Every input is an entry text. The reader must survive it and give exactly the double that a
// second, independent reading (decimal_oracle) gives: same bits, NaN for NaN, and the sign of
// a zero kept. The same bytes also build a second text, a long significand with an exponent
// anywhere in a double's range: correct rounding is hardest there, and mutations of raw text
// seldom get that far.

#include "decimal_oracle.h"
#include "report.h"

#include "calculation/read_resistance.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t ten_to_19 = 10'000'000'000'000'000'000ULL;  // 19 digits below this
constexpr int lowest_exponent = -360;   // 19 digits e-360 is below half the smallest subnormal
constexpr int exponent_span = 700;      // ... up to e339, beyond the largest double

std::string built_decimal(std::string_view bytes)
{
    std::uint64_t significand = 0;
    std::uint16_t exponent_bits = 0;
    std::memcpy(&significand, bytes.data(), sizeof significand);
    std::memcpy(&exponent_bits, bytes.data() + sizeof significand, sizeof exponent_bits);
    const auto point_at = static_cast<unsigned char>(bytes[sizeof significand + sizeof exponent_bits]);

    std::string digits;
    for (significand %= ten_to_19; significand != 0 || digits.empty(); significand /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + significand % 10));
    if (point_at <= digits.size())
        digits.insert(point_at, 1, '.');
    const int exponent = lowest_exponent + exponent_bits % exponent_span;
    return digits + 'e' + std::to_string(exponent);
}

void compare(std::string_view text)
{
    const double got = kavrel::core::read_resistance(text);
    const auto want = kavrel::fuzz::oracle_read(text);
    if (!kavrel::fuzz::same_double(got, want.value)) {
        using kavrel::fuzz::hexfloat;
        const std::string what = "reader " + hexfloat(got) + " but oracle " +
                                 hexfloat(want.value) + " (from \"" + want.normalised + "\")";
        kavrel::fuzz::fail(what, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libFuzzer's buffer holds exactly size bytes, with no terminator for the reader to lean on.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    compare(text);
    if (size >= sizeof(std::uint64_t) + sizeof(std::uint16_t) + 1)
        compare(built_decimal(text));
    return 0;
}
