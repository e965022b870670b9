#include "search.h"

#include "calculation/fixed_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrel::core {

namespace {

constexpr std::size_t lower_count = 1 + switch_count;  // R2, RA..RD

// Room for the rounding of the arithmetic when a bound speaks for values it did not compute.
// A code's output passes at most six roundings to double, each a part in 10^16, so against
// the exact monotonic function it is off by under 1e-15 of itself, and an error of e % by
// under (100 + |e|) * 1e-15 percentage points; the slack is far above that.
double slack(double error_pct) noexcept { return 1e-9 + 1e-12 * std::fabs(error_pct); }

// The pair table holds n (n + 1) / 2 entries: up to E192's 961 values in the range, about
// 17 MB. A longer stock list is searched level by level, as other codes are.
constexpr std::size_t max_paired_values = 1024;

// How many bounds are worked out between two looks at the stop flag.
constexpr std::uint64_t poll_interval = 4096;

constexpr double infinite = std::numeric_limits<double>::infinity();

using Lower = std::array<double, lower_count>;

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
    return results(Divider{r1, lower[0], {lower[1], lower[2], lower[3], lower[4]},
                           switches_of(code)})
        .vout;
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

std::vector<double> r1_candidates(const SearchRequest &request)
{
    if (request.r1)
        return {*request.r1};
    std::vector<double> out;
    for (const Value &v : request.values) {
        // Compared as currents, so that a load a value draws exactly is met.
        if (reference_voltage / v.ohm >= request.min_load)
            out.push_back(v.ohm);
    }
    return out;
}

// Whether each target lies within what the values can give at all.
std::optional<SearchFailure> check_reach(const SearchRequest &request,
                                         const std::vector<double> &r1s)
{
    const double lowest = request.values.front().ohm, highest = request.values.back().ohm;
    Lower all_low, all_high;
    all_low.fill(lowest);
    all_high.fill(highest);
    for (std::size_t t = 0; t < request.targets.size(); ++t) {
        const Target &target = request.targets[t];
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
    std::array<double, 6> values{};  // R1, R2, RA..RD; 0 for one not in use
};

bool before(const Ranked &a, const Ranked &b) noexcept
{
    if (a.score.worst != b.score.worst)
        return a.score.worst < b.score.worst;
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
};

class Search {
public:
    Search(const SearchRequest &request, std::vector<double> r1s)
        : request_(request), r1s_(std::move(r1s)), targets_(request.targets)
    {
        unsigned used = 1;  // R2
        for (const Target &t : targets_)
            used |= slots_of(t.code);
        for (std::size_t s = 0; s < lower_count; ++s) {
            if (used & (1U << s))
                slots_.push_back(s);
        }
        const std::uint64_t n = request.values.size();
        subtree_.assign(slots_.size() + 1, 1);
        for (std::size_t level = slots_.size(); level-- > 0;)
            subtree_[level] = times(subtree_[level + 1], n);
        hints_.assign(slots_.size(), request.values.size() / 2);
        lowest_ = request.values.front().ohm;
        highest_ = request.values.back().ohm;
        if (last_two_together() && request.values.size() <= max_paired_values)
            build_pairs();
    }

    SearchOutcome run()
    {
        for (const double r1 : r1s_) {
            if (stopped_)
                break;
            r1_ = r1;
            Lower chosen{};
            std::vector<Bound> bounds(targets_.size());
            for (std::size_t t = 0; t < targets_.size(); ++t)
                bounds[t] = bound_of(t, chosen, 0);
            descend(0, chosen, bounds);
        }
        if (stopped_)
            result_.exact = false;
        result_.examined = examined_;
        result_.pruned = pruned_;
        return result_;
    }

private:
    // The error range of target t with the slots before `assigned` chosen (as in chosen) and
    // every later one free.
    Bound bound_of(std::size_t t, const Lower &chosen, std::size_t assigned) const
    {
        const Target &target = targets_[t];
        if (decided(t, assigned)) {
            const double e = error_pct(vout_of(r1_, chosen, target.code), target.vout);
            return {e, e};
        }
        Lower low = chosen, high = chosen;
        for (std::size_t level = assigned; level < slots_.size(); ++level) {
            low[slots_[level]] = lowest_;
            high[slots_[level]] = highest_;
        }
        return {error_pct(vout_of(r1_, low, target.code), target.vout),
                error_pct(vout_of(r1_, high, target.code), target.vout)};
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

    // Whether no set below the node can rank before the best found so far.
    bool hopeless(const Node &node) const
    {
        if (!have_best_)
            return false;
        if (node.worst > best_.score.worst)
            return true;
        // The decided targets alone already reach the best worst error: only a smaller sum
        // of squares could still win. The sums differ from the final one in their order only.
        return node.worst_exact >= best_.score.worst &&
               node.squares > best_.score.squares * (1 + extended(1) / 1e12);
    }

    void poll()
    {
        if (++polls_ % poll_interval != 0)
            return;
        if (request_.control.progress)
            request_.control.progress(examined_, pruned_);
        if (request_.control.stop && request_.control.stop->load(std::memory_order_relaxed))
            stopped_ = true;
    }

    // The values of slot `level` worth trying below the parent, scanned outwards from where
    // the first target that depends on it changes sign.
    std::vector<Node> children(std::size_t level, Lower &chosen, const std::vector<Bound> &bounds)
    {
        const std::size_t slot = slots_[level];
        std::vector<std::size_t> affected;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            if (slots_of(targets_[t].code) & (1U << slot))
                affected.push_back(t);
        }
        const auto &values = request_.values;
        const std::size_t n = values.size();
        const std::size_t start = sign_change(level, chosen, affected.front());

        std::vector<Node> out;
        const double limit =
            have_best_ ? best_.score.worst + slack(best_.score.worst) : infinite;
        // Returns false once this direction can hold nothing better.
        auto visit = [&](std::size_t i, bool upwards) {
            poll();
            chosen[slot] = values[i].ohm;
            Node node{i, 0, 0, 0, bounds};
            for (const std::size_t t : affected)
                node.bounds[t] = bound_of(t, chosen, level + 1);
            for (const std::size_t t : affected) {
                if (upwards ? node.bounds[t].low > limit : node.bounds[t].high < -limit)
                    return false;
            }
            judge(node, level + 1);
            if (hopeless(node))
                pruned_ = plus(pruned_, subtree_[level + 1]);
            else
                out.push_back(std::move(node));
            return true;
        };
        std::size_t up = start;
        while (up < n && visit(up, true))
            ++up;
        pruned_ = plus(pruned_, times(n - up, subtree_[level + 1]));
        std::size_t down = start;
        while (down > 0 && visit(down - 1, false))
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
    std::size_t sign_change(std::size_t level, Lower &chosen, std::size_t t)
    {
        const auto &values = request_.values;
        const std::size_t n = values.size();
        const auto below = [&](std::size_t i) {
            chosen[slots_[level]] = values[i].ohm;
            return bound_of(t, chosen, level + 1).low < 0;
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
            if (bound_of(t, chosen, level + 1).low < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        chosen[slots_[level]] = 0;
        hints_[level] = std::min(lo, n - 1);
        return hints_[level];
    }

    void descend(std::size_t level, Lower &chosen, const std::vector<Bound> &bounds)
    {
        if (!pairs_.empty() && level + 2 == slots_.size()) {
            pair_level(chosen, bounds);
            return;
        }
        auto nodes = children(level, chosen, bounds);
        const std::size_t slot = slots_[level];
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Node &node = nodes[k];
            if (stopped_ || hopeless(node)) {
                if (stopped_)
                    return;
                pruned_ = plus(pruned_, subtree_[level + 1]);
                continue;
            }
            chosen[slot] = request_.values[node.index].ohm;
            if (level + 1 == slots_.size())
                consider(chosen, node);
            else
                descend(level + 1, chosen, node.bounds);
        }
        chosen[slot] = 0;
    }

    // Whether the last two resistors sit in the same codes: then every output that depends on
    // them depends on the two through their conductances' sum alone (up to the rounding), and
    // the last two levels are searched as one over the pairs sorted by that sum.
    bool last_two_together() const
    {
        if (slots_.size() < 3)  // R2 sits in the no-switch code alone
            return false;
        const unsigned p = 1U << slots_[slots_.size() - 2], q = 1U << slots_.back();
        for (const Target &t : targets_) {
            const unsigned slots = slots_of(t.code);
            if (((slots & p) != 0) != ((slots & q) != 0))
                return false;
        }
        return true;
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
        if (have_best_) {
            double limit = best_.score.worst;
            double worst_exact = 0;
            extended squares = 0;
            for (std::size_t t = 0; t < targets_.size(); ++t) {
                if (decided(t, level)) {
                    const double e = std::fabs(bounds[t].low);
                    worst_exact = std::max(worst_exact, e);
                    squares += static_cast<extended>(e) * e;
                }
            }
            if (worst_exact > best_.score.worst) {
                empty = true;
            } else if (worst_exact >= best_.score.worst) {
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
                // The roundings of the leg move a conductance by under 1e-15 of itself.
                const extended margin = extended(1) / 1e9;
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
            for (auto it = from; it != to && !stopped_; ++it) {
                try_pair(chosen, bounds, level, it->first, it->second, tried);
                if (it->first != it->second)
                    try_pair(chosen, bounds, level, it->second, it->first, tried);
            }
        }
        if (!stopped_)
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
        if (hopeless(node))
            pruned_ = plus(pruned_, 1);
        else
            consider(chosen, node);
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
        std::vector<double> distinct{r1_};
        for (const std::size_t s : slots_)
            distinct.push_back(chosen[s]);
        std::sort(distinct.begin(), distinct.end());
        r.score.distinct =
            static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        if (have_best_ && !before(r, best_))
            return;
        have_best_ = true;
        best_ = r;
        result_.r1 = r1_;
        result_.lower = chosen;
        result_.score = r.score;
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
    double lowest_ = 0, highest_ = 0;
    double r1_ = 0;
    bool have_best_ = false;
    Ranked best_;
    SearchResult result_;
    std::uint64_t examined_ = 0, pruned_ = 0, polls_ = 0;
    bool stopped_ = false;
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

std::uint64_t brute_force_sets(const SearchRequest &request)
{
    unsigned used = 1;
    for (const Target &t : request.targets)
        used |= slots_of(t.code);
    std::vector<double> distinct;
    for (const Value &v : request.values)
        distinct.push_back(v.ohm);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const std::uint64_t n = distinct.size();
    std::uint64_t sets = 1;
    if (!request.r1) {
        sets = 0;
        for (const double ohm : distinct)  // r1_candidates' rule, once per value
            sets += reference_voltage / ohm >= request.min_load ? 1 : 0;
    }
    for (std::size_t s = 0; s < lower_count; ++s) {
        if (used & (1U << s))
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
    std::sort(values.begin(), values.end(), [](const Value &a, const Value &b) { return a.ohm < b.ohm; });
    values.erase(std::unique(values.begin(), values.end(),
                             [](const Value &a, const Value &b) { return a.ohm == b.ohm; }),
                 values.end());
    if (auto failure = check(request))
        return *failure;
    const auto r1s = r1_candidates(request);
    if (r1s.empty())
        return SearchFailure{SearchFault::no_r1_for_load};
    if (auto failure = check_reach(request, r1s))
        return *failure;

    auto outcome = Search(request, r1s).run();
    auto &result = std::get<SearchResult>(outcome);
    if (result.r1 == 0)  // stopped before the first complete set
        return outcome;
    result.texts[0] = request.r1 ? plain(result.r1) : text_of(request.values, result.r1);
    for (std::size_t s = 0; s < lower_count; ++s) {
        result.texts[s + 1] = result.lower[s] != 0 ? text_of(request.values, result.lower[s])
                                                   : std::string(default_texts[s + 1]);
    }
    for (const Target &t : request.targets) {
        const double vout = vout_of(result.r1, result.lower, t.code);
        result.vouts.push_back(vout);
        result.errors.push_back(error_pct(vout, t.vout));
    }
    return outcome;
}

}  // namespace kavrel::core
