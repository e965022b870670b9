// The exact joint search against a brute force written here on its own: every set of values
// scored through the window's calculation on the entry texts, ranked by the same four rules.

#include "engine/design.h"
#include "engine/leg_bounds.h"
#include "calculation/evaluate.h"
#include "calculation/read_resistance.h"
#include "engine/search.h"
#include "engine/values.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <random>
#include <set>

using namespace kavrel::core;

// A type needs this before it can be a column of test data, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(SearchFault)

namespace {

// Rows fill the first four fields by position, as {targets, r1, min_load_ma, values}, so their
// order must stay. The limits after them have defaults and are set by name, mostly through with(),
// so a new limit belongs at the end with a default that turns it off.
struct Case {
    std::vector<Target> targets;
    std::optional<double> r1;  // nothing: searched
    // Asked only of an R1 that is searched; a given R1 is taken whatever it draws.
    double min_load_ma = 10;
    Values values;
    // The limits, each off by default.
    double rating_w = 0;       // 0: none
    // This and the next two fields matter only with a rating set, since nothing but the power is
    // worked out from them.
    double tolerance = 0;      // the spread the most power is taken over
    double vref_max = 1.25;    // V
    double iadj_max = 0;       // A
    double min_divider_ma = 0;
    double max_divider_ma = 0;  // 0: none
    double r1_min = 0, r1_max = INFINITY;
    int max_distinct = 0;       // 0: none
    // The index is one less than in the arrays of six, which begin with R1: locked[0] is R2 and
    // locked[2] is RB.
    std::array<double, 5> locked{};  // R2, RA..RD; 0: searched
    std::vector<double> preferred{};
    std::size_t alternatives = 1;
};

// Goes through read_stock, so the values are as a user's file would give them. std::get throws on
// a line that is refused, so a mistyped row can't pass unnoticed.
Values stock(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *line : lines)
        text += std::string(line) + '\n';
    return std::get<Values>(read_stock(text));
}

// std::to_chars without a precision writes the fewest digits that read back to the same double. A
// locked value such as leg[slot] * 1.013 therefore reaches the oracle's evaluation, which takes
// texts, without any rounding. The longest such text is 24 characters, so 32 are enough.
std::string shortest(double ohm)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, ohm).ptr);
}

// The most power any resistor of the set burns in any targeted code, over the corners of the
// spread (Vref and Iadj at their top): each resistor at either end of its tolerance, and each
// also where it matches the rest of its leg, the load that takes most from a source.
double most_power(const Case &c, const std::array<double, 6> &v)
{
    // Bit k of `corner` puts resistor k at the low end of its tolerance, so the 64 corners cover
    // each mix of ends for six resistors. Resistors that no target closes are varied too, which
    // only repeats work.
    double most = 0;
    for (unsigned corner = 0; corner < 64; ++corner) {
        std::array<double, 6> r{};
        for (std::size_t k = 0; k < 6; ++k)
            r[k] = v[k] * ((corner >> k) & 1U ? 1 - c.tolerance : 1 + c.tolerance);
        // The current through R1 plus Iadj flows into the lower leg. It is largest with R1 at its
        // low end, yet R1's high end is walked as well, so nothing here rests on knowing which
        // corner is worst.
        const double i = c.vref_max / r[0] + c.iadj_max;
        most = std::max(most, c.vref_max * c.vref_max / r[0]);
        for (const Target &t : c.targets) {
            std::vector<std::size_t> leg{1};
            for (std::size_t s = 0; s < 4; ++s) {
                if (t.code & (1U << s))
                    leg.push_back(2 + s);
            }
            for (const std::size_t k : leg) {
                // At a fixed current a resistor beside a rest of R ohm burns most when it equals
                // R, which may lie inside its tolerance where no corner looks. With a rest of 1000
                // ohm and a 995 ohm resistor at 1 %, the span is 985.05 to 1004.95, so 1000 is
                // tried too: radj is 500 and the power i² x 250. With R2 alone `others` is 0,
                // there is no such peak, and the test on it also avoids a division by zero.
                double others = 0;  // the rest of the leg as conductance
                for (const std::size_t o : leg)
                    others += o == k ? 0 : 1 / r[o];
                std::vector<double> own{r[k]};
                if (others > 0 && 1 / others > v[k] * (1 - c.tolerance) && 1 / others < v[k] * (1 + c.tolerance))
                    own.push_back(1 / others);
                for (const double rk : own) {
                    const double radj = 1 / (others + 1 / rk);
                    most = std::max(most, (i * radj) * (i * radj) / rk);
                }
            }
        }
    }
    return most;
}

// The best sets within the limits by walking all of them. Each output is core::evaluate on
// the six texts.
struct Oracle {
    // One scored set. The fields from `worst` to `values` are compared in the order they stand in,
    // as `before` in score() spells out.
    struct Set {
        double worst = INFINITY;
        int outside = 0;
        extended squares = 0;
        int distinct = 0;
        std::array<double, 6> values{};  // R1, R2, RA..RD; 0 for one no target uses
    };
    std::vector<Set> best;   // the best sets in order, at most c.alternatives
    // Has to count as brute_force_sets does, since the test compares the two: an R1 that the load,
    // its range, the divider limits or the rating alone rules out adds nothing, while a set
    // dropped later for its score, power or distinct values still counts.
    std::uint64_t sets = 0;  // walked, R1 within its limits
    // Complete only if no set is kept, which is the one case where it is read: score() stops
    // updating it once `best` has an entry.
    double least_power = INFINITY;  // W: the least most power of a set within the other limits
    // Starts above any real count, as a set has at most six values.
    int least_distinct = 1000;

    // Walks R1 in the outer loop and the free lower resistors in the inner one, and hands each set
    // to score(), which keeps `best` up to date. All the work is done in the constructor, so an
    // Oracle can be read as soon as it exists.
    explicit Oracle(const Case &c)
    {
        unsigned used = 0;
        for (const Target &t : c.targets)
            used |= t.code;
        std::vector<int> walked;  // entry indices walked: R2 and each extra in use, not locked
        // An extra that no target closes keeps the text 10000. Its switch is open in each
        // evaluation and uses_slot leaves it out of the scored values, so the number has no
        // effect. The empty texts of R1 and R2 are replaced before use: R1's for each candidate,
        // R2's by a lock or the walk.
        std::array<std::string, 6> fixed{"", "", "10000", "10000", "10000", "10000"};
        for (int k = 1; k < 6; ++k) {
            // Entry k from 2 up hangs on switch k - 2, so RA is entry 2 and bit 0, and RD is entry
            // 5 and bit 3.
            const bool in_use = k == 1 || (used & (1U << (k - 2)));
            if (in_use && c.locked[std::size_t(k - 1)] != 0)
                fixed[std::size_t(k)] = shortest(c.locked[std::size_t(k - 1)]);
            else if (in_use)
                walked.push_back(k);
        }
        std::vector<Value> r1s;
        if (c.r1)
            r1s.push_back({*c.r1, shortest(*c.r1)});
        // At 10 mA a searched R1 may be at most 1.25 V / 0.01 A = 125 ohm. The milliamps are
        // turned into amps by the same extended division as in request_of, so a value right on the
        // edge falls on the same side for both.
        for (const Value &v : c.values) {
            if (!c.r1 && reference_voltage / v.ohm >= static_cast<extended>(c.min_load_ma) / 1000 &&
                v.ohm >= c.r1_min && v.ohm <= c.r1_max)
                r1s.push_back(v);
        }
        for (const Value &r1 : r1s) {
            const extended current = reference_voltage / r1.ohm;
            // Unlike the load and the R1 range, the divider limits also bind a given R1, so a case
            // with one R1 may walk no set at all.
            if (current < static_cast<extended>(c.min_divider_ma) / 1000 ||
                (c.max_divider_ma > 0 && current > static_cast<extended>(c.max_divider_ma) / 1000))
                continue;
            // R1 burns most at the low end of its tolerance, with Vref at its top. This depends on
            // no other resistor, so every set with this R1 is out together, and uncounted.
            if (c.rating_w > 0 && c.vref_max * c.vref_max / (r1.ohm * (1 - c.tolerance)) > c.rating_w)
                continue;
            std::vector<std::size_t> pick(walked.size(), 0);
            // The body runs before the end is tested, so a case with nothing to walk, such as one
            // with R2 locked and no other code, still scores its single set.
            for (;;) {
                std::array<std::string_view, 6> texts;
                for (std::size_t k = 0; k < 6; ++k)
                    texts[k] = fixed[k];
                texts[0] = r1.text;
                // The views point into `fixed`, `r1s` and the case's values, all of which outlive
                // the call to score(), and score() stores numbers, not texts.
                for (std::size_t k = 0; k < walked.size(); ++k)
                    texts[std::size_t(walked[k])] = c.values[pick[k]].text;
                ++sets;
                score(c, texts);
                // `pick` counts like an odometer with its first digit fastest: a digit that
                // reaches the number of values goes back to 0 and carries. With three values and
                // two resistors, (2, 0) is followed by (0, 1), and after (2, 2) the carry runs off
                // the end, which stops the walk after nine sets.
                std::size_t k = 0;
                while (k < pick.size() && ++pick[k] == c.values.size())
                    pick[k++] = 0;
                if (k == pick.size())
                    break;
            }
        }
    }

    // The cheap tests come first: the distinct cap, then the comparison with the sets already
    // kept, and the power last. The order changes no result, because a set that fails any one of
    // them is not kept.
    void score(const Case &c, const std::array<std::string_view, 6> &texts)
    {
        Inputs inputs;
        inputs.texts = texts;
        Set set;
        // The default of INFINITY would win each std::max below, so the worst error has to start
        // from 0 here.
        set.worst = 0;
        for (const Target &t : c.targets) {
            for (unsigned s = 0; s < 4; ++s)
                inputs.switches[s] = (t.code >> s) & 1U;
            const double vout = std::get<Results>(evaluate(inputs)).vout;
            const auto e = static_cast<double>((vout - t.vout) / t.vout * 100);
            set.worst = std::max(set.worst, std::fabs(e));
            set.squares += static_cast<extended>(e) * e;
        }
        // Counts numbers, not texts, so 4700 and 4.70e3 are one value. R1 is among them, and a
        // value used in three places counts once, both for the cap and for the values off hand.
        std::set<double> different;
        for (std::size_t k = 0; k < 6; ++k) {
            if (uses_slot(c, k)) {
                set.values[k] = read_resistance(texts[k]);
                different.insert(set.values[k]);
            }
        }
        set.distinct = static_cast<int>(different.size());
        if (c.max_distinct > 0 && set.distinct > c.max_distinct) {
            // Recorded only for sets over the cap. If no set is within it, this ends as the least
            // count of them all.
            least_distinct = std::min(least_distinct, set.distinct);
            return;
        }
        // With no list of values on hand, `outside` stays 0 for each set and that rule decides
        // nothing.
        for (const double v : different) {
            if (!c.preferred.empty() &&
                std::find(c.preferred.begin(), c.preferred.end(), v) == c.preferred.end())
                ++set.outside;
        }
        // The worst error decides, then the values not on hand, the sum of squares, the number of
        // distinct values, and last the values themselves from R1 on, smaller first. The last rule
        // makes the order total: two sets tie only if all the values used are the same, so the
        // expected list doesn't depend on the order of the walk.
        const auto before = [](const Set &a, const Set &b) {
            return a.worst != b.worst       ? a.worst < b.worst
                   : a.outside != b.outside ? a.outside < b.outside
                   : a.squares != b.squares ? a.squares < b.squares
                   : a.distinct != b.distinct ? a.distinct < b.distinct
                                              : a.values < b.values;
        };
        // A set that doesn't beat the last one kept can't enter a full list. While the list is
        // short, each set goes on to the power test, so `best` never lacks a set merely because it
        // scores badly.
        const bool full = best.size() == c.alternatives;
        if (full && !before(set, best.back()))
            return;
        if (c.rating_w > 0) {  // worked out only where it can matter: it takes a while
            const double p = most_power(c, set.values);
            // A least power is of use only if every set breaks the rating, and then `best` stays
            // empty for the whole walk and no set is missed.
            if (best.empty())
                least_power = std::min(least_power, p);
            if (p > c.rating_w)
                return;
        }
        // The list grows to one more than asked for at most, then loses its last entry, so it
        // stays sorted.
        best.insert(std::upper_bound(best.begin(), best.end(), set, before), set);
        if (best.size() > c.alternatives)
            best.pop_back();
    }

    // R1 and R2 carry current in each code; an extra counts only if a target closes its switch.
    // The others keep the value 0, which has to match what the search reports for them.
    static bool uses_slot(const Case &c, std::size_t k)
    {
        if (k < 2)
            return true;
        for (const Target &t : c.targets) {
            if (t.code & (1U << (k - 2)))
                return true;
        }
        return false;
    }
};

// Turns the case's conventions into the request's: milliamps become amps, and a 0 that means
// "none" leaves the optional limit or lock unset instead of passing on a limit of zero.
SearchRequest request_of(const Case &c)
{
    SearchRequest r;
    r.targets = c.targets;
    r.r1 = c.r1;
    r.min_load = static_cast<extended>(c.min_load_ma) / 1000;
    r.values = c.values;
    auto &l = r.limits;
    if (c.rating_w > 0)
        l.rating_w = c.rating_w;
    l.spread.tolerance = c.tolerance;
    l.spread.vref_max = c.vref_max;
    l.spread.iadj_max = c.iadj_max;
    l.min_divider = static_cast<extended>(c.min_divider_ma) / 1000;
    if (c.max_divider_ma > 0)
        l.max_divider = static_cast<extended>(c.max_divider_ma) / 1000;
    l.r1_min = c.r1_min;
    l.r1_max = c.r1_max;
    if (c.max_distinct > 0)
        l.max_distinct = c.max_distinct;
    for (std::size_t s = 0; s < 5; ++s) {
        if (c.locked[s] != 0)
            r.locked[s] = c.locked[s];
    }
    r.preferred = c.preferred;
    r.alternatives = c.alternatives;
    return r;
}

// A case with some of its limits set: with(base, [](Case &c) { c.rating_w = 0.25; }).
template <typename Set>
Case with(Case c, Set set)
{
    set(c);
    // `c` is this function's own copy, so one base case can serve many rows.
    return c;
}

// Cases where the windows a cap sets on each leg narrow the search hard: targets on nested
// and crossing codes a few percent off what one set of the values gives, so the best set is a
// compromise every error of which is far from zero. Drawn from a fixed seed, with the limits,
// a lock, the distinct cap and alternatives in turn; `count` values each, for a brute force of
// count^5 sets at most.
std::vector<std::pair<std::string, Case>> compromise_cases(std::size_t count)
{
    // The standard fixes the numbers this engine gives for a seed, and the two helpers below use
    // plain arithmetic on them. The std distributions may differ from one library to another,
    // which would change the cases.
    std::mt19937_64 random(2026);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // The top 53 bits over 2^53 give a double from 0 up to but not including 1, stretched here to
    // run from -1 to just under 1.
    const auto spread = [&] { return static_cast<double>(random() >> 11) / 0x1p53 * 2 - 1; };
    std::vector<const Value *> pool;
    for (const Value &v : series_values(Series::E24)) {
        if (v.ohm >= 330 && v.ohm <= 47000)
            pool.push_back(&v);
    }
    std::vector<std::pair<std::string, Case>> out;
    // `k` is the number of cases already made, so a draw thrown away below is repeated for the
    // same k with fresh numbers. Each of the six variants of k % 6 therefore comes up exactly
    // twice, the even ones with R1 searched and the odd ones with R1 given.
    while (out.size() < 12) {
        const std::size_t k = out.size();
        const bool r1_searched = k % 2 == 0;
        Values values;
        std::vector<const Value *> left = pool;
        // Drawn without putting back, so the values differ from each other.
        while (values.size() < count) {
            const std::size_t at = below(left.size());
            values.push_back(*left[at]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        }
        std::sort(values.begin(), values.end(), [](const Value &a, const Value &b) { return a.ohm < b.ohm; });
        // Three switches where R1 is searched too, so that the brute force stays quick.
        const unsigned codes = r1_searched ? 7 : 15;
        std::vector<unsigned> chosen;
        // Three to five different codes, fewer than the seven there are with three switches, so
        // the loop below can end. With eight values, both kinds of case come to at most 8^5 =
        // 32768 sets: R1, R2 and three extras, or R2 and four extras.
        const std::size_t codes_wanted = 3 + below(3);
        while (chosen.size() < codes_wanted) {
            const unsigned code = 1 + static_cast<unsigned>(below(codes));
            if (std::find(chosen.begin(), chosen.end(), code) == chosen.end())
                chosen.push_back(code);
        }
        // Inner values only, so that no target lies beyond what the values reach.
        const double r1 = values[1 + below(values.size() - 2)].ohm;
        // For eight sorted values the index runs from 1 to 6, leaving out the smallest and the
        // largest. The same value may be drawn for several resistors.
        std::array<double, 5> leg{};
        for (double &r : leg)
            r = values[1 + below(values.size() - 2)].ohm;
        // The load of 0.01 mA rules out no R1: even 47 kohm draws about 0.027 mA.
        Case c{{}, std::nullopt, 0.01, values};
        if (!r1_searched)
            c.r1 = r1;
        std::vector<unsigned> all{0};
        all.insert(all.end(), chosen.begin(), chosen.end());
        std::string name = "compromise " + std::to_string(k) + ": none";
        for (const unsigned code : all) {
            // Sums the leg as conductance. With R1 at 1000 ohm and R2 and RA at 5000 each, g is
            // 0.0004, the leg 2500 ohm and the output 1.25 x 3.5 = 4.375 V; the 4 % spread then
            // places the target between 4.2 and 4.55 V. Each target gets its own shift, so the
            // drawn set does not meet them all.
            double g = 1 / leg[0];
            for (unsigned s = 0; s < 4; ++s) {
                if (code & (1U << s))
                    g += 1 / leg[s + 1];
            }
            c.targets.push_back({code, 1.25 * (1 + 1 / (g * r1)) * (1 + 0.04 * spread())});
            if (code != 0)
                name += ",";
            for (unsigned s = 0; s < 4; ++s) {
                if (code & (1U << s))
                    name += static_cast<char>('A' + s);
            }
        }
        // Closing more switches must lower the output, and the reference is the least of all.
        bool ordered = true;
        // A code whose bits all lie in another's is a subset of it: 1 is in 3, so code 3 must have
        // the lower target, while 1 and 2 cross and are free. The random shifts can upset this,
        // and the search would answer such a request with a fault and not a result.
        for (const Target &a : c.targets) {
            ordered = ordered && a.vout > 1.3;
            for (const Target &b : c.targets) {
                if (a.code != b.code && (a.code & b.code) == a.code && !(b.vout < a.vout))
                    ordered = false;
            }
        }
        if (!ordered)
            continue;
        name += r1_searched ? ", R1 searched" : ", R1 given";
        // Remainder 0 falls to the default and has no limit. The odd variants have R1 given and
        // the even ones have it searched, which is why the divider cap stands under 4.
        switch (k % 6) {
        case 1:
            c.rating_w = 0.03;
            c.tolerance = 0.01;
            c.vref_max = 1.3;
            c.iadj_max = 100e-6;
            name += ", 0.03 W";
            break;
        case 2: {  // the lowest switch of the first code, held off the values
            // The number of trailing zero bits is the lowest closed switch: code 6 gives 1, hence
            // slot 2, RB. __builtin_ctz is undefined for 0, but the chosen codes start at 1.
            // Taking the switch from a chosen code also ensures that a target uses the locked
            // resistor.
            const auto slot = 1 + static_cast<std::size_t>(__builtin_ctz(chosen.front()));
            c.locked[slot] = leg[slot] * 1.013;
            name += ", a lock";
            break;
        }
        case 3:
            // The given R1 is one of the three, so R2 and the extras share at most two other
            // values.
            c.max_distinct = 3;
            c.alternatives = 3;
            name += ", at most 3 values, 3 best";
            break;
        case 4:
            // Index 6 needs at least seven values; the callers ask for 8 and 10.
            c.preferred = {values[1].ohm, values[4].ohm, values[6].ohm};
            // For a drawn R1 of 1000 ohm the cap is 1.25 mA, which shuts out each smaller R1. The
            // factor just above 1 keeps the rounding of the milliamps from shutting out the drawn
            // one as well.
            c.max_divider_ma = 1000 * 1.25 / r1 * (1 + 1e-12);  // the drawn R1 at the edge
            c.alternatives = 2;
            name += ", values on hand, a divider cap, 2 best";
            break;
        case 5:
            c.locked[0] = leg[0] * 0.987;
            c.alternatives = 4;
            name += ", R2 locked, 4 best";
            break;
        default:
            break;
        }
        out.emplace_back(name, c);
    }
    return out;
}

}  // namespace

// Stands here because the type must be complete, the macro must be outside the unnamed namespace,
// and the first column of this type comes after it.
Q_DECLARE_METATYPE(Case)

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void sameAsBruteForce_data();
    void sameAsBruteForce();
    void rangesKeepEverySetWithinTheCap_data();
    void rangesKeepEverySetWithinTheCap();
    void beatsTheOneByOneChoice();
    void stopsWhenAsked();
    void faults_data();
    void faults();
    void noSetWithinLimits_data();
    void noSetWithinLimits();
    void boundWhenStopped_data();
    void boundWhenStopped();
    void stockLists_data();
    void stockLists();
};

void TestSearch::sameAsBruteForce_data()
{
    QTest::addColumn<Case>("c");
    const Values e6 = series_values(Series::E6), e12 = series_values(Series::E12);
    // Each target is {code, volts}, with SA as bit 0: codes 0, 1, 3 and 7 close nothing, A, A and
    // B, then A, B and C.
    QTest::newRow("E6, three cumulative steps")
        << Case{{{0, 15}, {1, 12}, {3, 9}, {7, 5}}, 220, 10, e6};
    QTest::newRow("E12, two cumulative steps")
        << Case{{{0, 13.75}, {1, 9}, {3, 5}}, 220, 10, e12};
    QTest::newRow("E12, single steps") << Case{{{0, 24}, {1, 15}, {4, 5}}, 240, 10, e12};
    QTest::newRow("E12, mixed codes") << Case{{{0, 20}, {2, 15}, {3, 9}}, 150, 10, e12};
    // Code 6 closes B and C, and no other target closes either, so only the two in parallel
    // matter.
    QTest::newRow("a code with no step of its own") << Case{{{0, 12}, {6, 5}}, 220, 10, e12};
    // Codes 1 and 2 may share 9 V because neither contains the other; equal targets on nested
    // codes would be a fault.
    QTest::newRow("equal targets: one value serves both")
        << Case{{{0, 12}, {1, 9}, {2, 9}}, 220, 10, e12};
    // 3.3 has no exact binary form, and extended(33) / 10 rounds it once, in the wider type.
    // Targets such as 13.75 are exact and can be written as they are.
    QTest::newRow("R1 searched, E6") << Case{{{0, 12}, {1, 5}, {3, extended(33) / 10}}, std::nullopt, 10, e6};
    QTest::newRow("R1 searched, a light load") << Case{{{0, 9}, {8, 5}}, std::nullopt, 0.5, e12};
    QTest::newRow("stock, four cumulative steps")
        << Case{{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}}, 220, 10,
                stock({"220", "470", "680", "820", "1000", "1500", "2200", "3300", "4700",
                       "5600", "10000", "15000"})};
    QTest::newRow("stock, R1 searched among it")
        << Case{{{0, 5}, {1, extended(33) / 10}, {2, 2.5}}, std::nullopt, 5,
                stock({"100", "120", "150", "180", "220", "270", "330", "390", "470", "1000"})};
    // The last two resistors only ever closed together: searched as pairs.
    const Values shelf = stock({"100", "220", "330", "470", "680", "1000", "1500", "2200", "3300",
                                "4700", "6800", "10000", "22000"});
    QTest::newRow("stock, four resistors only together")
        << Case{{{0, 13.75}, {15, extended(33) / 10}}, 220, 10, shelf};
    QTest::newRow("stock, a step, then the other three together")
        << Case{{{0, 12}, {1, 9}, {14, 5}}, 240, 10, shelf};
    QTest::newRow("stock, C and D together in two codes, R1 searched")
        << Case{{{0, 9}, {12, 5}, {13, 4}}, std::nullopt, 2, shelf};
    // Groups of three and four only ever closed together: 1/2200 is 4 x 1/8800, 2/6600 +
    // 2/13200, 1/4400 + 3/13200, 2/5500 + 2/22000 and more, so many sets tie to the last bit
    // and the distinct values, then the values, decide among them.
    const Values rational = stock({"2200", "4400", "5500", "6600", "8800", "9900", "13200", "22000",
                                   "26400"});
    // With R1 at 220, 13.75 V is 1.25 x (1 + 2200/220), so R2 is 2200, and 7.5 V is 1.25 x (1 +
    // 1100/220), so the four extras together must also make 2200. Four times 8800 does that, as do
    // the other sums above.
    const Case group_of_four{{{0, 13.75}, {15, 7.5}}, 220, 10, rational};
    QTest::newRow("a group of four, exact ties") << group_of_four;
    QTest::newRow("a group of three, D unused, exact ties")
        << Case{{{0, 13.75}, {7, 7.5}}, 220, 10, rational};
    // Code 15 is the only one to close B, C and D, so these form the group, while A is also closed
    // alone.
    QTest::newRow("a group of three beside a step of its own")
        << Case{{{0, 13.75}, {1, 11}, {15, 7.5}}, 220, 10, rational};
    QTest::newRow("a group of three before a resistor of its own")
        << Case{{{0, 13.75}, {7, 7.5}, {15, 5}}, 220, 10, rational};
    QTest::newRow("two groups: A and B together, C and D together")
        << Case{{{0, 13.75}, {3, 11}, {15, 7.5}}, 220, 10, rational};
    // R2 alone leaves 14.5 V 5.2 % off: the group's sets tie on the worst error and the sum of
    // squares decides among them.
    QTest::newRow("a group of four, the worst error decided by R2")
        << Case{{{0, 14.5}, {15, 6}}, 220, 10, rational};
    // R2 near 2200 for 13.75 V leaves ABC's three too little room: the best has every one of
    // them at the largest value, right on the edge of the group's window.
    QTest::newRow("a group of three, every member at the largest value")
        << Case{{{0, 13.75}, {7, 10.5}}, 220, 10,
                stock({"2200", "4400", "5500", "6600", "8800", "9900"})};
    // Of these values only 220 draws the 2 mA asked for: 1.25 V over it is 5.7 mA, over 1100 just
    // 1.1 mA. R1 is searched but has a single candidate.
    QTest::newRow("a group of four, R1 searched")
        << Case{{{0, 7.5}, {15, 3.75}}, std::nullopt, 2,
                stock({"220", "1100", "2200", "3300", "4400", "6600", "8800", "13200", "22000"})};
    QTest::newRow("a group of four, RB locked inside it")
        << with(group_of_four, [](Case &c) { c.locked[2] = 6600; });
    // R1's 220 counts, so two values are left for five resistors; 2200 for R2 and four times 8800
    // still fit.
    QTest::newRow("a group of four, at most three values")
        << with(group_of_four, [](Case &c) { c.max_distinct = 3; });
    QTest::newRow("a group of four, the six best")
        << with(group_of_four, [](Case &c) { c.alternatives = 6; });
    // 2/6600 + 2/13200 also makes 1/2200, so a set wholly from the values on hand meets both
    // targets. It has four distinct values where the one with 8800 has three, and must still win,
    // since the values on hand are compared first.
    QTest::newRow("a group of four, values on hand first")
        << with(group_of_four, [](Case &c) { c.preferred = {220, 2200, 6600, 13200}; });
    QTest::newRow("stock: the exact answer, R2 = R1")
        << Case{{{0, 2.5}, {1, 1.875}}, std::nullopt, 1, stock({"100", "200", "300", "47.5"})};

    // Within limits: the best sets left once every set that breaks one is out.
    const Case supply{{{0, 13.75}, {1, 12}, {3, 9}}, std::nullopt, 1, e6};
    // 15 ohm at 1 % low burns 1.69 / 14.85 = 0.114 W and is out; 22 ohm burns 0.078 W, so R1
    // starts there.
    QTest::newRow("0.1 W over a 1 % spread, R1 searched from 1 ohm up")
        << with(supply, [](Case &c) { c.rating_w = 0.1; c.tolerance = 0.01; c.vref_max = 1.3; c.iadj_max = 100e-6; });
    // 33 ohm burns 1.69 / 33 = 0.051 W, just over the rating, so 47 is the smallest R1 left.
    QTest::newRow("a rating tight enough to bind R1 itself")
        << with(supply, [](Case &c) { c.rating_w = 0.05; c.vref_max = 1.3; });
    // 8 mA and 5 mA put R1 between 156.25 and 250 ohm, which leaves 180 and 220 of the series.
    QTest::newRow("a divider from 5 to 8 mA")
        << with(Case{{{0, 12}, {1, 5}, {3, extended(33) / 10}}, std::nullopt, 1, e12},
                [](Case &c) { c.min_divider_ma = 5; c.max_divider_ma = 8; });
    QTest::newRow("R1 searched from 300 to 700 ohm")
        << with(supply, [](Case &c) { c.r1_min = 300; c.r1_max = 700; });
    QTest::newRow("R2 and RB locked to values off the series")
        << with(Case{{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}}, 220, 10, e12},
                [](Case &c) { c.locked[0] = 2210; c.locked[2] = 7500; });
    // 240 is not an E12 value and takes one of the three places, so R2, RA and RB must share two
    // values.
    QTest::newRow("at most three different values")
        << with(Case{{{0, 12}, {1, 9}, {3, 5}}, 240, 10, e12}, [](Case &c) { c.max_distinct = 3; });
    // R2 alone leaves 13 V 5.8 % off: many sets tie on the worst error.
    QTest::newRow("values on hand first, then the sum of squares")
        << with(Case{{{0, 13}, {1, 9}, {3, 5}}, 220, 10, e12},
                [](Case &c) { c.preferred = {220, 2200, 3300, 1500}; });
    QTest::newRow("the five best, R1 searched")
        << with(Case{{{0, 12}, {1, 5}, {3, extended(33) / 10}}, std::nullopt, 10, e6},
                [](Case &c) { c.alternatives = 5; });
    // With one target and R1 given, only R2 is walked: three sets against five asked for. The
    // answer is then three long.
    QTest::newRow("more asked for than there are sets")
        << with(Case{{{0, 5}}, 220, 10, stock({"470", "680", "1000"})}, [](Case &c) { c.alternatives = 5; });
    QTest::newRow("together as pairs: a lock, a cap, a rating, values on hand, three best")
        << with(Case{{{0, 13.75}, {15, extended(33) / 10}}, 220, 10, shelf}, [](Case &c) {
               c.locked[1] = 3300;
               c.max_distinct = 4;
               c.rating_w = 0.08;
               c.tolerance = 0.05;
               c.preferred = {220, 2200, 3300, 1000, 4700};
               c.alternatives = 3;
           });
    QTest::newRow("single steps, every limit at once")
        << with(Case{{{0, 24}, {1, 15}, {4, 5}}, std::nullopt, 1, e12}, [](Case &c) {
               c.rating_w = 0.13;
               c.tolerance = 0.02;
               c.iadj_max = 100e-6;
               // 1.25 V / 5.5 mA is 227 ohm, so 270 is the smallest R1 left and this cap binds
               // before r1_min does.
               c.max_divider_ma = 5.5;
               c.r1_min = 150;
               c.max_distinct = 4;
               c.preferred = {150, 220, 1000, 2200};
               c.alternatives = 4;
           });
    for (const auto &[name, c] : compromise_cases(8))
        QTest::newRow(name.c_str()) << c;
}

void TestSearch::sameAsBruteForce()
{
    QFETCH(Case, c);
    const Oracle oracle(c);
    // Without a set to compare with, the loop below would check nothing.
    QVERIFY(!oracle.best.empty());
    const SearchRequest r = request_of(c);
    const auto outcome = search_exact(r);
    QVERIFY(std::holds_alternative<SearchResult>(outcome));
    const auto &found = std::get<SearchResult>(outcome);

    QVERIFY(found.exact);
    // A search run to its end has proved its result, so the bound has to meet the worst error.
    QCOMPARE(found.lower_bound, found.score.worst);
    QCOMPARE(found.alternatives.size(), oracle.best.size());
    for (std::size_t k = 0; k < oracle.best.size(); ++k) {
        const FoundSet &set = found.alternatives[k];
        const Oracle::Set &want = oracle.best[k];
        QCOMPARE(set.score.worst, want.worst);
        QCOMPARE(set.score.outside, want.outside);
        // Compared with == inside QVERIFY, so to the last bit; QCOMPARE on two doubles allows a
        // small relative difference. The same holds for the outputs at the end.
        QVERIFY(set.score.squares == want.squares);
        QCOMPARE(set.score.distinct, want.distinct);
        // Only the first entry is set here and the rest start at 0; `lower` then fills in R2 and
        // RA to RD. The arrays are compared exactly, so the search has to report 0 for a resistor
        // no target uses.
        std::array<double, 6> values{set.r1};
        std::copy(set.lower.begin(), set.lower.end(), values.begin() + 1);
        QCOMPARE(values, want.values);
        if (c.rating_w > 0)
            QVERIFY(set.most_power_w <= c.rating_w);
    }
    QCOMPARE(found.r1, found.alternatives.front().r1);
    QCOMPARE(found.lower, found.alternatives.front().lower);
    // Every set is either scored or ruled out by a bound, once.
    QCOMPARE(brute_force_sets(r), oracle.sets);
    // A set counted both as examined and as pruned, or a skipped branch not counted at all, shows
    // up here even if the answer is right.
    QCOMPARE(found.examined + found.pruned, oracle.sets);

    // The values in any order, some twice, decide the same.
    SearchRequest shuffled = r;
    std::reverse(shuffled.values.begin(), shuffled.values.end());
    // The repeated value must not add sets either, which the last of these comparisons checks.
    shuffled.values.push_back(shuffled.values.front());
    std::reverse(shuffled.preferred.begin(), shuffled.preferred.end());
    const auto again = search_exact(shuffled);
    QVERIFY(std::holds_alternative<SearchResult>(again));
    QCOMPARE(std::get<SearchResult>(again).lower, found.lower);
    QCOMPARE(std::get<SearchResult>(again).r1, found.r1);
    QCOMPARE(brute_force_sets(shuffled), oracle.sets);

    // The promised outputs are the window's on the texts given.
    Inputs inputs;
    for (std::size_t k = 0; k < 6; ++k)
        inputs.texts[k] = found.texts[k];
    QCOMPARE(found.vouts.size(), c.targets.size());
    for (std::size_t t = 0; t < c.targets.size(); ++t) {
        inputs.switches = switches_of(c.targets[t].code);
        QVERIFY(std::get<Results>(evaluate(inputs)).vout == found.vouts[t]);
    }
}

void TestSearch::rangesKeepEverySetWithinTheCap_data()
{
    QTest::addColumn<Case>("c");
    for (const auto &[name, c] : compromise_cases(10))
        QTest::newRow(name.c_str()) << c;
}

// The windows a cap sets narrow each resistor's values, and only ever drop a value no set
// within the cap uses: checked against every set of one R1, at caps around the best there is.
void TestSearch::rangesKeepEverySetWithinTheCap()
{
    QFETCH(Case, c);
    // The windows are built for one R1, so a case that searches it takes the middle value. Of the
    // case's limits only the locks matter here; the rating, the caps and the rest are left aside.
    const double r1 = c.r1.value_or(c.values[c.values.size() / 2].ohm);
    std::vector<unsigned> codes;
    std::vector<extended> vouts;
    unsigned used = 1;
    for (const Target &t : c.targets) {
        codes.push_back(t.code);
        vouts.push_back(t.vout);
        // Bit 0 stands for R2 and the switches move up by one, to match the order of LowerLeg:
        // code 5, A and C, becomes 0b1011.
        used |= 1U | (t.code << 1);
    }
    LowerLeg fixed{};
    std::vector<std::size_t> free;
    for (std::size_t s = 0; s < 5; ++s) {
        // 0 marks a resistor as not fixed. Only those in use and not locked become free and are
        // walked.
        fixed[s] = c.locked[s];
        if ((used & (1U << s)) && c.locked[s] == 0)
            free.push_back(s);
    }
    struct Set {
        double worst;
        std::vector<std::size_t> picks;  // a value index for each free resistor
    };
    std::vector<Set> sets;
    std::vector<std::size_t> pick(free.size(), 0);
    const std::size_t n = c.values.size();
    for (;;) {
        LowerLeg leg = fixed;
        for (std::size_t k = 0; k < free.size(); ++k)
            leg[free[k]] = c.values[pick[k]].ohm;
        double worst = 0;
        for (const Target &t : c.targets)
            worst = std::max(worst, std::fabs(error_pct(results(divider_of(r1, leg, switches_of(t.code))).vout, t.vout)));
        sets.push_back({worst, pick});
        std::size_t k = 0;
        while (k < pick.size() && ++pick[k] == n)
            pick[k++] = 0;
        if (k == pick.size())
            break;
    }
    // The reference for the caps. It comes from the walk above and not from the search, so the
    // windows are checked on their own.
    double best = INFINITY;
    for (const Set &set : sets)
        best = std::min(best, set.worst);

    LegBounds legs(codes, vouts, c.values);
    QVERIFY(legs.least_cap(r1, fixed) <= best);
    // Just under the best no set qualifies, and narrow() may then report either way. From the best
    // upwards at least one set does, and wider caps let in more.
    for (const double cap : {best * 0.99, best, best * 1.5, best * 4}) {
        legs.set_cap(r1, cap);
        LegBounds::Ranges ranges = legs.full();
        const bool consistent = legs.narrow(fixed, ranges, 0b11111);
        // The ranges include both ends, hence the + 1. The sum is read only at the best cap, where
        // some set qualifies and no range should be empty.
        std::size_t kept = 0;
        for (const std::size_t s : free)
            kept += ranges.last[s] - ranges.first[s] + 1;
        if (cap == best)  // at the best there is, most values are out of reach
            QVERIFY2(kept < free.size() * n, std::to_string(kept).c_str());
        for (const Set &set : sets) {
            if (set.worst > cap)
                continue;
            // narrow() may return false only if no set is within the cap, so a single qualifying
            // set is enough to require true.
            QVERIFY(consistent);
            for (std::size_t k = 0; k < free.size(); ++k) {
                QVERIFY(set.picks[k] >= ranges.first[free[k]]);
                QVERIFY(set.picks[k] <= ranges.last[free[k]]);
            }
        }
    }
}

void TestSearch::beatsTheOneByOneChoice()
{
    // The README's bench supply on E6: each value in turn leaves a worse worst error.
    DesignRequest greedy;
    greedy.r1 = 220;
    greedy.vout = 13.75;
    greedy.steps = {12, 9, 5, extended(33) / 10};
    greedy.series = Series::E6;
    const auto greedy_outcome = design(greedy);
    const auto &one_by_one = std::get<Design>(greedy_outcome);
    double greedy_worst = 0;
    for (const auto &step : one_by_one.steps)
        greedy_worst = std::max(greedy_worst, std::fabs(step.error_pct));

    SearchRequest exact;
    exact.r1 = 220;
    // The same five outputs as above, written as cumulative codes: each step closes one more
    // switch.
    exact.targets = {{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}};
    exact.values = series_values(Series::E6);
    const auto outcome = search_exact(exact);
    const auto &found = std::get<SearchResult>(outcome);
    QVERIFY(found.exact);
    // A lead of more than one percentage point, so rounding alone can't decide it.
    QVERIFY2(found.score.worst < greedy_worst - 1,
             (std::to_string(found.score.worst) + " against " + std::to_string(greedy_worst)).c_str());
    double worst = 0;
    for (const double e : found.errors)
        worst = std::max(worst, std::fabs(e));
    // The score must be the largest of the errors reported beside it, not a separate estimate.
    QCOMPARE(worst, found.score.worst);
}

void TestSearch::stopsWhenAsked()
{
    SearchRequest r;
    r.targets = {{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}};
    r.values = series_values(Series::E192);  // R1 searched too: far more than one poll's work
    std::atomic<bool> stop{false};
    int reports = 0;
    r.control.stop = &stop;
    // The first report sets the flag, so a second one would mean that the search went on past a
    // poll without looking at it. The lambda refers to locals that outlive the search.
    r.control.progress = [&](const SearchProgress &) {
        ++reports;
        stop = true;
    };
    const auto outcome = search_exact(r);
    const auto &found = std::get<SearchResult>(outcome);
    QCOMPARE(reports, 1);
    QVERIFY(!found.exact);
    QVERIFY(found.examined + found.pruned < brute_force_sets(r));
}

void TestSearch::faults_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<SearchFault>("fault");
    // What the fault points at, counted from 0, and -1 where there is nothing to point at. It is
    // an index into the values for a value out of range and into the locks for a lock, otherwise a
    // target's.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("other");
    const Values e24 = series_values(Series::E24);
    QTest::newRow("no values") << Case{{{0, 12}}, 220, 10, {}} << SearchFault::no_values << -1 << -1;
    QTest::newRow("a value above 100 kohm")
        << Case{{{0, 12}}, 220, 10, {{2200, "2200"}, {150000, "150000"}}}
        << SearchFault::value_out_of_range << 1 << -1;
    QTest::newRow("no-switch target missing")
        << Case{{{1, 9}}, 220, 10, e24} << SearchFault::no_switch_first << 0 << -1;
    QTest::newRow("a fifth switch") << Case{{{0, 12}, {16, 9}}, 220, 10, e24}
                                    << SearchFault::unknown_code << 1 << -1;
    QTest::newRow("a code twice") << Case{{{0, 12}, {3, 9}, {3, 5}}, 220, 10, e24}
                                  << SearchFault::repeated_code << 2 << 1;
    // A with B is to give 5 V but A alone 4 V, though closing B can only lower the output.
    QTest::newRow("more switches, higher target") << Case{{{0, 12}, {3, 5}, {1, 4}}, 220, 10, e24}
                                                  << SearchFault::contradictory << 1 << 2;
    QTest::newRow("a step as high as no switch") << Case{{{0, 12}, {4, 12}}, 220, 10, e24}
                                                 << SearchFault::contradictory << 1 << 0;
    QTest::newRow("at the reference") << Case{{{0, 12}, {2, 1.25}}, 220, 10, e24}
                                      << SearchFault::at_or_below_vref << 1 << -1;
    // 600 V needs 220 x (600 / 1.25 - 1) = 105380 ohm.
    QTest::newRow("R2 beyond 100 kohm") << Case{{{0, 600}}, 220, 10, e24}
                                        << SearchFault::above_reach << 0 << -1;
    // The target is 1.2515 V, which needs a leg of 220 x 0.0012 = 0.264 ohm, while two resistors
    // of 1 ohm make 0.5.
    QTest::newRow("below two 1 ohm in parallel") << Case{{{0, 12}, {1, extended(12515) / 10000}}, 220, 10, e24}
                                                 << SearchFault::below_reach << 1 << -1;
    QTest::newRow("R1 below 1 ohm") << Case{{{0, 12}}, 0.5, 10, e24}
                                    << SearchFault::r1_out_of_range << -1 << -1;
    // 5 A from 1.25 V needs 0.25 ohm.
    QTest::newRow("no R1 draws 5 A") << Case{{{0, 12}}, std::nullopt, 5000, e24}
                                     << SearchFault::no_r1_for_load << -1 << -1;
    const Case plain{{{0, 12}, {1, 9}}, 220, 10, e24};
    QTest::newRow("RB locked, no target closes B")
        << with(plain, [](Case &c) { c.locked[2] = 1000; }) << SearchFault::lock_unused << 2 << -1;
    QTest::newRow("RA locked to 200 kohm")
        << with(plain, [](Case &c) { c.locked[1] = 200000; }) << SearchFault::lock_out_of_range << 1 << -1;
    QTest::newRow("R1's range upside down")
        << with(plain, [](Case &c) { c.r1 = std::nullopt; c.r1_min = 500; c.r1_max = 400; })
        << SearchFault::bad_limits << -1 << -1;
    QTest::newRow("no sets asked for") << with(plain, [](Case &c) { c.alternatives = 0; })
                                       << SearchFault::bad_limits << -1 << -1;
    // 220 and 240 are neighbours in E24, so the range lies between them. The load is lowered to 1
    // mA so that it is not what rules R1 out.
    QTest::newRow("no E24 value from 221 to 239 ohm")
        << with(plain, [](Case &c) { c.r1 = std::nullopt; c.min_load_ma = 1; c.r1_min = 221; c.r1_max = 239; })
        << SearchFault::r1_range_empty << -1 << -1;
}

// Where no set keeps the limits: the one that binds, and a need the nearest set does not
// go below.
void TestSearch::noSetWithinLimits_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<SearchFault>("fault");
    QTest::addColumn<double>("needed");  // the need exactly, or 0: at most the oracle's
    const Values e12 = series_values(Series::E12);
    const Case base{{{0, 13.75}, {1, 12}, {3, 9}}, 220, 10, e12};
    // 1.25 V / 220 ohm is 5.7 mA, short of the 10 mA asked for, and that current is what the fault
    // must report.
    QTest::newRow("a given R1 below the minimum load")
        << with(base, [](Case &c) { c.min_divider_ma = 10; }) << SearchFault::divider_current
        << static_cast<double>(reference_voltage / 220);
    // Even 100 kohm draws 0.0125 mA, above the cap of 0.01. The load is set lower still, so that
    // the divider limit is the one to fail.
    QTest::newRow("every R1 above the largest divider current")
        << with(base, [](Case &c) { c.r1 = std::nullopt; c.min_load_ma = 0.001; c.max_divider_ma = 0.01; })
        << SearchFault::divider_current << static_cast<double>(reference_voltage / 100000);
    QTest::newRow("R1 alone above the rating")
        << with(base, [](Case &c) { c.rating_w = 0.005; c.vref_max = 1.3; })
        << SearchFault::rating << 1.3 * 1.3 / 220;
    // 1.25 A through 1 ohm of R1: R1 itself burns 1.58 W at its bottom, R2 more from 1 ohm up.
    QTest::newRow("R2 above 1.6 W whatever the rest")
        << with(base, [](Case &c) { c.r1 = 1; c.rating_w = 1.6; c.tolerance = 0.01; })
        << SearchFault::rating << 0.0;
    // 221 is not an E12 value, so any R2 makes a second one.
    QTest::newRow("one value where R1 is off the series")
        << with(base, [](Case &c) { c.r1 = 221; c.max_distinct = 1; }) << SearchFault::max_distinct << 0.0;
}

void TestSearch::noSetWithinLimits()
{
    QFETCH(Case, c);
    QFETCH(SearchFault, fault);
    QFETCH(double, needed);
    const auto outcome = search_exact(request_of(c));
    QVERIFY(std::holds_alternative<SearchFailure>(outcome));
    const auto &f = std::get<SearchFailure>(outcome);
    QCOMPARE(f.fault, fault);
    if (needed != 0) {
        QCOMPARE(f.needed, needed);
        return;
    }
    const Oracle oracle(c);
    QVERIFY(oracle.best.empty());
    // The need has to be a true lower bound: above the limit that failed, but not above what the
    // best set of the full walk manages. The search may stop short of the exact figure, so
    // equality is not asked for.
    if (fault == SearchFault::rating) {
        QVERIFY(f.needed > c.rating_w);
        QVERIFY(f.needed <= oracle.least_power);
    } else {
        QVERIFY(f.needed > c.max_distinct);
        QVERIFY(f.needed <= oracle.least_distinct);
    }
}

// Stopped early, the search gives the best set it found and a bound no set within the
// limits beats; both are checked against the full search.
void TestSearch::boundWhenStopped_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<bool>("by_time");  // else by the stop flag at the first report
    QTest::addColumn<double>("reach");    // the bound is at least this share of the best worst error
    // R1 and all five lower resistors are free in E96, so a stop at the first report comes long
    // before the end.
    const Case e96{{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}}, std::nullopt, 10,
                   series_values(Series::E96)};
    QTest::newRow("no time at all") << e96 << true << 0.0;
    QTest::newRow("stopped at the first report") << e96 << false << 0.0;
    QTest::newRow("stopped, 0.25 W over a 1 % spread")
        << with(e96, [](Case &c) { c.rating_w = 0.25; c.tolerance = 0.01; }) << false << 0.0;
    // B and BC against the cumulative codes: the windows bound every R1 near the best at once.
    const Case crossing{{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}, {2, 11}, {6, 7}},
                        std::nullopt, 0.001, series_values(Series::E48)};
    // A bound of 0 would satisfy the other checks, so these rows also ask for at least 90 % of the
    // true best worst error.
    QTest::newRow("crossing codes, no time at all") << crossing << true << 0.9;
    QTest::newRow("crossing codes, stopped at the first report") << crossing << false << 0.9;
    // Stopped inside the walk of four resistors searched together.
    const Case together{{{0, 13.75}, {15, extended(33) / 10}}, 220, 10, series_values(Series::E192)};
    QTest::newRow("a group of four, no time at all") << together << true << 0.0;
    QTest::newRow("a group of four, stopped at the first report") << together << false << 0.0;
}

void TestSearch::boundWhenStopped()
{
    QFETCH(Case, c);
    QFETCH(bool, by_time);
    QFETCH(double, reach);
    const SearchRequest full = request_of(c);
    // Run to the end first; its worst error is what the early bound is measured against.
    const auto exact_outcome = search_exact(full);
    const auto &exact = std::get<SearchResult>(exact_outcome);
    QVERIFY(exact.exact);

    SearchRequest r = full;
    std::atomic<bool> stop{false};
    if (by_time) {
        // A limit of zero is already used up when the search first looks at the clock.
        r.control.time_limit_s = 0.0;
    } else {
        r.control.stop = &stop;
        r.control.progress = [&](const SearchProgress &p) {
            // A check that fails here leaves only the lambda, before `stop` is set; the test still
            // counts as failed.
            QVERIFY(p.examined + p.pruned <= p.total);
            QCOMPARE(p.total, brute_force_sets(full));
            stop = true;
        };
    }
    const auto outcome = search_exact(r);
    const auto &found = std::get<SearchResult>(outcome);
    QVERIFY(!found.exact);
    QVERIFY(found.examined + found.pruned < brute_force_sets(full));
    QVERIFY(found.lower_bound <= exact.score.worst);
    QVERIFY2(found.lower_bound >= reach * exact.score.worst,
             (std::to_string(found.lower_bound) + " against " + std::to_string(exact.score.worst)).c_str());
    // Stopped early enough, the search has no set yet and the texts are empty. If it has one, the
    // true best must lie between the bound and that set's score.
    if (!found.texts[0].empty()) {
        QVERIFY(found.score.worst >= exact.score.worst);
        QVERIFY(found.lower_bound <= found.score.worst);
    }
}

void TestSearch::faults()
{
    QFETCH(Case, c);
    QFETCH(SearchFault, fault);
    QFETCH(int, target);
    QFETCH(int, other);
    const auto outcome = search_exact(request_of(c));
    QVERIFY(std::holds_alternative<SearchFailure>(outcome));
    const auto &f = std::get<SearchFailure>(outcome);
    QCOMPARE(f.fault, fault);
    QCOMPARE(f.target, target);
    QCOMPARE(f.other, other);
}

void TestSearch::stockLists_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("texts");  // empty: a bad line
    // Counted from 1 with blank and comment lines included, so it fits what an editor shows; 0 if
    // the whole list holds no value.
    QTest::addColumn<int>("bad_line");
    // 4.70e3 is 4700 again and is dropped, and `220 ohm` and `1e3` come back in plain digits.
    QTest::newRow("sorted, repeats once, comments and blanks")
        << "4700\n\n  # shelf 2\n220 ohm\n1e3 # from a reel\n4.70e3\n" << QStringList{"220", "1000", "4700"} << 0;
    QTest::newRow("fractions and the top end")
        << "0.5e1\n100000\n2.2\r\n" << QStringList{"2.2", "5", "100000"} << 0;
    QTest::newRow("a line without a number") << "220\nabc\n" << QStringList{} << 2;
    QTest::newRow("above 100 kohm") << "220\n\n150000\n" << QStringList{} << 3;
    QTest::newRow("below 1 ohm") << "0.5" << QStringList{} << 1;
    QTest::newRow("comments only") << "# empty\n\n" << QStringList{} << 0;
    // The literal is split because a hex escape takes all the hex digits after it, and the 2 of
    // 220 would become part of it.
    QTest::newRow("a spreadsheet's byte-order mark first")
        << QString::fromUtf8("\xEF\xBB\xBF" "220\r\n1000\r\n") << QStringList{"220", "1000"} << 0;
    QTest::newRow("a byte-order mark further on is text")
        << QString::fromUtf8("220\n\xEF\xBB\xBF" "1000\n") << QStringList{} << 2;
}

void TestSearch::stockLists()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, texts);
    QFETCH(int, bad_line);
    const auto read = read_stock(contents.toStdString());
    if (texts.isEmpty()) {
        QVERIFY(std::holds_alternative<BadStockLine>(read));
        const auto &bad = std::get<BadStockLine>(read);
        QCOMPARE(bad.line, bad_line);
        // A line that is text, not a number, is not a value; one of digits lies outside.
        const QString line = contents.split('\n').value(bad_line - 1);
        // For the list with no value at all the index is -1, and value() then gives an empty line
        // instead of failing. `0.5` begins with a digit and is expected as out of range; a
        // byte-order mark is no digit, so its line is expected as text.
        const bool number = !line.isEmpty() && line.front().isDigit();
        QCOMPARE(bad.fault, !bad_line ? StockFault::empty
                            : number ? StockFault::outside_range : StockFault::not_a_value);
        return;
    }
    const auto &values = std::get<Values>(read);
    QStringList got;
    for (const Value &v : values) {
        got << QString::fromStdString(v.text);
        // The text stored with a value must read back to exactly the same double, since both the
        // oracle and the promised outputs go by the texts.
        QVERIFY(read_resistance(v.text) == v.ohm);
    }
    QCOMPARE(got, texts);
}

// Makes a QCoreApplication and no window system connection, so the tests can run without a
// display.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
