#include "thermal.h"

#include <algorithm>

namespace kavrel::core {

Heat heat(const VoutRange &range, double lowest_divider_ma, const Supply &supply) noexcept
{
    Heat out{};
    const double current_a = supply.load_a + lowest_divider_ma / 1000;
    // An input below the output leaves the regulator nothing to drop: no heat, not a negative
    // one (the headroom warning tells of the missing volts).
    out.p_reg_w = std::max(0.0, supply.vin_max - range.min) * current_a;
    if (supply.theta_ja)
        out.tj_c = supply.ambient_c + out.p_reg_w * *supply.theta_ja;
    out.headroom_v = supply.vin_min - range.max;
    out.vdiff_v = supply.vin_max - range.min;
    out.headroom_short = out.headroom_v < supply.dropout_v;
    out.too_hot = out.tj_c && *out.tj_c > supply.tj_max_c;
    out.vdiff_over = out.vdiff_v > supply.vdiff_max_v;
    return out;
}

}  // namespace kavrel::core
