// Every input is an entry text. The reader must survive it and give exactly the double that a
// second, independent reading (decimal_oracle) gives: same bits, NaN for NaN, and the sign of
// a zero kept.

#include "decimal_oracle.h"
#include "report.h"

#include "calc/core/read_resistance.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libFuzzer's buffer holds exactly size bytes, with no terminator for the reader to lean on.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const double got = kavrel::core::read_resistance(text);
    const auto want = kavrel::fuzz::oracle_read(text);
    if (!kavrel::fuzz::same_double(got, want.value)) {
        using kavrel::fuzz::hexfloat;
        const std::string what = "reader " + hexfloat(got) + " but oracle " +
                                 hexfloat(want.value) + " (from \"" + want.normalised + "\")";
        kavrel::fuzz::fail(what, text);
    }
    return 0;
}
