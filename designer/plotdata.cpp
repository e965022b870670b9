#include "plotdata.h"

#include <algorithm>
#include <cmath>

namespace kavrel::designer {

namespace {

// 1, 2 or 5 times a power of ten, giving at most about eight ticks over span.
double nice_step(double span)
{
    const double raw = span / 8;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= raw)
            return m * decade;
    }
    return 10 * decade;
}

}  // namespace

PlotData plot_data(const std::vector<CodeRow> &rows)
{
    PlotData out;
    for (const CodeRow &row : rows) {
        // The rows carry their overlaps among the very codes shown, as the steps table lists them.
        PlotCode code{code_name(row.step.switches), row.step.shown.vout, row.step.range.min,
                      row.step.range.max, row.target, !row.step.overlaps.empty(), {}};
        if (row.step.monte_carlo)
            code.histogram = row.step.monte_carlo->histogram;  // binned over the worst-case band
        out.codes.push_back(std::move(code));
    }
    std::stable_sort(out.codes.begin(), out.codes.end(),
                     [](const PlotCode &a, const PlotCode &b) { return a.nominal > b.nominal; });
    if (out.codes.empty())
        return out;
    double low = out.codes.front().band_min;
    double high = out.codes.front().band_max;
    for (const PlotCode &c : out.codes) {
        low = std::min({low, c.band_min, c.target.value_or(c.band_min)});
        high = std::max({high, c.band_max, c.target.value_or(c.band_max)});
    }
    const double span = std::max(high - low, 0.1);
    out.tick_step = nice_step(span);
    out.axis_min = std::floor(low / out.tick_step) * out.tick_step;
    out.axis_max = std::ceil(high / out.tick_step) * out.tick_step;
    if (out.axis_max <= out.axis_min)
        out.axis_max = out.axis_min + out.tick_step;
    return out;
}

}  // namespace kavrel::designer
