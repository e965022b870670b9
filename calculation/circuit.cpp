/*
 * Selects a Divider's resistors by entry, converts switch states to and from letters, and fixes
 * the circuit formulas to the extended type.
 */
#include "circuit.h"

namespace kavrel::core {

double &Divider::operator[](Entry e) noexcept
{
    switch (e) {
    case Entry::R1: return r1;
    case Entry::R2: return r2;
    // R1 and R2 own no switch, so they must be handled before owner is dereferenced; RC has owner
    // 2 and gives extras[2].
    default: return extras[*info(e).owner];
    }
}

double Divider::operator[](Entry e) const noexcept
{
    // The other overload only selects a member, so nothing is written through the cast.
    return const_cast<Divider &>(*this)[e];
}

Divider Divider::with(const Switches &closed) const noexcept
{
    Divider out = *this;
    out.switches = closed;
    return out;
}

std::string switch_letters(const Switches &closed)
{
    std::string out;
    for (std::size_t s = 0; s < closed.size(); ++s) {
        if (closed[s])
            out += static_cast<char>('A' + s);
    }
    return out;
}

std::optional<unsigned> code_of_letters(std::string_view letters)
{
    unsigned code = 0;
    std::size_t next = 0;  // the first switch a letter may still name
    for (const char c : letters) {
        const auto s = static_cast<std::size_t>(static_cast<unsigned char>(c)) - 'A';
        // Requiring s >= next refuses repeats and reversed order: in "BA", B sets next to 2 and A
        // is 0.
        if (c < 'A' || s < next || s >= switch_count)
            return std::nullopt;
        code |= switch_bit(s);
        next = s + 1;
    }
    return code == 0 ? std::nullopt : std::optional<unsigned>(code);
}

double lower_leg(const Divider &divider) noexcept { return lower_leg_in<extended>(divider); }

Results results(const Divider &divider) noexcept { return results_in<extended>(divider); }

}  // namespace kavrel::core
