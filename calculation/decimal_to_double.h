#pragma once
// A decimal text to the nearest double, as std::from_chars(first, last, value) does it with
// chars_format::general: result_out_of_range where the text is a nonzero number that becomes
// zero, or a finite one that becomes infinity. Every reader of the core takes it from here.
//
// Where the standard library has no floating-point from_chars (libc++ for WebAssembly),
// KAVREL_FAST_FLOAT_FROM_CHARS selects fast_float, which rounds correctly as well but reports
// overflow and underflow only as the value it gives.

#include <charconv>

#ifdef KAVREL_FAST_FLOAT_FROM_CHARS
#include <cmath>
#include <fast_float/fast_float.h>
#endif

namespace kavrel::core {

inline std::from_chars_result decimal_to_double(const char *first, const char *last, double &value)
{
#ifdef KAVREL_FAST_FLOAT_FROM_CHARS
    double read = 0;
    const auto parsed = fast_float::from_chars(first, last, read);
    std::from_chars_result result{parsed.ptr, parsed.ec};
    if (result.ec != std::errc{})
        return result;
    const char *p = first;
    if (p != result.ptr && *p == '-')
        ++p;
    const bool numeric = p != result.ptr && (*p == '.' || (*p >= '0' && *p <= '9'));  // not inf or nan
    bool nonzero = false;
    for (; numeric && p != result.ptr && *p != 'e' && *p != 'E'; ++p)
        nonzero = nonzero || (*p >= '1' && *p <= '9');
    if (numeric && (std::isinf(read) || (read == 0 && nonzero)))
        result.ec = std::errc::result_out_of_range;
    else
        value = read;
    return result;
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace kavrel::core
