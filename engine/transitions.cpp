/*
 * Bounds the output while the switches change one by one, using the worst case of two codes: the
 * switches shared by both ends for the peak and those of either end for the dip. The codes are
 * plain bit masks, so a pair from transition_pairs needs no walk through the orders in between,
 * and transition_warning needs only the finished result.
 */
#include "transitions.h"

#include "calculation/fixed_text.h"

#include <algorithm>

namespace kavrel::core {

namespace {

std::string letters_or_none(const Switches &closed)
{
    const std::string letters = switch_letters(closed);
    return letters.empty() ? "none" : letters;
}

}  // namespace

Transition transition(const Divider &divider, const Switches &from, const Switches &to,
                      const Spread &spread, const Parasitics &parasitics)
{
    const unsigned a = code_of(from);
    const unsigned b = code_of(to);
    auto range = [&](unsigned code) { return worst_case(divider.with(switches_of(code)), spread, parasitics); };
    // AB (3) to BC (6) peaks at B (2) and dips at ABC (7).
    const VoutRange shared = range(a & b);
    const VoutRange both = range(a | b);
    const double lower_end = std::min(range(a).min, range(b).min);
    // Where one code holds all of the other's switches, both is one of the ends, so equality must
    // count as within.
    return {from, to, shared.max, both.min, both.min >= lower_end};
}

std::vector<std::pair<Switches, Switches>> transition_pairs(std::span<const Switches> codes,
                                                            bool neighbours)
{
    std::vector<std::pair<Switches, Switches>> out;
    if (neighbours) {
        // Written as i + 1 < size because size - 1 would wrap round on an empty list.
        for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
            out.emplace_back(codes[i], codes[i + 1]);
            out.emplace_back(codes[i + 1], codes[i]);
        }
        return out;
    }
    for (const Switches &from : codes) {
        for (const Switches &to : codes) {
            if (from != to)
                out.emplace_back(from, to);
        }
    }
    return out;
}

std::optional<std::string> transition_warning(const Transition &t, double limit_v)
{
    if (!(t.peak_v > limit_v))
        return std::nullopt;
    return letters_or_none(t.from) + " to " + letters_or_none(t.to) + ' ' + two_decimals(t.peak_v) +
           " V above the " + plain(limit_v) + " V limit breaking before making";
}

}  // namespace kavrel::core
