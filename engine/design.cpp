/*
 * Finds resistor values that give a requested output with no switch closed and another for each
 * step or target code. design() either rounds one value after another, each on those already
 * chosen, or gives the whole request to search_exact through joint_design; design_with() takes the
 * values from given texts instead. Each successful route ends in finish(), which recalculates the
 * outputs from the texts and fills in errors, clashes and power. A request that cannot be met
 * comes back as an Unreachable naming the fault and, where one applies, the target and resistor.
 */
#include "design.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrel::core {

namespace {

// The switches closed for target k: none for the no-switch target 0, then step k - 1's.
Switches target_switches(StepMode mode, std::size_t k)
{
    Switches on{};
    // For k = 2, cumulative closes switches 0 and 1, and single closes switch 1 only. The k > 0
    // test leaves all of them open for target 0.
    for (std::size_t s = 0; k > 0 && s < on.size(); ++s)
        on[s] = mode == StepMode::cumulative ? s < k : s + 1 == k;
    return on;
}

// Target k in volts: the no-switch target first, then the steps.
extended target_vout(const DesignRequest &request, std::size_t k)
{
    // k may be at most steps.size(). An explicit target list is not looked at here.
    return k == 0 ? request.vout : request.steps[k - 1];
}

std::optional<Unreachable> check_targets(const DesignRequest &request)
{
    const extended vref = reference_voltage;
    // Equality is refused too: at exactly the reference voltage the lower leg would have to be 0
    // ohm.
    if (request.vout <= vref)
        return Unreachable{DesignFault::at_or_below_vref, -1, Entry::R2, 0};
    for (std::size_t k = 0; k < request.steps.size(); ++k) {
        const int target = static_cast<int>(k);
        const Entry entry = extra_of(k);
        if (request.steps[k] <= vref)
            return Unreachable{DesignFault::at_or_below_vref, target, entry, 0};
        // A cumulative step adds its resistor to those of the steps before it, so it must lie
        // below the previous step; a single step joins R2 alone and is held only against the
        // no-switch output. Steps of 3.3 and 3.3 V under 5 V therefore pass in single mode and
        // fail in cumulative.
        const extended joined = request.mode == StepMode::cumulative && k > 0
                                    ? request.steps[k - 1]
                                    : request.vout;
        // A resistor in parallel can only lower the leg, and an equal output would call for an
        // infinite one.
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
    // Step's own resistor is not part of the leg, so lower needs step + 1 values: R2 and the
    // extras before this one.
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
    // Radj is the whole leg the target needs. For an extra, the part already there is taken out of
    // it, and the result can be negative when earlier rounding left that part too small;
    // round_each then refuses it by range.
    const extended radj = ideal_radj(r1, target_vout(request, k));
    return k == 0 ? radj : ideal_parallel(joined_leg(request.mode, lower, k - 1), radj);
}

// The ideal is worked out on the rounded values before it, so it is what this resistor should be
// given those, not what an unrounded design would hold.
struct Rounded {
    Entry entry;
    extended ideal;  // ohm
    Value chosen;
};

const Values &values_of(const DesignRequest &request)
{
    // The reference may point into the request's own stock list, so it must not outlive the
    // request.
    return request.stock ? *request.stock : series_values(request.series);
}

// The series' own rule, exact at the geometric mean, unless a stock list is given.
std::optional<Value> nearest(double ohm, const DesignRequest &request)
{
    if (request.stock)
        return nearest_value(ohm, *request.stock);
    const auto v = nearest_standard(ohm, request.series);
    return v ? std::optional<Value>(Value{v->ohm(), v->text()}) : std::nullopt;
}

// Ideal and nearest for R2 and each extra in turn, each on the ones chosen before it.
std::variant<std::vector<Rounded>, Unreachable> round_each(const DesignRequest &request,
                                                             double r1)
{
    std::vector<Rounded> out;
    std::vector<double> lower;
    // One round more than there are steps, since round 0 is R2.
    for (std::size_t k = 0; k <= request.steps.size(); ++k) {
        const Entry entry = k == 0 ? Entry::R2 : extra_of(k - 1);
        const Range range = info(entry).range;
        const extended ideal = ideal_lower(request, r1, lower, k);
        // Checked in extended precision: an ideal a hair above the upper end is out of range
        // even where it rounds to it as a double.
        const auto chosen = ideal >= range.lower && ideal <= range.upper
                                ? nearest(static_cast<double>(ideal), request)
                                : std::nullopt;
        // An ideal outside the range and a list with no nearest value end in the same fault, which
        // carries the ideal for the message.
        if (!chosen)
            return Unreachable{DesignFault::out_of_range, -1, entry, ideal};
        out.push_back({entry, ideal, *chosen});
        // The rounded value goes in, not the ideal, so the next resistor makes up for this one's
        // rounding. With R1 240, a 3.3 V step needs a leg of 393.6 ohm: on an R2 of 720 the extra
        // is about 868 ohm, on 715 about 876.
        lower.push_back(chosen->ohm);
    }
    return out;
}

// The largest value that, as R1, draws the minimum load.
std::optional<Value> largest_drawing(const Values &values, extended min_load)
{
    // Compared as currents, so that a load a value draws exactly is met.
    const auto it = std::find_if(values.rbegin(), values.rend(), [&](const Value &v) {
        // The scan starts at the back, so the values must be in ascending order for the first hit
        // to be the largest. For 5 mA, everything above 250 ohm is passed over.
        return reference_voltage / v.ohm >= min_load;
    });
    return it == values.rend() ? std::nullopt : std::optional<Value>(*it);
}

// Translates a search fault into the design's own terms. Faults about a target keep its number,
// less one; those about R1, the limits or the value list carry -1 and, where there is one, the
// resistance or figure that was needed.
Unreachable unreachable_of(const SearchFailure &f, const DesignRequest &request)
{
    // The search numbers the no-switch target 0; a design numbers it -1.
    const int target = f.target - 1, other = f.other - 1;
    const auto fault = [&](DesignFault d) { return Unreachable{d, target, Entry::R2, 0, other}; };
    switch (f.fault) {
    case SearchFault::no_values: return fault(DesignFault::no_values);
    case SearchFault::value_out_of_range:
        return Unreachable{DesignFault::value_out_of_range, -1, Entry::R2, 0};
    case SearchFault::no_switch_first:  // the design puts it first itself; a second is a repeat
    case SearchFault::repeated_code: return fault(DesignFault::repeated_code);
    case SearchFault::unknown_code: return fault(DesignFault::unknown_code);
    case SearchFault::at_or_below_vref: return fault(DesignFault::at_or_below_vref);
    case SearchFault::contradictory: return fault(DesignFault::contradictory);
    case SearchFault::above_reach: return fault(DesignFault::above_reach);
    case SearchFault::below_reach: return fault(DesignFault::below_reach);
    case SearchFault::r1_out_of_range:
        return Unreachable{DesignFault::r1_out_of_range, -1, Entry::R1, *request.r1};
    case SearchFault::no_r1_for_load:
        return Unreachable{DesignFault::no_r1_for_load, -1, Entry::R1,
                           reference_voltage / request.min_load};
    case SearchFault::divider_current:
        return Unreachable{DesignFault::divider_current, -1, Entry::R1, 0, -1, f.needed};
    case SearchFault::r1_range_empty:
        return Unreachable{DesignFault::r1_range_empty, -1, Entry::R1, 0};
    case SearchFault::rating:
        return Unreachable{DesignFault::rating, -1, Entry::R1, 0, -1, f.needed};
    case SearchFault::max_distinct:
        return Unreachable{DesignFault::max_distinct, -1, Entry::R1, 0, -1, f.needed};
    case SearchFault::lock_unused:
    // For the two lock faults f.target counts lower-leg resistors, not targets: 0 is R2 and 1 the
    // first extra. The same number indexes request.locked, so the shifted target above must not be
    // used here.
    case SearchFault::lock_out_of_range: {
        const Entry entry = f.target == 0 ? Entry::R2 : extra_of(static_cast<std::size_t>(f.target - 1));
        const auto &locked = request.locked[static_cast<std::size_t>(f.target)];
        return Unreachable{f.fault == SearchFault::lock_unused ? DesignFault::lock_unused
                                                               : DesignFault::lock_out_of_range,
                           -1, entry, locked ? *locked : 0};
    }
    case SearchFault::bad_limits:
        return Unreachable{DesignFault::bad_limits, -1, Entry::R1, 0};
    }
    // Reached only for a fault the switch does not list. Having no default lets a compiler warn
    // when a new one is added.
    return fault(DesignFault::out_of_range);
}

// What extra s ideally is with the others as chosen: the value that makes the smallest
// targeted code holding it exact; not a number where the others already give that code less.
extended ideal_extra(double r1, const LowerLeg &lower,
                     const std::vector<Target> &targets, std::size_t s)
{
    // Among codes 1, 3 and 7, extra 1 is judged by code 3, the smallest that closes its switch. At
    // least one target must close switch s, since first is dereferenced without a test.
    const Target *first = nullptr;
    for (const Target &t : targets) {
        if ((t.code & (1U << s)) && (!first || t.code < first->code))
            first = &t;
    }
    auto on = switches_of(first->code);
    // With its own switch opened, the leg is what the other resistors of that code give, and the
    // extra has to supply the rest.
    on[s] = false;
    const double leg = lower_leg(divider_of(r1, lower, on));
    const extended radj = ideal_radj(r1, first->vout);
    // From a double's not-a-number: numeric_limits knows nothing of the integer extended type
    // and would give 0 there, a plausible ideal where there is none.
    return leg > radj ? ideal_parallel(leg, radj) : extended(std::numeric_limits<double>::quiet_NaN());
}

DesignOutcome joint_design(const DesignRequest &request, Design &out)
{
    SearchRequest s;
    // The no-switch target comes first, which is why the search's target numbers are one above the
    // design's.
    s.targets = all_targets(request);
    s.values = values_of(request);
    s.min_load = request.min_load;
    s.control = request.control;
#ifdef KAVREL_ONE_THREAD
    // A progress callback set by the caller is kept.
    if (!s.control.progress)
        s.control.progress = search_progress;
#endif
    s.limits = request.limits;
    s.locked = request.locked;
    s.preferred = request.preferred;
    s.alternatives = request.alternatives;
    // The largest R1 that still draws the minimum load. It stays the reported ideal unless the
    // request fixes R1.
    extended r1_ideal = reference_voltage / request.min_load;
    // When R1 is to be searched, s.r1 is left unset and a fixed request.r1 is ignored. Otherwise
    // it is settled here, before the search runs.
    if (!request.search_r1) {
        if (request.r1) {
            s.r1 = *request.r1;
            r1_ideal = *request.r1;
        } else if (const auto r1 = largest_drawing(s.values, request.min_load)) {
            s.r1 = r1->ohm;
        } else {
            return Unreachable{DesignFault::no_r1_for_load, -1, Entry::R1, r1_ideal};
        }
    }
    const auto outcome = search_exact(s);
    if (const auto *failure = std::get_if<SearchFailure>(&outcome))
        return unreachable_of(*failure, request);
    const auto &found = std::get<SearchResult>(outcome);
    // An empty text for R1 marks a result that holds no set of values, so it must be caught before
    // the values are read.
    if (found.texts[0].empty())
        return Unreachable{DesignFault::stopped, -1, Entry::R1, 0};

    out.values.push_back({Entry::R1, r1_ideal, found.r1, found.texts[0]});
    out.values.push_back({Entry::R2, ideal_radj(found.r1, request.vout), found.lower[0],
                          found.texts[1]});
    for (std::size_t k = 1; k < found.lower.size(); ++k) {
        // A zero marks an extra the design does not use, and it gets no entry. The indices differ
        // because lower starts at R2 and texts at R1: lower[1] is extra 0 and goes with texts[2].
        if (found.lower[k] != 0)
            out.values.push_back({extra_of(k - 1),
                                  ideal_extra(found.r1, found.lower, s.targets, k - 1),
                                  found.lower[k], found.texts[k + 1]});
    }
    out.texts = found.texts;
    out.search = {found.exact, found.examined, found.pruned, found.lower_bound};
    out.alternatives = found.alternatives;
    return out;
}

// Codes the window shows with the same output as a targeted one.
std::vector<SameVout> same_vouts(Inputs inputs, const std::vector<Target> &targets)
{
    std::array<std::string, switch_codes> shown;
    // Outputs are compared as the two-decimal text, not as numbers: 3.296 and 3.304 V both show as
    // 3.30 and count as the same.
    for (SwitchCode code = 0; code < switch_codes; ++code) {
        inputs.switches = switches_of(code);
        shown[code] = two_decimals(std::get<Results>(evaluate(inputs)).vout);
    }
    std::array<bool, switch_codes> targeted{};
    SwitchCode in_use = 0;  // a switch no target closes is not part of the design
    for (const Target &t : targets) {
        targeted[t.code] = true;
        in_use |= t.code;
    }
    std::vector<SameVout> out;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const SwitchCode mine = targets[k].code;
        // Starting after k reports each pair of targets once.
        for (std::size_t o = k + 1; o < targets.size(); ++o) {
            if (shown[targets[o].code] == shown[mine])
                out.push_back({targets[o].code, mine, true, shown[mine]});
        }
        for (SwitchCode code = 0; code < switch_codes; ++code) {
            // With in_use 0011, the untargeted code 0010 is compared but 0100 is skipped, since it
            // closes a switch outside the design.
            if (!targeted[code] && (code & ~in_use) == 0 && shown[code] == shown[mine])
                out.push_back({code, mine, false, shown[mine]});
        }
    }
    return out;
}

// The steps as the window computes them on the texts, and the design's summary figures.
Design finish(Design out, const std::vector<Target> &targets, const Spread &spread)
{
    // Fitted switches must be known first, because the next loop replaces the texts of the others
    // and everything after it calculates from the texts.
    for (const Target &t : targets) {
        for (std::size_t s = 0; s < switch_count; ++s)
            out.fitted[s] = out.fitted[s] || (t.code >> s & 1U) != 0;
    }
    for (std::size_t s = 0; s < switch_count; ++s) {
        // Texts 0 and 1 are R1 and R2, hence the offset of 2. An unfitted extra is open in every
        // target, so its default value changes no output.
        if (!out.fitted[s])
            out.texts[s + 2] = std::string(default_texts[s + 2]);
    }
    Inputs inputs;
    for (std::size_t k = 0; k < out.texts.size(); ++k)
        inputs.texts[k] = out.texts[k];
    extended squares = 0;
    // Errors are taken from the recalculated outputs, so they include what rounding did. The worst
    // is kept as a magnitude, while each step keeps its sign.
    for (const Target &t : targets) {
        inputs.switches = switches_of(t.code);
        const double vout = std::get<Results>(evaluate(inputs)).vout;  // every text was read
        const double error = error_pct(vout, t.vout);
        out.steps.push_back({inputs.switches, t.vout, vout, error});
        out.worst_error_pct = std::max(out.worst_error_pct, std::fabs(error));
        squares += static_cast<extended>(error) * error;
    }
    // Errors of 0.3 and -0.4 give the root of 0.25 / 2, about 0.354. The division is sound because
    // the target list holds at least the no-switch target.
    out.rms_error_pct = static_cast<double>(square_root(squares / targets.size()));
    std::vector<double> distinct;
    for (const DesignedValue &v : out.values)
        distinct.push_back(v.chosen);
    // std::unique drops only neighbouring repeats, so the values must be sorted first.
    std::sort(distinct.begin(), distinct.end());
    out.distinct_values =
        static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    out.same_vouts = same_vouts(inputs, targets);
    // Indexed by entry, with 0 for a resistor the design lacks; the power loop below skips those.
    std::array<double, entry_count> values{};
    for (const DesignedValue &v : out.values)
        values[static_cast<std::size_t>(v.entry)] = v.chosen;
    std::vector<SwitchCode> codes;
    for (const Target &t : targets)
        codes.push_back(t.code);
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] != 0)
            out.most_power_w = std::max(out.most_power_w, most_power(values, codes, spread, k));
    }
    return out;
}

}  // namespace

#ifdef KAVREL_ONE_THREAD
// Weak, so a program that defines its own search_progress replaces this empty one at link time,
// and one that does not still links.
[[gnu::weak]] void search_progress(const SearchProgress &) noexcept {}
#endif

std::vector<Target> all_targets(const DesignRequest &request)
{
    std::vector<Target> out{{0, request.vout}};
    // An explicit target list takes the place of the steps, which are then ignored.
    if (!request.targets.empty()) {
        out.insert(out.end(), request.targets.begin(), request.targets.end());
        return out;
    }
    // Two steps give codes 1 and 3 in cumulative mode, and 1 and 2 in single mode.
    for (std::size_t k = 1; k <= request.steps.size(); ++k)
        out.push_back({code_of(target_switches(request.mode, k)), request.steps[k - 1]});
    return out;
}

bool fitted_code(const Design &design, SwitchCode code) noexcept
{
    // Code 0 closes nothing and passes for every design.
    for (std::size_t s = 0; s < switch_count; ++s) {
        if ((code >> s & 1U) != 0 && !design.fitted[s])
            return false;
    }
    return true;
}

extended ideal_radj(double r1, extended vout) noexcept
{
    // The output equation without Iadj, solved for the lower leg: 240 ohm and 5 V give 240 * (4 -
    // 1) = 720 ohm.
    return r1 * (vout / reference_voltage - 1);
}

extended ideal_parallel(extended leg, extended radj) noexcept
{
    // Solves 1/x = 1/radj - 1/leg. The leg must be larger than radj: an equal one divides by zero
    // and a smaller one gives a negative resistance.
    return radj * leg / (leg - radj);
}

// design() and design_with() both decide by this, so that the same request has its ideals worked
// out the same way in either. A new option that rounding one at a time cannot honour has to be
// added here.
bool takes_search(const DesignRequest &request)
{
    bool locked = false;
    for (const auto &lock : request.locked)
        locked = locked || lock.has_value();
    return request.search || request.search_r1 || !request.targets.empty() || locked ||
           request.limits.max_distinct || !request.preferred.empty() || request.alternatives > 1;
}

DesignOutcome design(const DesignRequest &request)
{
    // Only steps are checked here; faults in explicit targets are reported by the search.
    if (request.targets.empty()) {
        if (auto fault = check_targets(request))
            return *fault;
    }
    // Tested early, since an empty list would otherwise be reported as having no R1 for the load,
    // or as a value out of range.
    if (request.stock && request.stock->empty())
        return Unreachable{DesignFault::no_values, -1, Entry::R1, 0};

    Design out;
    if (takes_search(request)) {
        auto outcome = joint_design(request, out);
        if (std::holds_alternative<Unreachable>(outcome))
            return outcome;
        return finish(std::move(std::get<Design>(outcome)), all_targets(request),
                      request.limits.spread);
    }

    double r1 = 0;
    if (request.r1) {
        r1 = *request.r1;
        // A given R1 is used as it is, without rounding to the series or stock, so only its range
        // needs checking and its ideal equals its value.
        if (!info(Entry::R1).range.accepts(r1))
            return Unreachable{DesignFault::r1_out_of_range, -1, Entry::R1, r1};
        out.values.push_back({Entry::R1, r1, r1, plain(r1)});
    } else {
        const extended ideal = reference_voltage / request.min_load;
        const auto chosen = largest_drawing(values_of(request), request.min_load);
        if (!chosen)
            return Unreachable{DesignFault::no_r1_for_load, -1, Entry::R1, ideal};
        r1 = chosen->ohm;
        out.values.push_back({Entry::R1, ideal, r1, chosen->text});
    }

    auto rounded = round_each(request, r1);
    if (auto *fault = std::get_if<Unreachable>(&rounded))
        return *fault;
    for (const Rounded &v : std::get<std::vector<Rounded>>(rounded))
        out.values.push_back({v.entry, v.ideal, v.chosen.ohm, v.chosen.text});
    // Values were added in the order R1, R2, then the extras without gaps, so value k belongs to
    // text k. Resistors beyond the last step take their default text.
    for (std::size_t k = 0; k < out.texts.size(); ++k)
        out.texts[k] = k < out.values.size() ? out.values[k].text : std::string(default_texts[k]);
    // Chosen one value at a time, a set is not held to the limits: the steps warn of each
    // broken one, and the search is the way to a set within them.
    return finish(std::move(out), all_targets(request), request.limits.spread);
}

DesignOutcome design_with(const DesignRequest &request,
                          const std::array<std::string, entry_count> &texts)
{
    const std::vector<Target> targets = all_targets(request);
    if (request.targets.empty()) {
        if (auto fault = check_targets(request))
            return *fault;
    } else {
        SwitchCode seen = 0;
        for (std::size_t k = 0; k < request.targets.size(); ++k) {
            const Target &t = request.targets[k];
            const int at = static_cast<int>(k);
            // Code 0 is refused because the no-switch output is request.vout. This test must come
            // before the shift below, which needs a code under switch_codes.
            if (t.code == 0 || t.code >= switch_codes)
                return Unreachable{DesignFault::unknown_code, at, Entry::R2, 0};
            if (seen & (1U << t.code))  // the codes fit in a word: 16 of them
                return Unreachable{DesignFault::repeated_code, at, Entry::R2, 0};
            seen |= 1U << t.code;
            if (t.vout <= reference_voltage)
                return Unreachable{DesignFault::at_or_below_vref, at, Entry::R2, 0};
        }
        if (request.vout <= reference_voltage)
            return Unreachable{DesignFault::at_or_below_vref, -1, Entry::R2, 0};
    }
    Design out;
    out.texts = texts;
    // The texts must already be readable as resistances: the values go on untested, and std::get
    // in finish throws if evaluate yields no Results.
    const double r1 = read_resistance(texts[0]);
    const bool r1_given = request.r1 && !request.search_r1;
    // Only a fixed R1 is its own ideal; otherwise the ideal is the largest that draws the minimum
    // load.
    out.values.push_back({Entry::R1, r1_given ? r1 : reference_voltage / request.min_load, r1, texts[0]});
    LowerLeg lower{};
    for (std::size_t k = 1; k < texts.size(); ++k)
        lower[k - 1] = read_resistance(texts[k]);
    if (!takes_search(request)) {
        std::vector<double> chain;
        // As in round_each, each ideal rests on the values before it, so a value joins the chain
        // only after its own ideal is taken.
        for (std::size_t k = 0; k <= request.steps.size(); ++k) {
            out.values.push_back({k == 0 ? Entry::R2 : extra_of(k - 1), ideal_lower(request, r1, chain, k),
                                  lower[k], texts[k + 1]});
            chain.push_back(lower[k]);
        }
    } else {
        // As the joint search reports them: each extra a target uses, against the others.
        out.values.push_back({Entry::R2, ideal_radj(r1, request.vout), lower[0], texts[1]});
        SwitchCode used = 0;
        for (const Target &t : targets)
            used |= t.code;
        for (std::size_t s = 0; s < switch_count; ++s) {
            // Keeps ideal_extra to switches that some target closes, which it relies on.
            if (used & switch_bit(s))
                out.values.push_back({extra_of(s), ideal_extra(r1, lower, targets, s), lower[s + 1],
                                      texts[s + 2]});
        }
    }
    return finish(std::move(out), targets, request.limits.spread);
}

}  // namespace kavrel::core
