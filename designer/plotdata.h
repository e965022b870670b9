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
    // Boards drawn, counted in equal bins from band_min to band_max; empty where none were.
    std::vector<std::uint64_t> histogram;
};

struct PlotData {
    std::vector<PlotCode> codes;  // top to bottom, highest output first
    double axis_min = 0;          // V, a round figure at or below every band and target
    double axis_max = 1;          // V
    double tick_step = 1;         // V, between labelled ticks
};

PlotData plot_data(const std::vector<CodeRow> &rows);

}  // namespace kavrel::designer
