#include "monte_carlo.h"

#include "board.h"
#include "calculation/evaluate.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <system_error>
#ifndef KAVREL_ONE_THREAD
#include <thread>
#endif

namespace kavrel::core {

namespace {

// A drawn board is computed in plain double, not in the window's extended arithmetic: it is
// no set of entries anyone types, and double's rounding (1e-16 of the value) lies many orders
// below any spread worth sampling. Each code's output is anchored to the exact nominal value
// (see Plan), so a board whose values are all nominal gives exactly that value.
struct Board {
    std::array<double, entry_count> ohm;  // in entry order: R1, R2, RA..RD
    double vref;                // V
    double iadj;                // A
};

class Sampler {
public:
    Sampler(const Divider &divider, const Spread &spread, Distribution distribution) noexcept
        : ohm_{divider.r1, divider.r2, divider.extras[0], divider.extras[1], divider.extras[2],
               divider.extras[3]},
          distribution_(distribution),
          tolerance_(static_cast<double>(spread.tolerance)),
          vref_min_(static_cast<double>(spread.vref_min)),
          vref_max_(static_cast<double>(spread.vref_max)),
          vref_typ_(std::clamp(static_cast<double>(spread.vref_typ), vref_min_, vref_max_)),
          iadj_typ_(static_cast<double>(spread.iadj_typ)),
          iadj_span_(static_cast<double>(spread.iadj_max) - iadj_typ_)
    {
    }

    Board nominal() const noexcept { return {ohm_, vref_typ_, iadj_typ_}; }

    Board draw(Generator &random) const noexcept
    {
        Board b{};
        for (std::size_t k = 0; k < ohm_.size(); ++k)
            b.ohm[k] = ohm_[k] * resistor_factor(random);
        b.vref = vref(random);
        b.iadj = iadj_typ_ + iadj_span_ * random.uniform();
        return b;
    }

private:
    double resistor_factor(Generator &random) const noexcept
    {
        if (distribution_ == Distribution::uniform)
            return 1 + tolerance_ * (2 * random.uniform() - 1);
        double z = 0;
        do
            z = random.normal();
        while (std::fabs(z) > 3);
        return 1 + tolerance_ / 3 * z;
    }

    double vref(Generator &random) const noexcept
    {
        const double width = vref_max_ - vref_min_;
        if (distribution_ == Distribution::uniform)
            return vref_min_ + width * random.uniform();
        // TYP lies in [MIN, MAX], so at least half of the draws land inside.
        double v = 0;
        do
            v = vref_typ_ + width / 6 * random.normal();
        while (!(v >= vref_min_ && v <= vref_max_));
        return v;
    }

    std::array<double, entry_count> ohm_;
    Distribution distribution_;
    double tolerance_;
    double vref_min_;
    double vref_max_;
    double vref_typ_;
    double iadj_typ_;
    double iadj_span_;
};

// Vout = Vref + (Vref / R1 + Iadj) / G for each code, G the lower leg's conductance; the
// sixteen conductances are sums over the closed switches, each built from one with a switch
// fewer.
void outputs(const Board &b, double ron, std::span<const unsigned> codes, std::span<double> out) noexcept
{
    const auto ohm = [&b](Entry e) { return b.ohm[static_cast<std::size_t>(e)]; };
    const double drive = b.vref / ohm(Entry::R1) + b.iadj;  // A per siemens of the leg
    std::array<double, switch_states> g{};
    g[0] = 1 / ohm(Entry::R2);
    std::array<double, switch_count> branch{};
    for (std::size_t k = 0; k < branch.size(); ++k)
        branch[k] = 1 / (ohm(extra_of(k)) + ron);
    for (unsigned mask = 1; mask < g.size(); ++mask)
        g[mask] = g[mask & (mask - 1)] + branch[std::countr_zero(mask)];
    for (std::size_t i = 0; i < codes.size(); ++i)
        out[i] = b.vref + drive / g[codes[i] % g.size()];
}

// What every block needs to know of each code.
struct CodePlan {
    unsigned code;
    double centre;       // exact nominal output (extended arithmetic, stored)
    double anchor;       // centre minus the double arithmetic's nominal output: a few ulp
    double band_centre;  // the window's vout
    double band_half;    // V, or -1 for no band
    double target;       // V, the code's target
    double target_half;  // V, or -1 for no target or no band
    double histogram_lo;
    double histogram_hi;
    double histogram_scale;  // bins per volt, 0 where the band has no width
};

struct Tally {
    std::vector<double> min, max;
    std::vector<std::uint64_t> in_band;
    std::vector<std::uint64_t> in_target;
    std::vector<std::uint64_t> histogram;  // code-major, bins each

    Tally(std::size_t codes, unsigned bins)
        : min(codes, std::numeric_limits<double>::infinity()),
          max(codes, -std::numeric_limits<double>::infinity()), in_band(codes), in_target(codes),
          histogram(codes * bins)
    {
    }
};

class Run {
public:
    Run(const Divider &divider, const Spread &spread, std::span<const unsigned> codes,
        const MonteCarloRequest &request)
        : sampler_(divider, spread, request.distribution), request_(request),
          codes_(codes.begin(), codes.end()),
          blocks_((request.boards + boards_per_block - 1) / boards_per_block),
          sums_(sum_at(blocks_, 0))
    {
        const Board nominal = sampler_.nominal();
        std::vector<double> plain(codes.size());
        outputs(nominal, request.switch_ron, codes_, plain);
        const Parasitics ron_only{request.switch_ron};
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const Divider at = divider.with(switches_of(codes[i]));
            const Divider real = with_switch_ron(at, request.switch_ron);
            CodePlan p{};
            p.code = codes[i];
            p.centre = operating_point(real, spread.vref_typ, spread.iadj_typ).vout;
            p.anchor = p.centre - plain[i];  // exact: the two lie within a factor of two
            p.band_centre = results(at).vout;
            p.band_half = request.band_pct ? p.band_centre * (*request.band_pct / 100) : -1;
            p.target_half = -1;
            for (const auto &[code, volts] : request.targets) {
                if (code == codes[i] && request.band_pct) {
                    p.target = volts;
                    p.target_half = volts * (*request.band_pct / 100);
                }
            }
            const VoutRange band = worst_case(at, spread, ron_only);
            p.histogram_lo = band.min;
            p.histogram_hi = band.max;
            p.histogram_scale = band.max > band.min ? request.histogram_bins / (band.max - band.min) : 0;
            plans_.push_back(p);
        }
    }

    std::uint64_t blocks() const noexcept { return blocks_; }

    void block(std::uint64_t index, Tally &tally) noexcept
    {
        const std::size_t n_codes = codes_.size();
        const unsigned bins = request_.histogram_bins;
        Generator random(request_.seed, index);
        const std::uint64_t first = index * boards_per_block;
        const std::uint64_t count = std::min(boards_per_block, request_.boards - first);
        // Per block, then into the job's tally: jobs write no shared cache line per board.
        std::vector<double> v(n_codes), sum(n_codes), sum_sq(n_codes);
        std::vector<double> low(tally.min), high(tally.max);
        std::vector<std::uint64_t> in_band(n_codes), in_target(n_codes);
        for (std::uint64_t b = 0; b < count; ++b) {
            outputs(sampler_.draw(random), request_.switch_ron, codes_, v);
            for (std::size_t i = 0; i < n_codes; ++i) {
                const CodePlan &p = plans_[i];
                const double out = v[i] + p.anchor;
                const double d = out - p.centre;
                sum[i] += d;
                sum_sq[i] += d * d;
                low[i] = std::min(low[i], out);
                high[i] = std::max(high[i], out);
                in_band[i] += std::fabs(out - p.band_centre) <= p.band_half;
                in_target[i] += std::fabs(out - p.target) <= p.target_half;
                if (bins) {
                    const double at = (out - p.histogram_lo) * p.histogram_scale;
                    const unsigned bin = at <= 0 ? 0 : at >= bins ? bins - 1 : static_cast<unsigned>(at);
                    ++tally.histogram[i * bins + bin];
                }
            }
        }
        for (std::size_t i = 0; i < n_codes; ++i) {
            tally.min[i] = low[i];
            tally.max[i] = high[i];
            tally.in_band[i] += in_band[i];
            tally.in_target[i] += in_target[i];
            sums_[sum_at(index, i)] = sum[i];
            sums_[sum_at(index, i) + 1] = sum_sq[i];
        }
    }

    std::vector<CodeSummary> summaries(const std::vector<Tally> &tallies) const
    {
        const std::size_t n_codes = codes_.size();
        const unsigned bins = request_.histogram_bins;
        const double n = static_cast<double>(request_.boards);
        std::vector<CodeSummary> out;
        for (std::size_t i = 0; i < n_codes; ++i) {
            const CodePlan &p = plans_[i];
            double sum = 0;
            double sum_sq = 0;
            for (std::uint64_t b = 0; b < blocks_; ++b) {  // in block order, whatever ran them
                sum += sums_[sum_at(b, i)];
                sum_sq += sums_[sum_at(b, i) + 1];
            }
            CodeSummary s{};
            s.code = p.code;
            s.centre = p.centre;
            s.mean = p.centre + sum / n;
            const double var = request_.boards > 1 ? (sum_sq - sum * (sum / n)) / (n - 1) : 0;
            s.sd = std::sqrt(std::max(0.0, var));
            s.min = std::numeric_limits<double>::infinity();
            s.max = -s.min;
            std::uint64_t in_band = 0;
            std::uint64_t in_target = 0;
            s.histogram.assign(bins, 0);
            for (const Tally &t : tallies) {
                s.min = std::min(s.min, t.min[i]);
                s.max = std::max(s.max, t.max[i]);
                in_band += t.in_band[i];
                in_target += t.in_target[i];
                for (unsigned k = 0; k < bins; ++k)
                    s.histogram[k] += t.histogram[i * bins + k];
            }
            if (request_.band_pct)
                s.yield_pct = 100 * static_cast<double>(in_band) / n;
            if (p.target_half >= 0)
                s.yield_target_pct = 100 * static_cast<double>(in_target) / n;
            s.histogram_lo = p.histogram_lo;
            s.histogram_hi = p.histogram_hi;
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    Sampler sampler_;
    MonteCarloRequest request_;
    std::vector<unsigned> codes_;
    std::vector<CodePlan> plans_;
    std::uint64_t blocks_;
    std::vector<double> sums_;  // per block and code: sum and sum of squares of (out - centre)

    // Where a block's sums for a code lie in sums_ (the whole size for block blocks_). Below
    // 2^20 on every platform, 32-bit ones too: max_boards keeps the blocks under 2^14.
    std::size_t sum_at(std::uint64_t block, std::size_t code) const noexcept
    {
        return static_cast<std::size_t>((block * codes_.size() + code) * 2);
    }
};

}  // namespace

std::optional<std::vector<CodeSummary>> monte_carlo(const Divider &divider, const Spread &spread,
                                                    std::span<const unsigned> codes,
                                                    const MonteCarloRequest &request,
                                                    const MonteCarloControl &control)
{
    MonteCarloRequest checked = request;  // out-of-range requests are brought into range
    checked.boards = std::clamp<std::uint64_t>(request.boards, 1, max_boards);
    checked.histogram_bins = std::min(request.histogram_bins, max_histogram_bins);
    Run run(divider, spread, codes, checked);
    const unsigned jobs = static_cast<unsigned>(
        std::clamp<std::uint64_t>(request.jobs, 1, std::min<std::uint64_t>(max_jobs, run.blocks())));
    std::vector<Tally> tallies(jobs, Tally(codes.size(), checked.histogram_bins));
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&](Tally &tally) {
        for (;;) {
            if (control.cancel && control.cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::uint64_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= run.blocks())
                return;
            run.block(index, tally);
#ifdef KAVREL_ONE_THREAD
            monte_carlo_progress(std::min((index + 1) * boards_per_block, checked.boards), checked.boards);
#endif
            if (control.boards_done) {
                const std::uint64_t first = index * boards_per_block;
                control.boards_done->fetch_add(std::min(boards_per_block, checked.boards - first),
                                               std::memory_order_relaxed);
            }
        }
    };
    {
#ifndef KAVREL_ONE_THREAD
        std::vector<std::jthread> helpers;
        try {
            for (unsigned t = 1; t < jobs; ++t)
                helpers.emplace_back(work, std::ref(tallies[t]));
        } catch (const std::system_error &) {
            // No more threads to be had: the ones running take the rest of the blocks, and the
            // result does not depend on how many there are.
        }
#endif
        work(tallies[0]);  // alone, it takes every block
    }
    if (stopped)
        return std::nullopt;
    return run.summaries(tallies);
}

#ifdef KAVREL_ONE_THREAD
// Nothing, unless the program defines its own (the web page's module does).
[[gnu::weak]] void monte_carlo_progress(std::uint64_t, std::uint64_t) noexcept {}
#endif

}  // namespace kavrel::core
