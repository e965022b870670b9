#include "design.h"

#include "evaluate.h"
#include "fixed_text.h"

#include <algorithm>
#include <cmath>

namespace kavrel::core {

namespace {

constexpr int search_reach = 2;  // standard values tried on each side of the rounded choice

// The switches closed for target k: none for the no-switch target 0, then step k - 1's.
Switches target_switches(StepMode mode, std::size_t k)
{
    Switches on{};
    for (std::size_t s = 0; k > 0 && s < on.size(); ++s)
        on[s] = mode == StepMode::cumulative ? s < k : s + 1 == k;
    return on;
}

// Target k in volts: the no-switch target first, then the steps.
extended target_vout(const DesignRequest &request, std::size_t k)
{
    return k == 0 ? request.vout : request.steps[k - 1];
}

std::optional<Unreachable> check_targets(const DesignRequest &request)
{
    const extended vref = reference_voltage;
    if (request.vout <= vref)
        return Unreachable{DesignFault::at_or_below_vref, -1, Entry::R2, 0};
    for (std::size_t k = 0; k < request.steps.size(); ++k) {
        const int target = static_cast<int>(k);
        const Entry entry = extra_of(k);
        if (request.steps[k] <= vref)
            return Unreachable{DesignFault::at_or_below_vref, target, entry, 0};
        const extended joined = request.mode == StepMode::cumulative && k > 0
                                    ? request.steps[k - 1]
                                    : request.vout;
        if (!(request.steps[k] < joined))
            return Unreachable{DesignFault::not_below_previous, target, entry, 0};
    }
    return std::nullopt;
}

// The leg a step's resistor joins, from the values chosen so far (index 0 is R2).
double joined_leg(StepMode mode, const std::vector<double> &lower, std::size_t step)
{
    if (mode == StepMode::single || step == 0)
        return lower[0];
    Divider joined{0, lower[0], {}, {}};
    for (std::size_t k = 0; k < step; ++k) {
        joined.extras[k] = lower[k + 1];
        joined.switches[k] = true;
    }
    return lower_leg(joined);
}

// The ideal value of lower-leg resistor k (0 is R2) on the values chosen before it.
extended ideal_lower(const DesignRequest &request, double r1, const std::vector<double> &lower,
                     std::size_t k)
{
    const extended radj = ideal_radj(r1, target_vout(request, k));
    return k == 0 ? radj : ideal_parallel(joined_leg(request.mode, lower, k - 1), radj);
}

struct Rounded {
    Entry entry;
    extended ideal;  // ohm
    StandardValue chosen;
};

// Ideal and nearest for R2 and each extra in turn, each on the ones chosen before it.
std::variant<std::vector<Rounded>, Unreachable> round_each(const DesignRequest &request,
                                                             double r1)
{
    std::vector<Rounded> out;
    std::vector<double> lower;
    for (std::size_t k = 0; k <= request.steps.size(); ++k) {
        const Entry entry = k == 0 ? Entry::R2 : extra_of(k - 1);
        const Range range = info(entry).range;
        const extended ideal = ideal_lower(request, r1, lower, k);
        // Checked in extended precision: an ideal a hair above the upper end is out of range
        // even where it rounds to it as a double.
        const auto chosen = ideal >= range.lower && ideal <= range.upper
                                ? nearest_standard(static_cast<double>(ideal), request.series)
                                : std::nullopt;
        if (!chosen)
            return Unreachable{DesignFault::out_of_range, -1, entry, ideal};
        out.push_back({entry, ideal, *chosen});
        lower.push_back(chosen->ohm());
    }
    return out;
}

struct Score {
    double worst;    // largest |error| in %
    double squares;  // sum of squared errors, to settle equal worst errors
};

Score score(const DesignRequest &request, double r1, const std::vector<double> &lower)
{
    Divider divider{r1, lower[0], {}, {}};
    for (std::size_t k = 1; k < lower.size(); ++k)
        divider.extras[k - 1] = lower[k];
    Score s{0, 0};
    for (std::size_t k = 0; k <= request.steps.size(); ++k) {
        const extended target = target_vout(request, k);
        const extended vout = results(divider.with(target_switches(request.mode, k))).vout;
        const auto error = static_cast<double>(std::fabs((vout - target) / target * 100));
        s.worst = std::max(s.worst, error);
        s.squares += error * error;
    }
    return s;
}

// Tries every combination of the rounded choices and their neighbours, nearest first, and
// keeps the first with the smallest worst error (then the smallest sum of squares).
std::vector<StandardValue> search(const DesignRequest &request, double r1,
                                  const std::vector<Rounded> &rounded)
{
    const auto all = standard_values(request.series);
    std::vector<std::vector<StandardValue>> candidates;
    for (const Rounded &v : rounded) {
        const auto at = std::find(all.begin(), all.end(), v.chosen) - all.begin();
        std::vector<StandardValue> around{v.chosen};
        for (int d = 1; d <= search_reach; ++d) {
            if (at - d >= 0)
                around.push_back(all[static_cast<std::size_t>(at - d)]);
            if (at + d < static_cast<std::ptrdiff_t>(all.size()))
                around.push_back(all[static_cast<std::size_t>(at + d)]);
        }
        candidates.push_back(std::move(around));
    }
    std::vector<std::size_t> pick(candidates.size(), 0);
    std::vector<std::size_t> best = pick;
    std::optional<Score> best_score;
    std::vector<double> lower(candidates.size());
    for (;;) {
        for (std::size_t k = 0; k < pick.size(); ++k)
            lower[k] = candidates[k][pick[k]].ohm();
        const Score s = score(request, r1, lower);
        if (!best_score || s.worst < best_score->worst ||
            (s.worst == best_score->worst && s.squares < best_score->squares)) {
            best_score = s;
            best = pick;
        }
        std::size_t k = 0;
        while (k < pick.size() && ++pick[k] == candidates[k].size())
            pick[k++] = 0;
        if (k == pick.size())
            break;
    }
    std::vector<StandardValue> out;
    for (std::size_t k = 0; k < best.size(); ++k)
        out.push_back(candidates[k][best[k]]);
    return out;
}

}  // namespace

extended ideal_radj(double r1, extended vout) noexcept
{
    return r1 * (vout / reference_voltage - 1);
}

extended ideal_parallel(extended leg, extended radj) noexcept
{
    return radj * leg / (leg - radj);
}

DesignOutcome design(const DesignRequest &request)
{
    if (auto fault = check_targets(request))
        return *fault;

    Design out;
    double r1 = 0;
    if (request.r1) {
        r1 = *request.r1;
        if (!info(Entry::R1).range.accepts(r1))
            return Unreachable{DesignFault::r1_out_of_range, -1, Entry::R1, r1};
        out.values.push_back({Entry::R1, r1, r1, plain(r1)});
    } else {
        // Compared as currents, so that a load a standard value draws exactly is met.
        const extended ideal = reference_voltage / request.min_load;
        const auto values = standard_values(request.series);
        const auto draws_enough = std::find_if(values.rbegin(), values.rend(), [&](StandardValue v) {
            return reference_voltage / v.ohm() >= request.min_load;
        });
        if (draws_enough == values.rend())
            return Unreachable{DesignFault::no_r1_for_load, -1, Entry::R1, ideal};
        r1 = draws_enough->ohm();
        out.values.push_back({Entry::R1, ideal, r1, draws_enough->text()});
    }

    auto rounded = round_each(request, r1);
    if (auto *fault = std::get_if<Unreachable>(&rounded))
        return *fault;
    auto &lower = std::get<std::vector<Rounded>>(rounded);
    if (request.search) {
        const auto picked = search(request, r1, lower);
        std::vector<double> chain;
        for (std::size_t k = 0; k < lower.size(); ++k) {
            lower[k].chosen = picked[k];
            lower[k].ideal = ideal_lower(request, r1, chain, k);
            chain.push_back(picked[k].ohm());
        }
    }
    for (const Rounded &v : lower)
        out.values.push_back({v.entry, v.ideal, v.chosen.ohm(), v.chosen.text()});

    for (std::size_t k = 0; k < out.texts.size(); ++k)
        out.texts[k] = k < out.values.size() ? out.values[k].text : std::string(default_texts[k]);

    Inputs inputs;
    for (std::size_t k = 0; k < out.texts.size(); ++k)
        inputs.texts[k] = out.texts[k];
    inputs.switches = switches_of(0b1111);
    // Every text is a standard value or a default, so the reading cannot fail.
    const Divider typed = std::get<Divider>(read(inputs));
    for (std::size_t k = 0; k <= request.steps.size(); ++k) {
        const Switches on = target_switches(request.mode, k);
        const extended target = target_vout(request, k);
        const double vout = results(typed.with(on)).vout;
        out.steps.push_back({on, target, vout, static_cast<double>((vout - target) / target * 100)});
    }
    return out;
}

}  // namespace kavrel::core
