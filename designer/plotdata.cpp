/*
 * Builds the plot's data from analysis rows, converts it to percent, fits or zooms its axis and
 * words the readout of one code. plot_data makes the codes in volts, sorts them and fits an axis
 * over their extent; in_percent and zoomed each return a changed copy, so the data in volts stays
 * available to the caller. extent and fit_axis are shared by the volt and percent forms, which
 * keeps their axes under the same rules.
 */
#include "plotdata.h"

#include "calculation/fixed_text.h"

#include <algorithm>
#include <cmath>

namespace kavrel::designer {

namespace {

// 1, 2 or 5 times a power of ten, giving at most about eight ticks over span.
double nice_step(double span)
{
    // A span of 3 gives raw 0.375 and decade 0.1; 0.1 and 0.2 are too small, so the step is 0.5.
    // The span must be above zero for the logarithm.
    const double raw = span / 8;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= raw)
            return m * decade;
    }
    // Reached when raw lies above five decades: a span of 60 gives raw 7.5 and a step of 10.
    return 10 * decade;
}

std::string signed_two(double v)
{
    std::string t = core::two_decimals(v);
    // A small negative such as -0.004 rounds to "-0.00"; it is turned into "+0.00" here.
    if (t == "-0.00")
        t = "0.00";
    return t[0] == '-' ? t : '+' + t;
}

}  // namespace

// Rounds both ends outward to a multiple of the step: 1.23 to 4.1 gives a step of 0.5 and an axis
// from 1.0 to 4.5.
void fit_axis(PlotData &data, double low, double high)
{
    // At least a tenth of a unit, so that one code alone still has an axis to stand on.
    const double span = std::max(high - low, 0.1);
    data.tick_step = nice_step(span);
    data.axis_min = std::floor(low / data.tick_step) * data.tick_step;
    data.axis_max = std::ceil(high / data.tick_step) * data.tick_step;
    // Equal ends that lie on a multiple of the step would leave an axis of no width, by which the
    // painter divides.
    if (data.axis_max <= data.axis_min)
        data.axis_max = data.axis_min + data.tick_step;
}

PlotData zoomed(const PlotData &data, double low, double high)
{
    PlotData out = data;
    out.axis_min = low;
    // Keeps the width above zero, as nice_step needs.
    out.axis_max = std::max(high, low + 1e-9);
    out.tick_step = nice_step(out.axis_max - out.axis_min);
    return out;
}

// There must be at least one code, since front() is read; the callers here check first. A missing
// target or yield end falls back to the band's own and so changes nothing, and fault_max is left
// out.
std::pair<double, double> extent(const PlotData &data)
{
    double low = data.codes.front().band_min;
    double high = data.codes.front().band_max;
    for (const PlotCode &c : data.codes) {
        low = std::min({low, c.band_min, c.nominal, c.target.value_or(c.band_min), c.yield_min.value_or(c.band_min)});
        high = std::max({high, c.band_max, c.nominal, c.target.value_or(c.band_max), c.yield_max.value_or(c.band_max)});
    }
    return {low, high};
}

PlotData plot_data(const std::vector<CodeRow> &rows, std::optional<double> yield_band_pct,
                   std::optional<double> vout_limit_v)
{
    PlotData out;
    for (const CodeRow &row : rows) {
        // The rows carry their overlaps among the very codes shown, as the steps table lists them.
        PlotCode code{code_name(row.step.switches), row.step.shown.vout, row.step.range.min,
                      row.step.range.max, row.target, !row.step.overlaps.empty(), row.step.overlaps,
                      row.error_pct, {}, {}, {}, {}, {}, false, std::nullopt, false};
        if (const auto &mc = row.step.monte_carlo) {
            code.histogram = mc->histogram;  // binned over the worst-case band
            code.yield_pct = mc->yield_pct;
            code.yield_target_pct = mc->yield_target_pct;
            if (yield_band_pct && mc->yield_pct) {
                // The band the target asks for, where the code has one: what the boards must meet.
                const double centre = mc->yield_target_pct && row.target ? *row.target : code.nominal;
                code.yield_min = centre * (1 - *yield_band_pct / 100);
                code.yield_max = centre * (1 + *yield_band_pct / 100);
            }
        }
        if (const auto &faults = row.step.faults) {
            code.fault_marker = true;
            code.fault_max = faults->max_v;
            // A fault maximum that is not known counts as over the limit whenever a limit is set.
            code.fault_over_limit = vout_limit_v && (!faults->max_v || *faults->max_v > *vout_limit_v);
        }
        out.codes.push_back(std::move(code));
    }
    // Codes with equal nominals keep the order of the rows. After this an index into codes is no
    // longer an index into rows.
    std::stable_sort(out.codes.begin(), out.codes.end(),
                     [](const PlotCode &a, const PlotCode &b) { return a.nominal > b.nominal; });
    if (out.codes.empty())
        return out;
    const auto [low, high] = extent(out);
    fit_axis(out, low, high);
    return out;
}

PlotData in_percent(const PlotData &volts)
{
    PlotData out = volts;
    for (PlotCode &c : out.codes) {
        // Taken before the fields are overwritten, because nominal may itself be the reference.
        // With a target of 5 V, a nominal of 4.95 becomes -1 and a band from 4.9 to 5.1 becomes -2
        // to 2.
        const double reference = c.target.value_or(c.nominal);
        auto pct = [reference](double v) { return (v / reference - 1) * 100; };
        c.band_min = pct(c.band_min);
        c.band_max = pct(c.band_max);
        c.nominal = pct(c.nominal);
        if (c.yield_min)
            c.yield_min = pct(*c.yield_min);
        if (c.yield_max)
            c.yield_max = pct(*c.yield_max);
        if (c.fault_max)
            c.fault_max = pct(*c.fault_max);
        if (c.target)
            c.target = 0.0;
    }
    if (out.codes.empty())
        return out;
    const auto [low, high] = extent(out);
    fit_axis(out, std::min(low, 0.0), std::max(high, 0.0));  // zero, where the targets are, always shown
    return out;
}

// Percent figures carry a sign, volts do not. The last line has no newline after it, so splitting
// the text gives no empty line at the end.
std::string readout(const PlotCode &c, const char *unit)
{
    const std::string u = std::string(" ") + unit;
    auto figure = [&](double v) { return std::string(unit) == "%" ? signed_two(v) + u : core::two_decimals(v) + u; };
    std::string out = c.name + "\n";
    out += "min " + figure(c.band_min) + "\n";
    out += "nominal " + figure(c.nominal) + "\n";
    out += "max " + figure(c.band_max) + "\n";
    if (c.target)
        out += "target " + figure(*c.target) + "\n";
    if (c.error_pct)
        out += "error " + signed_two(*c.error_pct) + " %\n";
    if (c.yield_target_pct)
        out += "yield to target " + core::two_decimals(*c.yield_target_pct) + " %\n";
    if (c.yield_pct)
        out += "yield " + core::two_decimals(*c.yield_pct) + " %\n";
    if (c.fault_marker)
        out += "one fault up to " + (c.fault_max ? figure(*c.fault_max) : std::string("the supply's highest")) +
               (c.fault_over_limit ? ", above the limit\n" : "\n");
    std::string overlaps;
    for (const std::string &o : c.overlapping)
        overlaps += (overlaps.empty() ? "" : ", ") + o;
    out += "overlaps " + (overlaps.empty() ? std::string("none") : overlaps);
    return out;
}

}  // namespace kavrel::designer
