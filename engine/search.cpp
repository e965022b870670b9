#include "search.h"

#include "calculation/fixed_text.h"
#include "leg_bounds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace kavrel::core {

namespace {

constexpr std::size_t lower_count = 1 + switch_count;  // R2, RA..RD
constexpr unsigned all_slots = (1U << lower_count) - 1;

// Room for the rounding of the arithmetic when a bound speaks for values it did not compute.
// A code's output passes at most six roundings to double, each a part in 10^16, so against
// the exact monotonic function it is off by under 1e-15 of itself, and an error of e % by
// under (100 + |e|) * 1e-15 percentage points; the slack is far above that.
double slack(double error_pct) noexcept { return 1e-9 + 1e-12 * std::fabs(error_pct); }

// How far a window on a leg's conductance is widened for the roundings: the window itself and
// the sums it is tested on are worked out in extended precision, a part in 10^19, and the
// error window it comes from already carries the slack above. A part in 10^12 is far above
// both and still narrow enough that, among ten thousand values, few sets fall inside it.
constexpr double conductance_margin = 1e-12;

// The pair table holds n (n + 1) / 2 entries: up to E192's 961 values in the range, about
// 17 MB. A longer stock list is searched level by level, as other codes are.
constexpr std::size_t max_paired_values = 1024;

// How many bounds are worked out between two looks at the stop flag.
constexpr std::uint64_t poll_interval = 4096;

constexpr double infinite = std::numeric_limits<double>::infinity();

using Lower = LowerLeg;

// The least |error| any output can have for a target: that of the doubles next to it. The
// error rises with the output, so no double further away comes closer.
double error_floor(extended target) noexcept
{
    const double near = static_cast<double>(target);
    double least = infinite;
    for (const double v : {std::nextafter(near, -infinite), near, std::nextafter(near, infinite)})
        least = std::min(least, std::fabs(error_pct(v, target)));
    return least;
}

// Set counts stop at the largest 64-bit number: a long stock list searched five deep can
// hold more sets than that.
std::uint64_t times(std::uint64_t a, std::uint64_t b) noexcept
{
    std::uint64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

std::uint64_t plus(std::uint64_t a, std::uint64_t b) noexcept
{
    std::uint64_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

double vout_of(double r1, const Lower &lower, SwitchCode code) noexcept
{
    return results(divider_of(r1, lower, switches_of(code))).vout;
}

// The resistors a code's output depends on, as bits over R2, RA..RD.
unsigned slots_of(SwitchCode code) noexcept { return 1U | (code << 1); }

std::optional<SearchFailure> check(const SearchRequest &request)
{
    const auto &targets = request.targets;
    if (request.values.empty())
        return SearchFailure{SearchFault::no_values};
    if (targets.empty() || targets[0].code != 0)
        return SearchFailure{SearchFault::no_switch_first, targets.empty() ? -1 : 0};
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const int ti = static_cast<int>(t);
        if (targets[t].code >= switch_codes)
            return SearchFailure{SearchFault::unknown_code, ti};
        if (!(targets[t].vout > reference_voltage) || !is_finite(targets[t].vout))
            return SearchFailure{SearchFault::at_or_below_vref, ti};
        for (std::size_t o = 0; o < t; ++o) {
            const int oi = static_cast<int>(o);
            const SwitchCode a = targets[o].code, b = targets[t].code;
            if (a == b)
                return SearchFailure{SearchFault::repeated_code, ti, oi};
            // More switches closed can only lower the output.
            if ((a & b) == a && !(targets[t].vout < targets[o].vout))
                return SearchFailure{SearchFault::contradictory, ti, oi};
            if ((a & b) == b && !(targets[o].vout < targets[t].vout))
                return SearchFailure{SearchFault::contradictory, oi, ti};
        }
    }
    if (request.r1 && !info(Entry::R1).range.accepts(*request.r1))
        return SearchFailure{SearchFault::r1_out_of_range};
    return std::nullopt;
}

// The rating R1 alone needs: the reference across it at the corner that heats it most.
double r1_power(double r1, const Spread &spread) noexcept
{
    const extended r = r1 * (1 - spread.tolerance);
    return static_cast<double>(spread.vref_max * spread.vref_max / r);
}

// The most power lower-leg resistor (1 R2, 2.. RA..RD) burns over the codes, in any arithmetic:
// the leg takes I = Vref / R1 + Iadj (current, at its largest); R's share is I^2 g / (g + h)^2
// with h the rest of the leg's conductance, largest with the rest at the top of their tolerance
// (up), and in g rising up to g = h, falling beyond. The exact figure takes extended, the
// search's quick look ahead of it double.
template <class Real>
Real leg_power_in(const std::array<double, entry_count> &values, std::span<const SwitchCode> codes,
                  std::size_t resistor, Real up, Real down, Real current) noexcept
{
    const std::size_t slot = resistor - 1;
    Real most = 0;
    for (const SwitchCode code : codes) {
        const unsigned slots = slots_of(code);
        if (!(slots & (1U << slot)))
            continue;
        Real h = 0;
        for (std::size_t s = 0; s < lower_count; ++s) {
            if ((slots & (1U << s)) && s != slot)
                h += 1 / (values[s + 1] * up);
        }
        const Real g_low = 1 / (values[resistor] * up), g_high = 1 / (values[resistor] * down);
        const auto share = [&](Real g) { return g / ((g + h) * (g + h)); };
        Real f = share(g_low);
        if (share(g_high) > f)
            f = share(g_high);
        if (h > g_low && h < g_high)
            f = 1 / (4 * h);
        const Real p = current * current * f;
        if (p > most)
            most = p;
    }
    return most;
}

struct R1Choice {
    std::vector<double> r1s;
    std::optional<SearchFailure> failure;  // where none is left, the limit that removed the last
};

// The R1 values to search, each within every limit that R1 alone decides. Where none is left,
// the failure names the last limit that removed values and what the nearest would need.
R1Choice r1_candidates(const SearchRequest &request)
{
    const SearchLimits &limits = request.limits;
    std::vector<double> given;
    if (request.r1)
        given.push_back(*request.r1);
    R1Choice out;
    bool in_range = false;
    double nearest_current = 0, nearest_rating = infinite, nearest_gap = infinite;
    for (const double r1 : request.r1 ? given : [&] {
             std::vector<double> all;
             for (const Value &v : request.values)
                 all.push_back(v.ohm);
             return all;
         }()) {
        if (!request.r1) {
            if (r1 < limits.r1_min || r1 > limits.r1_max)
                continue;
            in_range = true;
            // Compared as currents, so that a load a value draws exactly is met.
            if (!(reference_voltage / r1 >= request.min_load)) {
                const double gap = static_cast<double>(request.min_load - reference_voltage / r1);
                if (gap < nearest_gap) {
                    nearest_gap = gap;
                    nearest_current = static_cast<double>(reference_voltage / r1);
                }
                continue;
            }
        }
        const extended current = reference_voltage / r1;
        const bool below = current < limits.min_divider;
        const bool above = limits.max_divider && current > *limits.max_divider;
        if (below || above) {
            const double gap = static_cast<double>(below ? limits.min_divider - current
                                                         : current - *limits.max_divider);
            if (gap < nearest_gap) {
                nearest_gap = gap;
                nearest_current = static_cast<double>(current);
            }
            continue;
        }
        if (limits.rating_w) {
            const double p = r1_power(r1, limits.spread);
            if (p > *limits.rating_w) {
                nearest_rating = std::min(nearest_rating, p);
                continue;
            }
        }
        out.r1s.push_back(r1);
    }
    if (out.r1s.empty()) {
        if (!request.r1 && !in_range)
            out.failure = SearchFailure{SearchFault::r1_range_empty};
        else if (nearest_rating < infinite)
            out.failure = SearchFailure{SearchFault::rating, -1, -1, nearest_rating};
        else if (!request.r1 && !limits.max_divider && limits.min_divider <= request.min_load)
            out.failure = SearchFailure{SearchFault::no_r1_for_load, -1, -1, nearest_current};
        else
            out.failure = SearchFailure{SearchFault::divider_current, -1, -1, nearest_current};
    }
    return out;
}

// The sorted, repeat-free copy of the values the search walks.
void sort_values(Values &values)
{
    std::sort(values.begin(), values.end(), [](const Value &a, const Value &b) { return a.ohm < b.ohm; });
    values.erase(std::unique(values.begin(), values.end(),
                             [](const Value &a, const Value &b) { return a.ohm == b.ohm; }),
                 values.end());
}

// The resistors a target uses, as bits over R2, RA..RD.
unsigned used_slots(const std::vector<Target> &targets)
{
    unsigned used = 1;
    for (const Target &t : targets)
        used |= 1U | (t.code << 1);
    return used;
}

// Whether each target lies within what the values can give at all.
std::optional<SearchFailure> check_reach(const SearchRequest &request,
                                         const std::vector<double> &r1s)
{
    const double lowest = request.values.front().ohm, highest = request.values.back().ohm;
    Lower all_low, all_high;
    all_low.fill(lowest);
    all_high.fill(highest);
    unsigned locked = 0;
    for (std::size_t s = 0; s < lower_count; ++s)
        locked |= request.locked[s] ? 1U << s : 0U;
    for (std::size_t t = 0; t < request.targets.size(); ++t) {
        const Target &target = request.targets[t];
        // A target on a locked resistor is met as nearly as the lock allows, not refused.
        if (slots_of(target.code) & locked)
            continue;
        // The output falls as R1 grows.
        if (target.vout > vout_of(r1s.front(), all_high, target.code))
            return SearchFailure{SearchFault::above_reach, static_cast<int>(t)};
        if (target.vout < vout_of(r1s.back(), all_low, target.code))
            return SearchFailure{SearchFault::below_reach, static_cast<int>(t)};
    }
    return std::nullopt;
}

struct Ranked {
    Score score;
    std::array<double, entry_count> values{};  // R1, R2, RA..RD; 0 for one not in use
};

bool before(const Ranked &a, const Ranked &b) noexcept
{
    if (a.score.worst != b.score.worst)
        return a.score.worst < b.score.worst;
    if (a.score.outside != b.score.outside)
        return a.score.outside < b.score.outside;
    if (a.score.squares != b.score.squares)
        return a.score.squares < b.score.squares;
    if (a.score.distinct != b.score.distinct)
        return a.score.distinct < b.score.distinct;
    return a.values < b.values;
}

// Each target's error lies in [low, high]: exact once all its resistors are chosen.
struct Bound {
    double low;
    double high;
};

struct Node {
    std::size_t index;     // the value chosen at this level
    double worst;          // least possible largest |error| below this node
    double worst_exact;    // largest |error| of the targets already decided
    extended squares;      // least possible sum of squares
    std::vector<Bound> bounds;
    int outside = 0;       // different values chosen so far that are not preferred
    LegBounds::Ranges ranges{};  // what each resistor still free may take under the cap
};

class Search {
public:
    Search(const SearchRequest &request, std::vector<double> r1s)
        : request_(request), r1s_(std::move(r1s)), targets_(request.targets)
    {
        const unsigned used = used_slots(targets_);
        for (std::size_t s = 0; s < lower_count; ++s) {
            if (request.locked[s])
                locked_[s] = *request.locked[s];
            else if (used & (1U << s))
                slots_.push_back(s);
        }
        std::vector<extended> vouts;
        for (const Target &t : targets_) {
            codes_.push_back(t.code);
            vouts.push_back(t.vout);
        }
        group_last();
        legs_.emplace(codes_, vouts, request.values);
        every_value_ = legs_->full();
        const std::uint64_t n = request.values.size();
        subtree_.assign(slots_.size() + 1, 1);
        for (std::size_t level = slots_.size(); level-- > 0;)
            subtree_[level] = times(subtree_[level + 1], n);
        total_ = times(r1s_.size(), subtree_[0]);
        hints_.assign(slots_.size(), request.values.size() / 2);
        lowest_ = request.values.front().ohm;
        highest_ = request.values.back().ohm;
        group_ = trailing_group();
        if (group_ == 2 && request.values.size() <= max_paired_values)
            build_pairs();
        if (!pairs_.empty() || group_ < 2) {
            group_ = 0;
        } else {
            for (std::size_t level = slots_.size() - group_; level < slots_.size(); ++level)
                group_slots_.push_back(slots_[level]);
            for (std::size_t i = 0; i < request.values.size(); ++i) {
                conductances_.push_back(1 / extended(request.values[i].ohm));
                if (std::binary_search(request.preferred.begin(), request.preferred.end(), request.values[i].ohm))
                    on_hand_.push_back(i);
            }
        }
        for (const Target &t : targets_) {
            floors_.push_back(error_floor(t.vout));
            floor_ = std::max(floor_, floors_.back());
        }
        if (request.control.time_limit_s)
            deadline_ = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(*request.control.time_limit_s));
    }

    struct Run {
        std::vector<Ranked> kept;  // the best sets, in order
        bool exact = true;
        double lower_bound = 0;
        std::uint64_t examined = 0, pruned = 0;
        std::optional<SearchFailure> failure;  // no set within the limits
    };

    // A dive to the first set within the limits, to fall back on; then passes that admit
    // only sets within a cap on the worst error, from a small one up by twofold. A pass that
    // finds nothing proves the cap a lower bound; one that finds the sets asked for is exact,
    // and prunes as hard as the cap from its start.
    Run run()
    {
        // Each R1 by its least bound, the most promising first: a good set found early prunes
        // the rest, and an R1 whose bound the kept sets beat is done. The bound is the larger of
        // the no-switch target's alone and the least cap its windows hold together at.
        std::vector<std::pair<double, double>> order;  // bound, R1
        halt_at_first_ = true;  // the stop flag is heeded from here on, the time limit after a set
        for (const double r1 : r1s_) {
            poll();
            if (stopped_) {  // before any set: nothing found, nothing bounded
                Run out;
                out.exact = false;
                return out;
            }
            const double bound = r1_bound(r1);
            order.emplace_back(bound == infinite ? bound : std::max(bound, legs_->least_cap(r1, locked_)), r1);
        }
        legs_r1_ = -1;  // the bisection left its own windows
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        Run out;
        pass(order);
        halt_at_first_ = halted_ = false;
        if (kept_.empty()) {  // the dive walked every set, or was stopped
            out.exact = !stopped_;
            if (!stopped_)
                out.failure = limits_failure();
            return out;
        }
        const std::vector<Ranked> fallback = kept_;
        const double first = fallback.front().score.worst;
        // No set within the limits has a worst error at or below `refuted`: at first the least
        // of the R1s' bounds, below which a pass has nothing to walk.
        double refuted = std::min(order.front().first, first);
        double cap = first > 0 ? std::max(first / 64, refuted) : infinite;
        for (;;) {
            if (cap < floor_) {  // no output comes closer than the floor: nothing to look at
                refuted = cap;
                cap = cap * 2 < first ? cap * 2 : infinite;
                continue;
            }
            kept_.clear();
            have_best_ = false;
            examined_ = pruned_ = 0;
            open_bound_ = infinite;
            cap_ = cap;
            pass(order);
            if (stopped_ || kept_.size() == request_.alternatives || cap_ == infinite)
                break;
            if (kept_.empty())
                refuted = cap;
            cap = cap * 2 < first ? cap * 2 : infinite;
        }
        out.exact = !stopped_;
        out.examined = examined_;
        out.pruned = pruned_;
        out.kept = kept_.empty() ? fallback : kept_;
        if (out.exact) {
            out.lower_bound = kept_.front().score.worst;
        } else {
            double open = std::min(open_bound_, cap_);
            if (!kept_.empty())
                open = std::min(open, kept_.front().score.worst);
            out.lower_bound = std::min(std::max(refuted, open), out.kept.front().score.worst);
        }
        return out;
    }

    void pass(const std::vector<std::pair<double, double>> &order)
    {
        for (std::size_t next = 0; next < order.size(); ++next) {
            if (done()) {
                open_bound_ = std::min(open_bound_, order[next].first);
                continue;
            }
            r1_ = order[next].second;
            if (order[next].first == infinite || order[next].first > worst_admitted()) {
                pruned_ = plus(pruned_, subtree_[0]);
                continue;
            }
            Lower chosen = locked_;
            Node root = root_node(chosen);
            if (legs_ready() && !legs_->narrow(chosen, root.ranges, all_slots)) {
                pruned_ = plus(pruned_, subtree_[0]);
                continue;
            }
            if (slots_.empty()) {
                if (!hopeless(root) && !limits_hopeless(chosen, root, nullptr))
                    consider(chosen, root);
                else
                    pruned_ = plus(pruned_, 1);
                continue;
            }
            descend(0, chosen, root.bounds, root.ranges, order[next].first);
        }
    }

    // The largest worst error a set may have and still be kept.
    double worst_admitted() const { return have_best_ ? std::min(best_.score.worst, cap_) : cap_; }

    bool done() const { return stopped_ || halted_; }

    // Sets the windows for this R1 and what is admitted now; false while any error is.
    bool legs_ready()
    {
        const double admitted = worst_admitted();
        if (admitted == infinite)
            return false;
        const double limit = admitted + slack(admitted);
        if (legs_r1_ != r1_ || legs_limit_ != limit) {
            legs_->set_cap(r1_, limit);
            legs_r1_ = r1_;
            legs_limit_ = limit;
        }
        return true;
    }

private:
    Node root_node(const Lower &chosen) const
    {
        Node node{0, 0, 0, 0, std::vector<Bound>(targets_.size())};
        node.ranges = every_value_;
        for (std::size_t t = 0; t < targets_.size(); ++t)
            node.bounds[t] = bound_of(t, chosen, 0);
        judge(node, 0);
        node.outside = counts(chosen).outside;
        return node;
    }

    // A bound on the worst error of every set with this R1: the no-switch target's least
    // error over R2 (R2 alone gives that output, rising with R2; near its ideal value). With
    // a rating, R2 burns I^2 R2 there at the spread's worst corner, so R2 has a ceiling.
    double r1_bound(double r1)
    {
        const extended target = targets_[0].vout;
        const SearchLimits &limits = request_.limits;
        double ceiling = infinite;
        if (limits.rating_w) {
            const Spread &spread = limits.spread;
            const extended current = spread.vref_max / (r1 * (1 - spread.tolerance)) + spread.iadj_max;
            ceiling = static_cast<double>(*limits.rating_w / (current * current * (1 + spread.tolerance)) *
                                          (1 + extended(1) / 1e9));
        }
        Lower chosen = locked_;
        auto error = [&](double r2) {
            chosen[0] = r2;
            return std::fabs(error_pct(vout_of(r1, chosen, 0), target));
        };
        double least = infinite;
        if (locked_[0] != 0) {
            if (locked_[0] <= ceiling)
                least = error(locked_[0]);
        } else {
            const auto &values = request_.values;
            const auto index = [&](double ohm) {
                return std::lower_bound(values.begin(), values.end(), ohm,
                                        [](const Value &v, double x) { return v.ohm < x; }) -
                       values.begin();
            };
            const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
            const std::ptrdiff_t at = index(static_cast<double>(r1 * (target / reference_voltage - 1)));
            const std::ptrdiff_t top = std::upper_bound(values.begin(), values.end(), ceiling,
                                                        [](double x, const Value &v) { return x < v.ohm; }) -
                                       values.begin();  // the values within the ceiling
            // Two on either side of the ideal: its own rounding cannot move it further; or
            // the largest within the ceiling where that lies below them.
            for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, at - 2); k < std::min(n, at + 2); ++k) {
                if (k < top)
                    least = std::min(least, error(values[static_cast<std::size_t>(k)].ohm));
            }
            if (top > 0 && top <= at + 1)
                least = std::min(least, error(values[static_cast<std::size_t>(top - 1)].ohm));
        }
        if (least == infinite && limits.rating_w) {  // R2 alone burns too much: the nearest miss
            const double r2 = locked_[0] != 0 ? locked_[0] : lowest_;
            least_power_ = std::min(least_power_, static_cast<double>(*limits.rating_w * r2 / ceiling));
        }
        return least == infinite ? infinite : std::max(0.0, least - slack(least));
    }

    // The error range of target t with the slots before `assigned` chosen (as in chosen) and
    // every later one free within its range.
    Bound bound_of(std::size_t t, const Lower &chosen, std::size_t assigned,
                   const LegBounds::Ranges &ranges) const
    {
        return bound_in(t, chosen, assigned, ranges);
    }

    // The same with every later slot free over all the values.
    Bound bound_of(std::size_t t, const Lower &chosen, std::size_t assigned) const
    {
        return bound_in(t, chosen, assigned, every_value_);
    }

    Bound bound_in(std::size_t t, const Lower &chosen, std::size_t assigned,
                   const LegBounds::Ranges &ranges) const
    {
        const Target &target = targets_[t];
        if (decided(t, assigned)) {
            const double e = error_pct(vout_of(r1_, chosen, target.code), target.vout);
            return {e, e};
        }
        Lower low = chosen, high = chosen;
        for (std::size_t level = assigned; level < slots_.size(); ++level) {
            const std::size_t slot = slots_[level];
            low[slot] = request_.values[ranges.first[slot]].ohm;
            high[slot] = request_.values[ranges.last[slot]].ohm;
        }
        // A bound speaks for values it did not compute and carries the slack for that, so the
        // two ends are worked in double: their roundings are of the size of the exact path's
        // own, a part in 10^15, far inside the slack, and on the integer extended path (arm64,
        // WebAssembly) they cost a fraction of it. A target is scored exactly once decided.
        const double vout = static_cast<double>(target.vout);
        const auto error = [&](const Lower &leg) {
            return (results_in<double>(divider_of(r1_, leg, switches_of(target.code))).vout - vout) / vout * 100;
        };
        return {error(low), error(high)};
    }

    bool decided(std::size_t t, std::size_t assigned) const
    {
        const unsigned slots = slots_of(targets_[t].code);
        for (std::size_t level = assigned; level < slots_.size(); ++level) {
            if (slots & (1U << slots_[level]))
                return false;
        }
        return true;
    }

    // Fills the node's least possible worst error and sum of squares from its bounds.
    void judge(Node &node, std::size_t assigned) const
    {
        node.worst = node.worst_exact = 0;
        node.squares = 0;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const Bound b = node.bounds[t];
            if (decided(t, assigned)) {
                const double e = std::fabs(b.low);
                node.worst_exact = std::max(node.worst_exact, e);
                node.worst = std::max(node.worst, e);
                node.squares += static_cast<extended>(e) * e;
                continue;
            }
            const double least = b.low > 0 ? b.low : b.high < 0 ? -b.high : 0;
            const double e = std::max(0.0, least - slack(least));
            node.worst = std::max(node.worst, e);
            node.squares += static_cast<extended>(e) * e;
        }
    }

    // Whether no set below the node can rank before the last of the sets kept.
    bool hopeless(const Node &node) const
    {
        if (node.worst > cap_)
            return true;
        if (!have_best_)
            return false;
        if (node.worst > best_.score.worst)
            return true;
        // The decided targets alone already reach the best worst error: only fewer values
        // to buy, or as many and a smaller sum of squares, could still win. The sums differ
        // from the final one in their order only.
        if (node.worst_exact < best_.score.worst || node.outside < best_.score.outside)
            return false;
        return node.outside > best_.score.outside ||
               node.squares > best_.score.squares * (1 + extended(1) / 1e12);
    }

    struct Counts {
        int distinct = 0;  // different values chosen so far, R1 and the locked ones with them
        int outside = 0;   // of which not preferred
    };

    Counts counts(const Lower &chosen) const
    {
        std::array<double, 1 + lower_count> v{};
        std::size_t n = 0;
        v[n++] = r1_;
        for (const double ohm : chosen) {
            if (ohm != 0)
                v[n++] = ohm;
        }
        for (std::size_t k = 1; k < n; ++k) {  // six at most: an insertion sort
            for (std::size_t j = k; j > 0 && v[j] < v[j - 1]; --j)
                std::swap(v[j], v[j - 1]);
        }
        Counts out;
        const auto &preferred = request_.preferred;
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && v[k] == v[k - 1])
                continue;
            ++out.distinct;
            if (!preferred.empty() && !std::binary_search(preferred.begin(), preferred.end(), v[k]))
                ++out.outside;
        }
        return out;
    }

    // Whether every set below the node breaks a limit, judged on the resistors chosen (in
    // chosen) and the bounds of the targets in `affected` (all where nullptr). The least
    // that such a set would need is kept for the report where no set is left.
    bool limits_hopeless(const Lower &chosen, const Node &node, const std::vector<std::size_t> *affected)
    {
        const SearchLimits &limits = request_.limits;
        if (limits.max_distinct) {
            const int distinct = counts(chosen).distinct;
            if (distinct > *limits.max_distinct) {
                least_distinct_ = std::min(least_distinct_, distinct);
                return true;
            }
        }
        if (!limits.rating_w)
            return false;
        // A point of the spread: Vref and Iadj at their top, R1 at its bottom, the rest of
        // the leg at its top and R at either end. R's power is I^2 g / G^2 with G the leg's
        // conductance, which the output's least bound caps; any set still of interest has
        // its error within the kept sets' worst.
        const Leg &leg = leg_of(r1_);
        const double admitted = worst_admitted();
        const double floor_error = admitted < infinite ? -(admitted + slack(admitted)) : -infinite;
        // The same figures in double first: far below the rating, a slot cannot bind, and
        // only a slot near it or over it takes the exact (and on the integer path slow) check.
        const double up_d = leg.up_d, down_d = leg.down_d, current_d = leg.current_d;
        const double vref_d = static_cast<double>(reference_voltage);
        const double clear = leg.clear;
        auto check = [&](std::size_t t) {
            const double low = std::max(node.bounds[t].low, floor_error);
            const double vout_d = static_cast<double>(targets_[t].vout) * (1 + low / 100);
            const bool rough = vout_d > vref_d * (1 + 1e-9);
            const double g_max_d = rough ? 1 / (r1_ * (vout_d / vref_d - 1)) : 0;
            const unsigned slots = slots_of(targets_[t].code);
            bool exact_needed = false;
            for (std::size_t s = 0; s < lower_count && rough && !exact_needed; ++s) {
                if (!(slots & (1U << s)) || chosen[s] == 0)
                    continue;
                const double g = 1 / chosen[s];
                const double rest = g_max_d > g ? (g_max_d - g) / up_d : 0;
                for (const double end : {g / up_d, g / down_d}) {
                    if (!(current_d * current_d * end / ((end + rest) * (end + rest)) < clear))
                        exact_needed = true;
                }
            }
            if (rough && !exact_needed)
                return false;
            const extended vout = targets_[t].vout * (1 + extended(low) / 100);
            if (!(vout > reference_voltage))
                return false;
            return over_rating(chosen, t, 1 / (r1_ * (vout / reference_voltage - 1)));
        };
        if (affected) {
            for (const std::size_t t : *affected) {
                if (check(t))
                    return true;
            }
        } else {
            for (std::size_t t = 0; t < targets_.size(); ++t) {
                if (check(t))
                    return true;
            }
        }
        return false;
    }

    // Whether a resistor chosen in target t's leg burns more than the rating in every set whose
    // leg conductance is at most g_max.
    bool leg_hopeless(const Lower &chosen, std::size_t t, extended g_max)
    {
        const Leg &leg = leg_of(r1_);
        const unsigned slots = slots_of(targets_[t].code);
        // In double first, as at the levels: far below the rating no resistor binds.
        const double g_max_d = static_cast<double>(g_max);
        bool exact_needed = false;
        for (std::size_t s = 0; s < lower_count && !exact_needed; ++s) {
            if (!(slots & (1U << s)) || chosen[s] == 0)
                continue;
            const double g = 1 / chosen[s];
            const double rest = g_max_d > g ? (g_max_d - g) / leg.up_d : 0;
            for (const double end : {g / leg.up_d, g / leg.down_d}) {
                if (!(leg.current_d * leg.current_d * end / ((end + rest) * (end + rest)) < leg.clear))
                    exact_needed = true;
            }
        }
        return exact_needed && over_rating(chosen, t, g_max);
    }

    // The same, exactly: each resistor chosen in the leg at the spread's point that heats it
    // least for a leg of conductance g_max.
    bool over_rating(const Lower &chosen, std::size_t t, extended g_max)
    {
        const Leg &leg = leg_of(r1_);
        const unsigned slots = slots_of(targets_[t].code);
        for (std::size_t s = 0; s < lower_count; ++s) {
            if (!(slots & (1U << s)) || chosen[s] == 0)
                continue;
            const extended g = 1 / extended(chosen[s]);
            const extended rest = g_max > g ? (g_max - g) / leg.up : extended(0);
            extended most = 0;
            for (const extended end : {g / leg.up, g / leg.down}) {
                const extended p = leg.current * leg.current * end / ((end + rest) * (end + rest));
                if (p > most)
                    most = p;
            }
            const double p = static_cast<double>(most * (1 - extended(1) / 1e9));
            if (p > *request_.limits.rating_w) {
                if (!have_best_)
                    least_power_ = std::min(least_power_, p);
                return true;
            }
        }
        return false;
    }

    SearchFailure limits_failure() const
    {
        if (least_power_ < infinite)
            return {SearchFault::rating, -1, -1, least_power_};
        return {SearchFault::max_distinct, -1, -1, static_cast<double>(least_distinct_)};
    }

    void poll()
    {
        if (stopped_ || ++polls_ % poll_interval != 0)
            return;
        if (request_.control.progress)
            request_.control.progress({examined_, pruned_, total_});
        if (request_.control.stop && request_.control.stop->load(std::memory_order_relaxed))
            stopped_ = true;
        // The time limit waits for the first set, so that a search on time always answers.
        if (deadline_ && !halt_at_first_ && std::chrono::steady_clock::now() >= *deadline_)
            stopped_ = true;
    }

    // The values of slot `level` worth trying below the parent, scanned outwards from where
    // the first target that depends on it changes sign.
    std::vector<Node> children(std::size_t level, Lower &chosen, const std::vector<Bound> &bounds,
                               const LegBounds::Ranges &ranges)
    {
        const std::size_t slot = slots_[level];
        std::vector<std::size_t> affected;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            if (slots_of(targets_[t].code) & (1U << slot))
                affected.push_back(t);
        }
        const auto &values = request_.values;
        const std::size_t n = values.size();
        const std::size_t first = ranges.first[slot], last = ranges.last[slot];
        const std::size_t start =
            std::clamp(sign_change(level, chosen, affected.front(), ranges), first, last);

        std::vector<Node> out;
        const double admitted = worst_admitted();
        const double limit = admitted < infinite ? admitted + slack(admitted) : infinite;
        // Returns false once this direction can hold nothing better.
        auto visit = [&](std::size_t i, bool upwards) {
            poll();
            chosen[slot] = values[i].ohm;
            Node node{i, 0, 0, 0, bounds};
            for (const std::size_t t : affected)
                node.bounds[t] = bound_of(t, chosen, level + 1, ranges);
            for (const std::size_t t : affected) {
                if (upwards ? node.bounds[t].low > limit : node.bounds[t].high < -limit)
                    return false;
            }
            judge(node, level + 1);
            node.outside = counts(chosen).outside;
            node.ranges = ranges;
            if (hopeless(node) || limits_hopeless(chosen, node, &affected) ||
                (legs_ready() && !legs_->narrow(chosen, node.ranges, 1U << slot))) {
                pruned_ = plus(pruned_, subtree_[level + 1]);
                return true;
            }
            // The targets still open, bounded again over the narrowed ranges.
            if (node.ranges.first != ranges.first || node.ranges.last != ranges.last) {
                for (std::size_t t = 0; t < targets_.size(); ++t) {
                    if (!decided(t, level + 1))
                        node.bounds[t] = bound_of(t, chosen, level + 1, node.ranges);
                }
                judge(node, level + 1);
                if (hopeless(node)) {
                    pruned_ = plus(pruned_, subtree_[level + 1]);
                    return true;
                }
            }
            out.push_back(std::move(node));
            return true;
        };
        std::size_t up = start;
        while (up <= last && visit(up, true))
            ++up;
        pruned_ = plus(pruned_, times(n - up, subtree_[level + 1]));
        std::size_t down = start;
        while (down > first && visit(down - 1, false))
            --down;
        pruned_ = plus(pruned_, times(down, subtree_[level + 1]));
        chosen[slot] = 0;
        std::sort(out.begin(), out.end(), [](const Node &a, const Node &b) {
            return a.worst != b.worst ? a.worst < b.worst : a.squares < b.squares;
        });
        return out;
    }
    // The first value at which target t's least error is not below zero, searched outwards
    // from where it was for the last node of this level, then by bisection. The scan that
    // starts there is correct from any start; this only makes it short.
    std::size_t sign_change(std::size_t level, Lower &chosen, std::size_t t,
                            const LegBounds::Ranges &ranges)
    {
        const auto &values = request_.values;
        const std::size_t n = values.size();
        const auto below = [&](std::size_t i) {
            chosen[slots_[level]] = values[i].ohm;
            return bound_of(t, chosen, level + 1, ranges).low < 0;
        };
        const std::size_t at = std::min(hints_[level], n - 1);
        std::size_t lo = 0, hi = n, step = 1;
        if (below(at)) {
            lo = at + 1;
            hi = std::min(n, lo);
            while (hi < n && below(hi)) {
                lo = hi + 1;
                step *= 2;
                hi = std::min(n, hi + step);
            }
        } else {
            hi = at;
            lo = hi >= step ? hi - step : 0;
            while (lo > 0 && !below(lo)) {
                hi = lo;
                step *= 2;
                lo = hi >= step ? hi - step : 0;
            }
        }
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            chosen[slots_[level]] = values[mid].ohm;
            if (bound_of(t, chosen, level + 1, ranges).low < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        chosen[slots_[level]] = 0;
        hints_[level] = std::min(lo, n - 1);
        return hints_[level];
    }

    void descend(std::size_t level, Lower &chosen, const std::vector<Bound> &bounds,
                 const LegBounds::Ranges &ranges, double worst)
    {
        if (!pairs_.empty() && level + 2 == slots_.size()) {
            pair_level(chosen, bounds);
            if (done())
                open_bound_ = std::min(open_bound_, worst);
            return;
        }
        if (group_ != 0 && level + group_ == slots_.size()) {
            group_level(chosen, bounds);
            if (done())
                open_bound_ = std::min(open_bound_, worst);
            return;
        }
        auto nodes = children(level, chosen, bounds, ranges);
        if (done()) {  // the scan may have ended early: the node's own bound stands for it
            open_bound_ = std::min(open_bound_, worst);
            return;
        }
        const std::size_t slot = slots_[level];
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Node &node = nodes[k];
            if (done()) {  // sorted by their bounds: the first left holds the least
                open_bound_ = std::min(open_bound_, node.worst);
                break;
            }
            if (hopeless(node)) {
                pruned_ = plus(pruned_, subtree_[level + 1]);
                continue;
            }
            chosen[slot] = request_.values[node.index].ohm;
            if (level + 1 == slots_.size())
                consider(chosen, node);
            else
                descend(level + 1, chosen, node.bounds, node.ranges, node.worst);
        }
        chosen[slot] = 0;
    }

    // Bit t set: target t's code holds the slot.
    unsigned targets_of(std::size_t slot) const
    {
        unsigned in = 0;
        for (std::size_t t = 0; t < targets_.size(); ++t)
            in |= (slots_of(targets_[t].code) >> slot & 1U) << t;
        return in;
    }

    // The largest set of resistors that sit in exactly the same codes (the later one where two
    // are as large) is searched last, so that it can be searched as one group.
    void group_last()
    {
        std::size_t best = slots_.size(), size = 1;
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            std::size_t same = 0;
            for (const std::size_t s : slots_)
                same += targets_of(s) == targets_of(slots_[k]) ? 1 : 0;
            if (same >= 2 && same >= size) {
                best = k;
                size = same;
            }
        }
        if (best == slots_.size())
            return;
        const unsigned in = targets_of(slots_[best]);
        std::stable_partition(slots_.begin(), slots_.end(),
                              [&](std::size_t s) { return targets_of(s) != in; });
    }

    // How many of the last resistors searched sit in exactly the same codes (0 for fewer than
    // two): every output that depends on them depends on them through the sum of their
    // conductances alone, up to the rounding, so they are searched together as one group.
    std::size_t trailing_group() const
    {
        std::size_t k = 0;
        while (k < slots_.size() && targets_of(slots_[slots_.size() - 1 - k]) == targets_of(slots_.back()))
            ++k;
        return k >= 2 ? k : 0;
    }

    void build_pairs()
    {
        const auto &values = request_.values;
        const std::size_t n = values.size();
        pairs_.reserve(n * (n + 1) / 2);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i; j < n; ++j)
                pairs_.push_back({1 / extended(values[i].ohm) + 1 / extended(values[j].ohm),
                                  static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        }
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const Pair &a, const Pair &b) { return a.conductance < b.conductance; });
    }

    // The last two levels at once. A set can rank before the best found only if each target on
    // the two has |error| within the best worst error, and, where the decided targets already
    // reach that worst, within what the best's sum of squares leaves. That gives each target a
    // window on the total conductance of its lower leg, and so on the pair's sum; the window is
    // widened by far more than the roundings can move an output, and only pairs inside it are
    // scored.
    void pair_level(Lower &chosen, const std::vector<Bound> &bounds)
    {
        const std::size_t level = slots_.size() - 2;
        const std::size_t p = slots_[level], q = slots_[level + 1];
        const auto &values = request_.values;
        const std::uint64_t n = values.size();
        extended lowest = pairs_.front().conductance, highest = pairs_.back().conductance;
        bool empty = false;
        if (worst_admitted() < infinite) {
            double limit = worst_admitted();
            double worst_exact = 0;
            extended squares = 0;
            for (std::size_t t = 0; t < targets_.size(); ++t) {
                if (decided(t, level)) {
                    const double e = std::fabs(bounds[t].low);
                    worst_exact = std::max(worst_exact, e);
                    squares += static_cast<extended>(e) * e;
                }
            }
            const int outside = counts(chosen).outside;  // the two only add to it
            if (worst_exact > limit) {
                empty = true;
            } else if (!have_best_ || best_.score.worst > limit) {
                // Only the cap: any set within it is admitted.
            } else if (worst_exact >= best_.score.worst && outside > best_.score.outside) {
                empty = true;
            } else if (worst_exact >= best_.score.worst && outside == best_.score.outside) {
                const extended room = best_.score.squares * (1 + extended(1) / 1e12) - squares;
                if (room < 0)
                    empty = true;
                else
                    limit = std::min(limit, static_cast<double>(square_root(room)));
            }
            limit += slack(limit);
            for (std::size_t t = 0; t < targets_.size() && !empty; ++t) {
                if (decided(t, level))
                    continue;
                // The rest of the target's leg, as conductance.
                extended rest = 0;
                const unsigned slots = slots_of(targets_[t].code);
                for (std::size_t s = 0; s < lower_count; ++s) {
                    if ((slots & (1U << s)) && s != p && s != q)
                        rest += 1 / extended(chosen[s]);
                }
                const extended r1 = r1_, vout = targets_[t].vout;
                const extended high_radj = r1 * (vout * (1 + extended(limit) / 100) / reference_voltage - 1);
                const extended low_radj = r1 * (vout * (1 - extended(limit) / 100) / reference_voltage - 1);
                const extended margin = conductance_margin;
                lowest = std::max(lowest, (1 - margin) / high_radj - rest);
                if (low_radj > 0)
                    highest = std::min(highest, (1 + margin) / low_radj - rest);
                empty = highest < lowest;
            }
        }
        std::uint64_t tried = 0;
        if (!empty) {
            const auto from = std::lower_bound(pairs_.begin(), pairs_.end(), lowest,
                [](const Pair &a, const extended &g) { return a.conductance < g; });
            const auto to = std::upper_bound(from, pairs_.end(), highest,
                [](const extended &g, const Pair &a) { return g < a.conductance; });
            for (auto it = from; it != to && !done(); ++it) {
                try_pair(chosen, bounds, level, it->first, it->second, tried);
                if (it->first != it->second)
                    try_pair(chosen, bounds, level, it->second, it->first, tried);
            }
        }
        if (!done())
            pruned_ = plus(pruned_, times(n, n) - tried);
        chosen[p] = chosen[q] = 0;
    }

    void try_pair(Lower &chosen, const std::vector<Bound> &bounds, std::size_t level,
                  std::uint32_t first, std::uint32_t second, std::uint64_t &tried)
    {
        poll();
        ++tried;
        chosen[slots_[level]] = request_.values[first].ohm;
        chosen[slots_[level + 1]] = request_.values[second].ohm;
        Node node{second, 0, 0, 0, bounds};
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            if (!decided(t, level))
                node.bounds[t] = bound_of(t, chosen, level + 2);
        }
        judge(node, level + 2);
        node.outside = counts(chosen).outside;
        if (hopeless(node))
            pruned_ = plus(pruned_, 1);
        else
            consider(chosen, node);
    }

    // The window a group's conductance sum must lie in for a set below to rank before the last
    // kept, as the pair level works it out, with the floors standing for the targets not yet
    // decided. tie: no set below can beat the last kept on the worst error, the values to buy
    // or the sum of squares, only on fewer distinct values or smaller ones.
    struct Window {
        bool empty = false;
        // No set below beats the last kept on the worst error, nor on the sum of squares with
        // as many values to buy: only fewer to buy, or fewer distinct values or smaller ones.
        bool tie = false;
        bool squares_tie = false;  // the sum of squares can still tie: as many to buy may do
        double limit = infinite;  // %: the most |error| the group's targets may have
        extended lowest = 0, highest = 0;
    };

    Window group_window(const Lower &chosen, const std::vector<Bound> &bounds, std::size_t level,
                        double trial) const
    {
        Window w;
        const auto k = static_cast<extended>(group_);
        w.lowest = k * conductances_.back();
        w.highest = k * conductances_.front();
        double limit = worst_admitted();
        double worst = 0, worst_exact = 0;
        extended squares = 0, squares_exact = 0;  // in the order of the targets, as a set sums them
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const double e = decided(t, level) ? std::fabs(bounds[t].low) : floors_[t];
            worst = std::max(worst, e);
            squares += static_cast<extended>(e) * e;
            if (decided(t, level)) {
                worst_exact = std::max(worst_exact, e);
                squares_exact += static_cast<extended>(e) * e;
            }
        }
        const int outside = counts(chosen).outside;  // the rest only adds to it
        if (worst > limit) {
            w.empty = true;
            return w;
        }
        if (have_best_ && worst >= best_.score.worst) {
            if (outside > best_.score.outside || (outside == best_.score.outside && squares > best_.score.squares)) {
                w.empty = true;
                return w;
            }
            w.tie = squares >= best_.score.squares;
            w.squares_tie = squares == best_.score.squares;
            if (outside == best_.score.outside) {
                const extended room = best_.score.squares * (1 + extended(1) / 1e12) - squares_exact;
                limit = std::min(limit, static_cast<double>(square_root(room)));
            }
        }
        w.limit = limit;
        limit = std::min(limit, trial);
        if (limit == infinite)
            return w;
        for (const std::size_t t : group_targets_) {
            if (floors_[t] > limit) {
                w.empty = true;
                return w;
            }
        }
        limit += slack(limit);
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            if (decided(t, level))
                continue;
            extended rest = 0;  // the rest of the target's leg, as conductance
            const unsigned slots = slots_of(targets_[t].code);
            for (std::size_t s = 0; s < lower_count; ++s) {
                if ((slots & (1U << s)) && !in_group(s))
                    rest += 1 / extended(chosen[s]);
            }
            const extended r1 = r1_, vout = targets_[t].vout;
            const extended high_radj = r1 * (vout * (1 + extended(limit) / 100) / reference_voltage - 1);
            const extended low_radj = r1 * (vout * (1 - extended(limit) / 100) / reference_voltage - 1);
            const extended margin = conductance_margin;
            w.lowest = std::max(w.lowest, (1 - margin) / high_radj - rest);
            if (low_radj > 0)
                w.highest = std::min(w.highest, (1 + margin) / low_radj - rest);
        }
        w.empty = w.highest < w.lowest;
        return w;
    }

    bool in_group(std::size_t slot) const
    {
        return std::find(group_slots_.begin(), group_slots_.end(), slot) != group_slots_.end();
    }

    // The group's resistors as one level. Their values are walked as a multiset, smallest
    // first (largest conductance first): with m of them left and r of the sum, the next is
    // at least r / m in conductance and no more than the one before, and the last lies in
    // what the window leaves. Each ordering of a multiset is a set of its own that may round
    // differently, so every one is scored. Without a window yet (no set kept, no cap) the
    // walk runs on trial windows, each 16 times wider, until one holds the sets asked for.
    void group_level(Lower &chosen, const std::vector<Bound> &bounds)
    {
        const std::size_t level = slots_.size() - group_;
        group_node_ = Node{0, 0, 0, 0, bounds};
        group_present_ = present_outside_group(chosen);
        group_targets_.clear();
        double trial = 1e-6;  // %: the most |error| the group's targets have in this walk
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            if (!decided(t, level)) {
                group_targets_.push_back(t);
                trial = std::max(trial, 2 * floors_[t]);
            }
        }
        const std::uint64_t examined = examined_, pruned = pruned_;
        const int present = counts(chosen).distinct;
        std::array<std::size_t, switch_count> picked{};
        for (;;) {
            // Sets with one or two new values first (a short walk: the rest only repeats): where
            // one of them ties with every set at the floors, it leaves the full walk only sets
            // with fewer values or smaller ones.
            const int most = present + std::min(2, static_cast<int>(group_) - 1);
            for (int cap = present + 1; cap <= most && !done(); ++cap) {
                distinct_cap_ = cap;
                members(chosen, bounds, level, trial, 0, 0, 0, picked, nullptr);
            }
            distinct_cap_ = std::numeric_limits<int>::max();
            if (done())
                break;
            // The full walk sees the sets of the narrower walks again: they are counted once.
            examined_ = examined;
            pruned_ = pruned;
            tried_ = 0;
            members(chosen, bounds, level, trial, 0, 0, 0, picked, nullptr);
            if (done())
                break;
            const Window w = group_window(chosen, bounds, level, infinite);
            if (w.empty || w.limit <= trial) {  // the trial held every set that can still rank
                const std::uint64_t all = subtree_[level];
                pruned_ = plus(pruned_, all > tried_ ? all - tried_ : 0);
                break;
            }
            trial = trial < 1e6 ? trial * 16 : infinite;
        }
        for (const std::size_t s : group_slots_)
            chosen[s] = 0;
    }

    // Member j of the group, after the first j (picked, by index) whose conductances sum to sum.
    // above: the window one member up where no set was kept since it was worked out (with
    // fewer members chosen it is never narrower, so it still holds).
    void members(Lower &chosen, const std::vector<Bound> &bounds, std::size_t level, double trial,
                 std::size_t j, std::size_t from, extended sum, std::array<std::size_t, switch_count> &picked,
                 const Window *above)
    {
        const std::uint64_t version = kept_version_;
        const Window w = above ? *above : group_window(chosen, bounds, level, trial);
        if (w.empty)
            return;
        const std::size_t left = group_ - j;
        const extended least = conductances_.back();
        // Widened as the window is: k times the least conductance, less what is chosen, over
        // what is left, rounds; a set right on the window's edge (every member the largest
        // value, say) must stay inside.
        const extended high = (w.highest - sum - static_cast<extended>(left - 1) * least) * (1 + extended(conductance_margin));
        const extended low = (w.lowest - sum) / static_cast<extended>(left) * (1 - extended(conductance_margin));
        const Next rule = next_values(chosen, j, picked, w);
        if (rule == Next::none)
            return;
        const int distinct = counts(chosen).distinct;
        if (rule != Next::any && request_.limits.max_distinct && distinct >= *request_.limits.max_distinct)
            least_distinct_ = std::min(least_distinct_, distinct + 1);  // one new value, the nearest miss
        const std::size_t slot = group_slots_[j];
        const auto visit = [&](std::size_t i) {
            poll();
            if (done())
                return false;
            picked[j] = i;
            chosen[slot] = request_.values[i].ohm;
            const int now = counts(chosen).distinct;
            if (request_.limits.max_distinct && now > *request_.limits.max_distinct)
                least_distinct_ = std::min(least_distinct_, now);
            if (next_values(chosen, j + 1, picked, w) != Next::none && !group_power_hopeless(chosen, w, sum, left, i)) {
                if (left == 1)
                    orderings(chosen, picked);
                else
                    members(chosen, bounds, level, trial, j + 1, i, sum + conductances_[i], picked,
                            kept_version_ == version ? &w : nullptr);
            }
            chosen[slot] = 0;
            return !done();
        };
        // Conductances fall with the index: the next lies from the first at most high to the
        // last at least low, and no smaller in value than the one before.
        const auto fits = [&](std::size_t i) {
            return i >= from && !(conductances_[i] > high) && conductances_[i] >= low;
        };
        if (rule != Next::any) {
            const Present some = present(j, picked);
            for (std::size_t k = 0; k < some.count; ++k) {
                if (fits(some.at[k]) && !visit(some.at[k]))
                    return;
            }
            if (rule == Next::on_hand) {
                for (const std::size_t i : on_hand_) {
                    if (!some.holds(i) && fits(i) && !visit(i))
                        return;
                }
            }
            return;
        }
        const auto after = [&](const auto &larger) {
            return static_cast<std::size_t>(
                std::partition_point(conductances_.begin(), conductances_.end(), larger) - conductances_.begin());
        };
        const std::size_t begin = std::max(from, after([&](const extended &g) { return g > high; }));
        const std::size_t end = after([&](const extended &g) { return g >= low; });
        for (std::size_t i = begin; i < end; ++i) {
            if (!visit(i))
                return;
        }
    }

    // Whether a resistor chosen burns more than the rating in every set below, with member
    // index i just chosen after others summing to sum and left - 1 still to come, none larger
    // in conductance than it.
    bool group_power_hopeless(const Lower &chosen, const Window &w, extended sum, std::size_t left, std::size_t i)
    {
        if (!request_.limits.rating_w)
            return false;
        const extended most = sum + conductances_[i] * static_cast<extended>(left);
        const extended group = (most < w.highest ? most : w.highest) * (1 + extended(conductance_margin));
        for (const std::size_t t : group_targets_) {
            extended rest = 0;
            const unsigned slots = slots_of(targets_[t].code);
            for (std::size_t s = 0; s < lower_count; ++s) {
                if ((slots & (1U << s)) && !in_group(s))
                    rest += 1 / extended(chosen[s]);
            }
            if (leg_hopeless(chosen, t, rest + group))
                return true;
        }
        return false;
    }

    // The indices of the values already in the set that the values hold: R1, the chosen and
    // the locked ones (found once where the group starts) and the first j members.
    struct Present {
        std::array<std::size_t, entry_count> at{};
        std::size_t count = 0;
        bool holds(std::size_t i) const { return std::find(at.begin(), at.begin() + count, i) != at.begin() + count; }
    };

    Present present(std::size_t j, const std::array<std::size_t, switch_count> &picked) const
    {
        Present out = group_present_;
        for (std::size_t m = 0; m < j; ++m) {
            if (!out.holds(picked[m]))
                out.at[out.count++] = picked[m];
        }
        return out;
    }

    Present present_outside_group(const Lower &chosen) const
    {
        const auto &values = request_.values;
        Present out;
        const auto add = [&](double ohm) {
            const auto it = std::lower_bound(values.begin(), values.end(), ohm,
                                             [](const Value &v, double x) { return v.ohm < x; });
            const auto i = static_cast<std::size_t>(it - values.begin());
            if (it != values.end() && it->ohm == ohm && !out.holds(i))
                out.at[out.count++] = i;
        };
        add(r1_);
        for (std::size_t s = 0; s < lower_count; ++s) {
            if (chosen[s] != 0 && !in_group(s))
                add(chosen[s]);
        }
        return out;
    }

    // The values the next member may take for a set below to rank before the last kept, or to
    // keep the cap on the distinct values: none, only those already in the set, those or the
    // values on hand, or any.
    enum class Next { none, repeats, on_hand, any };

    Next next_values(const Lower &chosen, std::size_t j, const std::array<std::size_t, switch_count> &picked,
                     const Window &w) const
    {
        const Counts c = counts(chosen);
        const int cap = request_.limits.max_distinct ? std::min(*request_.limits.max_distinct, distinct_cap_)
                                                     : distinct_cap_;
        if (c.distinct > cap)
            return Next::none;
        const bool room = c.distinct < cap;  // a new value still fits under the cap
        if (!w.tie)
            return room ? Next::any : Next::repeats;
        // Either fewer values to buy than the last kept (a new value off the list only while
        // that holds), or as many and, the sum of squares tied, fewer distinct values or as
        // many and smaller ones.
        const Score &best = best_.score;
        if (c.outside > best.outside)
            return Next::none;
        const bool fewer = c.outside < best.outside;
        const int allowed = std::min(cap, value_order_open(chosen, j, picked) ? best.distinct : best.distinct - 1);
        const bool tied = w.squares_tie && c.distinct <= allowed;
        if (!fewer && !tied)
            return Next::none;
        if (room && ((fewer && c.outside + 1 < best.outside) || (tied && c.distinct < allowed)))
            return Next::any;
        return room && fewer ? Next::on_hand : Next::repeats;
    }

    // Whether the values of a set below, with the first j of the group chosen (in picked), can
    // still come out no larger than the last kept's in the order R1, R2, RA..RD. A multiset's
    // smallest ordering is its increasing one, as the members are picked; a member not chosen
    // yet is at least the last one chosen. The last kept itself is let through, so that a walk
    // that finds it again scores it.
    bool value_order_open(const Lower &chosen, std::size_t j, const std::array<std::size_t, switch_count> &picked) const
    {
        const auto &best = best_.values;
        if (r1_ != best[0])
            return r1_ < best[0];
        for (std::size_t s = 0; s < lower_count; ++s) {
            if (chosen[s] != 0 || !in_group(s)) {
                if (chosen[s] != best[s + 1])
                    return chosen[s] < best[s + 1];
                continue;
            }
            const double v = j > 0 ? request_.values[picked[j - 1]].ohm : 0;
            return !(v > best[s + 1]);  // equal: the rest may still come out smaller
        }
        return true;
    }

    // Every distinct ordering of the multiset picked over the group's resistors, each scored.
    void orderings(Lower &chosen, const std::array<std::size_t, switch_count> &picked)
    {
        std::array<std::size_t, switch_count> order = picked;  // increasing, as picked
        do {
            poll();
            ++tried_;
            for (std::size_t m = 0; m < group_; ++m)
                chosen[group_slots_[m]] = request_.values[order[m]].ohm;
            Node node = group_node_;
            node.index = order[group_ - 1];
            for (const std::size_t t : group_targets_)
                node.bounds[t] = bound_of(t, chosen, slots_.size());
            judge(node, slots_.size());
            node.outside = counts(chosen).outside;
            if (hopeless(node))
                pruned_ = plus(pruned_, 1);
            else
                consider(chosen, node);
        } while (!done() && std::next_permutation(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(group_)));
        for (std::size_t m = 0; m < group_; ++m)
            chosen[group_slots_[m]] = request_.values[picked[m]].ohm;
    }

    void consider(const Lower &chosen, const Node &node)
    {
        ++examined_;
        Ranked r;
        r.score.worst = node.worst;
        r.score.squares = 0;
        for (const Bound &b : node.bounds)  // in the order of the targets
            r.score.squares += static_cast<extended>(b.low) * b.low;
        r.values[0] = r1_;
        for (std::size_t s = 0; s < lower_count; ++s)
            r.values[s + 1] = chosen[s];
        const Counts c = counts(chosen);
        r.score.distinct = c.distinct;
        r.score.outside = c.outside;
        if ((have_best_ && !before(r, best_)) || r.score.worst > cap_)
            return;
        // A trial window wider than the last walks its sets again.
        for (const Ranked &k : kept_) {
            if (k.values == r.values)
                return;
        }
        if (!within_limits(r))
            return;
        halted_ = halt_at_first_;
        kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), r, before), r);
        ++kept_version_;
        if (kept_.size() > request_.alternatives)
            kept_.pop_back();
        have_best_ = kept_.size() == request_.alternatives;
        if (have_best_)
            best_ = kept_.back();
    }

    bool within_limits(const Ranked &r)
    {
        const SearchLimits &limits = request_.limits;
        if (limits.max_distinct && r.score.distinct > *limits.max_distinct) {
            least_distinct_ = std::min(least_distinct_, r.score.distinct);
            return false;
        }
        if (limits.rating_w) {
            const Leg &leg = leg_of(r.values[0]);
            for (std::size_t k = 1; k < r.values.size(); ++k) {
                // Far enough below the rating in double, the exact figure is below it too.
                if (rough_most_power(r.values, k, leg) < leg.clear)
                    continue;
                const double p = most_power(r.values, codes_, limits.spread, k);
                if (p > *limits.rating_w) {
                    double most = p;  // the set's own need, for the report
                    for (std::size_t o = 1; o < r.values.size(); ++o)
                        most = std::max(most, most_power(r.values, codes_, limits.spread, o));
                    least_power_ = std::min(least_power_, most);
                    return false;
                }
            }
        }
        return true;
    }

    // What the power checks take from R1 and the spread alone, worked out once for each R1:
    // the leg's current at the corner that heats it most, exact and in double, and the figure
    // a double estimate must stay under to need no exact check (its error is under 1e-13 of
    // itself, the margin a millionth).
    struct Leg {
        double r1 = 0;
        extended up = 1, down = 1, current = 0;
        double up_d = 0, down_d = 0, current_d = 0, clear = 0;
    };

    const Leg &leg_of(double r1)
    {
        if (leg_.r1 != r1 || leg_.clear == 0) {
            const Spread &spread = request_.limits.spread;
            leg_.r1 = r1;
            leg_.up = 1 + spread.tolerance;
            leg_.down = 1 - spread.tolerance;
            leg_.current = spread.vref_max / (r1 * leg_.down) + spread.iadj_max;
            leg_.up_d = static_cast<double>(leg_.up);
            leg_.down_d = static_cast<double>(leg_.down);
            leg_.current_d = static_cast<double>(leg_.current);
            leg_.clear = *request_.limits.rating_w * (1 - 1e-6);
        }
        return leg_;
    }

    // most_power's figure for a lower-leg resistor, in double.
    double rough_most_power(const std::array<double, entry_count> &values, std::size_t resistor,
                            const Leg &leg) const
    {
        return leg_power_in<double>(values, codes_, resistor, leg.up_d, leg.down_d, leg.current_d);
    }

    const SearchRequest &request_;
    std::vector<double> r1s_;
    const std::vector<Target> &targets_;
    std::vector<std::size_t> slots_;       // the lower-leg resistors in use, in order
    std::vector<std::uint64_t> subtree_;   // complete sets below one node of each level
    std::vector<std::size_t> hints_;       // where each level's last scan started
    struct Pair {
        extended conductance;  // 1/a + 1/b
        std::uint32_t first, second;  // value indices, first <= second
    };
    std::vector<Pair> pairs_;             // sorted by conductance; empty unless the last two go together
    std::size_t group_ = 0;                // the last resistors searched together as a group, or 0
    std::vector<std::size_t> group_slots_; // their slots, in order
    std::vector<std::size_t> group_targets_;  // the targets they are in
    std::vector<extended> conductances_;   // 1 / each value, for a group
    std::vector<std::size_t> on_hand_;     // the indices of the preferred values among them
    Node group_node_{};                    // the bounds where the group starts
    Present group_present_{};              // the values in the set outside the group, by index
    std::uint64_t tried_ = 0;              // orderings a group's walk scored or ruled out
    std::uint64_t kept_version_ = 0;       // counts the changes to the kept sets
    int distinct_cap_ = std::numeric_limits<int>::max();  // a group walk's own cap on the values
    std::vector<double> floors_;           // %: per target, the least |error| any output has
    double floor_ = 0;                     // %: the largest of them, a bound on every set
    double lowest_ = 0, highest_ = 0;
    std::optional<LegBounds> legs_;        // the lower leg's ranges under the cap
    LegBounds::Ranges every_value_{};      // no range narrowed
    double legs_r1_ = -1, legs_limit_ = -1;  // what its windows were set for
    double r1_ = 0;
    Lower locked_{};                       // locked values in place, 0 elsewhere
    std::vector<SwitchCode> codes_;        // the targets' codes
    std::vector<Ranked> kept_;             // the best sets so far, in order
    bool have_best_ = false;               // as many kept as asked for
    Ranked best_;                          // the last of them
    std::uint64_t examined_ = 0, pruned_ = 0, polls_ = 0, total_ = 0;
    bool stopped_ = false;                 // by the caller or the time limit
    bool halt_at_first_ = false;           // the first dive: done at its first set
    bool halted_ = false;
    double cap_ = infinite;                // %: the largest worst error a pass admits
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    double open_bound_ = infinite;         // least bound of the parts left when stopped
    double least_power_ = infinite;        // W: the least a rejected set needed
    Leg leg_;
    int least_distinct_ = std::numeric_limits<int>::max();
};

std::string text_of(const Values &values, double ohm)
{
    const auto it = std::lower_bound(values.begin(), values.end(), ohm,
                                     [](const Value &v, double x) { return v.ohm < x; });
    return it != values.end() && it->ohm == ohm ? it->text : plain(ohm);
}

}  // namespace

double error_pct(double vout, extended target) noexcept
{
    return static_cast<double>((vout - target) / target * 100);
}

double most_power(const std::array<double, entry_count> &values, std::span<const SwitchCode> codes,
                  const Spread &spread, std::size_t resistor) noexcept
{
    const extended up = 1 + spread.tolerance, down = 1 - spread.tolerance;
    if (resistor == 0)
        return r1_power(values[0], spread);
    const extended current = spread.vref_max / (values[0] * down) + spread.iadj_max;
    return static_cast<double>(leg_power_in<extended>(values, codes, resistor, up, down, current));
}

namespace {

std::optional<SearchFailure> check_locks(const SearchRequest &request)
{
    const unsigned used = used_slots(request.targets);
    for (std::size_t s = 0; s < lower_count; ++s) {
        if (!request.locked[s])
            continue;
        const int at = static_cast<int>(s);
        if (!(used & (1U << s)))
            return SearchFailure{SearchFault::lock_unused, at};
        if (!info(s == 0 ? Entry::R2 : extra_of(s - 1)).range.accepts(*request.locked[s]))
            return SearchFailure{SearchFault::lock_out_of_range, at};
    }
    const SearchLimits &limits = request.limits;
    if (!(limits.r1_min <= limits.r1_max) || (limits.max_distinct && *limits.max_distinct < 1) ||
        (limits.max_divider && !(*limits.max_divider >= limits.min_divider)) ||
        (limits.rating_w && !(*limits.rating_w > 0)) || request.alternatives < 1 ||
        !(limits.spread.tolerance >= 0 && limits.spread.tolerance < 1))
        return SearchFailure{SearchFault::bad_limits};
    return std::nullopt;
}

FoundSet found_set(const SearchRequest &request, const Ranked &r)
{
    FoundSet out;
    out.r1 = r.values[0];
    std::copy(r.values.begin() + 1, r.values.end(), out.lower.begin());
    out.score = r.score;
    out.texts[0] = request.r1 ? plain(out.r1) : text_of(request.values, out.r1);
    for (std::size_t s = 0; s < lower_count; ++s) {
        out.texts[s + 1] = out.lower[s] != 0 ? text_of(request.values, out.lower[s])
                                             : std::string(default_texts[s + 1]);
    }
    std::vector<SwitchCode> codes;
    for (const Target &t : request.targets) {
        const double vout = vout_of(out.r1, out.lower, t.code);
        out.vouts.push_back(vout);
        out.errors.push_back(error_pct(vout, t.vout));
        codes.push_back(t.code);
    }
    for (std::size_t k = 0; k < r.values.size(); ++k) {
        if (r.values[k] != 0)
            out.most_power_w = std::max(out.most_power_w,
                                        most_power(r.values, codes, request.limits.spread, k));
    }
    out.divider_ma = static_cast<double>(reference_voltage / out.r1 * 1000);
    return out;
}

}  // namespace

std::uint64_t brute_force_sets(const SearchRequest &given)
{
    SearchRequest request = given;
    sort_values(request.values);
    const unsigned used = used_slots(request.targets);
    const std::uint64_t n = request.values.size();
    std::uint64_t sets = r1_candidates(request).r1s.size();
    for (std::size_t s = 0; s < lower_count; ++s) {
        if ((used & (1U << s)) && !request.locked[s])
            sets = times(sets, n);
    }
    return sets;
}

SearchOutcome search_exact(const SearchRequest &given)
{
    SearchRequest request = given;
    auto &values = request.values;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!resistance_range.accepts(values[k].ohm))
            return SearchFailure{SearchFault::value_out_of_range, static_cast<int>(k)};
    }
    // The scans and bounds walk the values in increasing order.
    sort_values(values);
    std::sort(request.preferred.begin(), request.preferred.end());
    if (auto failure = check(request))
        return *failure;
    if (auto failure = check_locks(request))
        return *failure;
    const auto r1s = r1_candidates(request);
    if (r1s.failure)
        return *r1s.failure;
    if (auto failure = check_reach(request, r1s.r1s))
        return *failure;

    const auto run = Search(request, r1s.r1s).run();
    if (run.failure)
        return *run.failure;
    SearchResult result;
    result.exact = run.exact;
    result.examined = run.examined;
    result.pruned = run.pruned;
    result.lower_bound = run.lower_bound;
    if (run.kept.empty())  // stopped before the first complete set
        return result;
    for (const Ranked &r : run.kept)
        result.alternatives.push_back(found_set(request, r));
    static_cast<FoundSet &>(result) = result.alternatives.front();
    return result;
}

}  // namespace kavrel::core
