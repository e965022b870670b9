#include "leg_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrel::core {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

// Sums and differences of up to this many targets' windows: more terms add up wider windows.
constexpr std::size_t most_terms = 3;

// The outputs are within a part in 10^15 of the exact function of the conductances; the
// windows allow a part in 10^12 on the output and a part in 10^9 on each conductance.
constexpr double output_margin = 1e-12;
constexpr double conductance_margin = 1e-9;

unsigned leg_of(unsigned code) noexcept { return 1U | (code << 1); }

}  // namespace

LegBounds::LegBounds(const std::vector<unsigned> &codes, const std::vector<extended> &vouts,
                     const Values &values)
    : vouts_(vouts), window_low_(codes.size()), window_high_(codes.size())
{
    g_.reserve(values.size());
    for (const Value &v : values)
        g_.push_back(1 / v.ohm);
    for (const unsigned code : codes)
        used_ |= leg_of(code);

    // Every signed combination of at most most_terms targets that adds up to one leg-shaped
    // sum (each resistor once or not at all).
    const std::size_t n = codes.size();
    std::vector<Term> terms;
    const auto add_if_leg = [&] {
        std::array<int, slots> count{};
        for (const Term &t : terms) {
            for (std::size_t s = 0; s < slots; ++s) {
                if (leg_of(codes[t.target]) & (1U << s))
                    count[s] += t.minus ? -1 : 1;
            }
        }
        unsigned mask = 0;
        for (std::size_t s = 0; s < slots; ++s) {
            if (count[s] != 0 && count[s] != 1)
                return;
            mask |= count[s] == 1 ? 1U << s : 0U;
        }
        if (mask != 0)
            constraints_.push_back({mask, terms});
    };
    const auto choose = [&](auto &self, std::size_t from) -> void {
        if (!terms.empty())
            add_if_leg();
        if (terms.size() == most_terms)
            return;
        for (std::size_t t = from; t < n; ++t) {
            for (const bool minus : {false, true}) {
                terms.push_back({static_cast<std::uint8_t>(t), minus});
                self(self, t + 1);
                terms.pop_back();
            }
        }
    };
    choose(choose, 0);
}

void LegBounds::set_cap(double r1, double limit)
{
    ++windows_;
    const extended r = r1;
    for (std::size_t t = 0; t < vouts_.size(); ++t) {
        const extended v = vouts_[t];
        const extended high_vout = v * (1 + extended(limit) / 100) * (1 + extended(output_margin));
        const extended low_vout = v * (1 - extended(limit) / 100) * (1 - extended(output_margin));
        const extended high_radj = r * (high_vout / reference_voltage - 1);
        const extended low_radj = r * (low_vout / reference_voltage - 1);
        window_low_[t] = static_cast<double>((1 - extended(conductance_margin)) / high_radj);
        window_high_[t] = low_radj > 0
                              ? static_cast<double>((1 + extended(conductance_margin)) / low_radj)
                              : infinite;
    }
    for (Constraint &c : constraints_) {
        double low = 0, high = 0;
        for (const Term &t : c.terms) {
            low += t.minus ? -window_high_[t.target] : window_low_[t.target];
            high += t.minus ? -window_low_[t.target] : window_high_[t.target];
        }
        c.low = low;
        c.high = high;
    }
}

LegBounds::Ranges LegBounds::full() const
{
    Ranges r;
    r.first.fill(0);
    r.last.fill(static_cast<std::uint32_t>(g_.size() - 1));
    return r;
}

bool LegBounds::narrow(const LowerLeg &fixed, Ranges &ranges, unsigned touched) const
{
    std::array<double, slots> low{}, high{};  // S: each resistor's conductance
    std::array<bool, slots> free{};
    for (std::size_t s = 0; s < slots; ++s) {
        if (!(used_ & (1U << s)))
            continue;
        if (fixed[s] != 0) {
            low[s] = high[s] = 1 / fixed[s];
        } else {
            free[s] = true;
            low[s] = g_[ranges.last[s]];
            high[s] = g_[ranges.first[s]];
        }
    }
    // Ranges settled under these windows only move through the constraints on what changed.
    if (ranges.windows == 0 || ranges.windows != windows_)
        touched = (1U << slots) - 1;
    ranges.windows = windows_;
    // Each sweep looks at the constraints on a resistor whose range moved in the last one (or
    // was fixed since): ranges only narrow, over finitely many indices, so it ends.
    for (unsigned moved = touched; moved != 0;) {
        const unsigned looked = moved;
        moved = 0;
        for (const Constraint &c : constraints_) {
            if (!(c.mask & looked))
                continue;
            double least = 0, most = 0;
            for (std::size_t s = 0; s < slots; ++s) {
                if (c.mask & (1U << s)) {
                    least += low[s];
                    most += high[s];
                }
            }
            if (least > c.high || most < c.low)
                return false;
            for (std::size_t s = 0; s < slots; ++s) {
                if (!(c.mask & (1U << s)) || !free[s])
                    continue;
                const double top = c.high - (least - low[s]);
                const double bottom = c.low - (most - high[s]);
                std::uint32_t &first = ranges.first[s], &last = ranges.last[s];
                if (top < high[s]) {  // the values above top go: the smallest resistances
                    const auto it = std::lower_bound(g_.begin() + first, g_.begin() + last + 1, top,
                                                     [](double g, double x) { return g > x; });
                    if (it == g_.begin() + last + 1)
                        return false;
                    first = static_cast<std::uint32_t>(it - g_.begin());
                    high[s] = *it;
                    moved |= 1U << s;
                }
                if (bottom > low[s]) {
                    const auto it = std::upper_bound(g_.begin() + first, g_.begin() + last + 1, bottom,
                                                     [](double x, double g) { return x > g; });
                    if (it == g_.begin() + first)
                        return false;
                    last = static_cast<std::uint32_t>(it - g_.begin() - 1);
                    low[s] = g_[last];
                    moved |= 1U << s;
                }
            }
        }
    }
    return true;
}

double LegBounds::least_cap(double r1, const LowerLeg &fixed)
{
    const auto consistent = [&](double cap) {
        set_cap(r1, cap);
        Ranges r = full();
        return narrow(fixed, r, (1U << slots) - 1);
    };
    if (consistent(0))
        return 0;
    double refuted = 0, held = 1;
    for (int k = 0; !consistent(held); ++k) {
        refuted = held;
        held *= 2;
        if (k == 64)  // beyond any error worth a bound
            return refuted;
    }
    while (held - refuted > 1e-3 * held) {
        const double mid = refuted + (held - refuted) / 2;
        (consistent(mid) ? held : refuted) = mid;
    }
    return refuted;
}

}  // namespace kavrel::core
