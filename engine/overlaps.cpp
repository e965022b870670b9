/*
 * Tests each ordered pair of bands, so an overlap between bands 0 and 2 is listed under both,
 * while a band never lists itself.
 */
#include "overlaps.h"

namespace kavrel::core {

std::vector<std::vector<std::size_t>> overlaps(std::span<const VoutRange> bands)
{
    std::vector<std::vector<std::size_t>> out(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        for (std::size_t j = 0; j < bands.size(); ++j) {
            if (i != j && bands[i].min <= bands[j].max && bands[j].min <= bands[i].max)
                out[i].push_back(j);
        }
    }
    return out;
}

}  // namespace kavrel::core
