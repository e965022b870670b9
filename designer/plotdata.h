#pragma once
// What the plot draws, and nothing of how: one line per switch code on a common voltage
// axis. The widget, the SVG and the PNG all paint from this, and tests check it.

#include "analysis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavrel::designer {

struct PlotCode {
    std::string name;               // "none", "A", "AB", ...
    double nominal = 0;             // V
    double band_min = 0;            // V, worst case
    double band_max = 0;            // V
    std::optional<double> target;   // V
    bool overlaps = false;          // its band meets another code's
    std::vector<std::string> overlapping;  // the codes it meets, by name
    std::optional<double> error_pct;       // nominal against the target
    std::optional<double> yield_pct;       // boards inside the yield band about the nominal
    std::optional<double> yield_target_pct;  // boards inside it about the target, where there is one
    std::optional<double> yield_min;       // V, the yield band: about the target where there is one
    std::optional<double> yield_max;       // V
    // Boards drawn, counted in equal bins from band_min to band_max; empty where none were.
    std::vector<std::uint64_t> histogram;
    // The highest output any single fault gives, where the code's faults were worked out:
    // nothing there where it is the highest the supply allows and no supply is given. The
    // axis is not widened for it; a marker beyond the axis is drawn at its end.
    bool fault_marker = false;
    std::optional<double> fault_max;  // V
    bool fault_over_limit = false;    // it may exceed the load's limit
};

struct PlotData {
    std::vector<PlotCode> codes;  // top to bottom, highest output first
    double axis_min = 0;          // V, a round figure at or below every band and target
    double axis_max = 1;          // V
    double tick_step = 1;         // V, between labelled ticks
};

// yield_band_pct: the boards' yield band, +- that share of each code's nominal, where one is set;
// vout_limit_v: the load's limit, against which each code's fault maximum is marked.
PlotData plot_data(const std::vector<CodeRow> &rows, std::optional<double> yield_band_pct = std::nullopt,
                   std::optional<double> vout_limit_v = std::nullopt);

// The same codes as each one's error from its target in percent (from its own nominal where it
// has none), so that a narrow band on a wide voltage axis is seen: every figure becomes
// (v / reference - 1) * 100 and the axis is fitted again.
PlotData in_percent(const PlotData &volts);

// A round axis over [low, high] (at least a tenth wide) with about eight labelled ticks.
void fit_axis(PlotData &data, double low, double high);

// The same plot over [low, high] exactly, ticks at round figures inside it: a zoomed view.
PlotData zoomed(const PlotData &data, double low, double high);

// The lowest and highest figure drawn: every band, target and yield band.
std::pair<double, double> extent(const PlotData &data);

// What the readout says of one code: its band, nominal, target, error, yield and overlaps,
// one item a line. unit: "V" or "%".
std::string readout(const PlotCode &code, const char *unit);

}  // namespace kavrel::designer
