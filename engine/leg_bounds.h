#pragma once
// What a cap on the worst error says about the lower leg, for the exact search.
//
// A code's output is Vref (1 + Radj / R1) with Radj = 1 / G, G the sum of the conductances of
// R2 and the resistors its switches put in parallel; it rises as G falls. So with every error
// within a cap, each target's G lies in a window [L, U], and the conductances of R2, RA..RD
// are held by linear constraints: each target's window on the sum over its leg, and the
// windows of sums and differences of targets whose legs add up to another leg (AB's leg less
// A's is RB alone: g_B within [L_AB - U_A, U_AB - L_A]). Bounds propagation over them gives
// each resistor still free a range of the sorted values, or proves that no set is left.
//
// Every window is widened by far more than the arithmetic's roundings can move an output or a
// conductance (a part in 10^15): a range may hold a value that a cap then refuses, never lose
// one it admits.

#include "calculation/circuit.h"
#include "calculation/extended.h"
#include "values.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kavrel::core {

class LegBounds {
public:
    static constexpr std::size_t slots = 1 + switch_count;  // R2, RA..RD

    // Index ranges into the sorted values, inclusive, for each resistor still free.
    struct Ranges {
        std::array<std::uint32_t, slots> first{};
        std::array<std::uint32_t, slots> last{};
        std::uint64_t windows = 0;  // the windows they were last narrowed under; 0 for none
    };

    // codes: each target's switch code, as bits over SA..SD; ohms: the values in increasing
    // order.
    LegBounds(const std::vector<unsigned> &codes, const std::vector<extended> &vouts,
              const Values &values);

    // The windows for an R1 and a cap on |error| (%) that already holds the rankings' slack.
    void set_cap(double r1, double limit);

    // Every value for every resistor.
    Ranges full() const;

    // Narrows the ranges of the resistors not in `fixed` (0 where free; unused ones are never
    // read) under the windows of set_cap. False where no set within the ranges meets them.
    // Ranges narrowed under the same windows before need only the constraints on the resistors
    // in `touched` (bits over R2, RA..RD) looked at first: those fixed since.
    bool narrow(const LowerLeg &fixed, Ranges &ranges, unsigned touched) const;

    // A cap under which no set of this R1 with `fixed` keeps every error: the least cap found
    // consistent by bisection, less its last step, so a true lower bound on the worst error.
    double least_cap(double r1, const LowerLeg &fixed);

private:
    struct Term {
        std::uint8_t target;
        bool minus;
    };
    struct Constraint {
        unsigned mask;            // bits over R2, RA..RD
        std::vector<Term> terms;  // the targets whose windows add up to it
        double low = 0, high = 0; // S: the window on the sum of the mask's conductances
    };

    std::vector<extended> vouts_;
    std::vector<double> g_;  // S: 1 / ohm, falling with the index
    std::vector<double> window_low_, window_high_;
    std::vector<Constraint> constraints_;
    unsigned used_ = 0;  // the resistors any target uses
    std::uint64_t windows_ = 0;  // counts set_cap's calls
};

}  // namespace kavrel::core
