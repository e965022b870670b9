#pragma once
// Steps that a real board cannot tell apart: two steps whose worst-case bands
// [vout_min, vout_max] share a voltage (touching ends included) may give the same output.

#include "worst_case.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kavrel::core {

// For each band, the indices of the other bands it intersects, in their order.
std::vector<std::vector<std::size_t>> overlaps(std::span<const VoutRange> bands);

}  // namespace kavrel::core
