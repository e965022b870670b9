/*
 * Widens the stored doubles to extended before any arithmetic, so no intermediate sum or product
 * is rounded to double.
 */
#include "extended.h"

namespace kavrel::core {

extended parallel_resistance(double a, double b) noexcept
{
    const extended ea = a;
    const extended eb = b;
    return (eb * ea) / (eb + ea);  // ohm
}

extended output_voltage(double r1, double radj, extended vref) noexcept
{
    const extended er1 = r1;
    return ((er1 + radj) / er1) * vref;  // V
}

}  // namespace kavrel::core
