#pragma once
// A second, deliberately different reading of an entry text, for the fuzzer to compare the
// reader against. It keeps the significant digits as text, writes the number out again as
// "<sign>0.<digits>e<exponent>" and hands that to the C library's strtod_l under the "C"
// locale, which rounds correctly for any length. Slow and allocating: a test oracle only.

#include <string>
#include <string_view>

namespace kavrel::fuzz {

struct OracleReading {
    std::string normalised;  // the decimal handed to strtod_l, or "" for INF/NAN/limits
    double value;
};

OracleReading oracle_read(std::string_view text);

}  // namespace kavrel::fuzz
