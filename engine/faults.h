#pragma once
// What the load can see when one part of the divider fails, for one switch code.
//
// The regulator model: while the regulator can hold Vout - Vadj = Vref it does, and the
// adjust-pin current Iadj flows through the lower leg, so
//   Vout = Vref * (R1 + Radj) / R1 + Iadj * Radj   (R1 and the leg both there)
//   Vout = Vref + Iadj * Radj                       (R1 open: only Iadj flows in the leg)
//   Vout = Vref                                     (the leg shorted)
// Where a fault takes away what it regulates against (R1 shorted, or a lower leg with no
// path to ground: R2 open with no switch closed) the output goes to the highest the supply
// allows, Vin - dropout; and no output ever rises above that, so a regulated result beyond
// it is held there. Without a supply that highest is not known, and the fault says so
// instead of giving a number.
//
// Each fault's range is its worst case over the spreads at the same corners as the steps'
// columns (worst_case in board.h): the lowest with R1 high, the leg low, Vref MIN and Iadj
// TYP, the highest the other way round with Vref MAX and Iadj MAX; a shorted resistor is
// 0 ohm at every corner, the on-resistance stays in series with every closed switch.

#include "board.h"
#include "calculation/circuit.h"
#include "thermal.h"
#include "worst_case.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrel::core {

enum class FailureMode {
    open,          // a resistor that no longer conducts
    shorted,       // a resistor of 0 ohm
    stuck_open,    // a switch that stays open although the code closes it
    stuck_closed,  // a switch that stays closed although the code leaves it open
};

struct Fault {
    std::string part;  // "R1", "RA", "SA": the circuit's names
    FailureMode mode;
};

// "R1 open", "RA shorted", "SB stuck closed".
std::string fault_name(const Fault &fault);

struct FaultOutput {
    Fault fault;
    // false where the fault leaves the regulator nothing to hold, so that the output goes to
    // the highest the supply allows.
    bool regulates;
    // V, the worst case over the spreads; nothing where the output is the highest the supply
    // allows and no supply is given.
    std::optional<double> min;
    std::optional<double> max;
    // true where the supply's highest bounds the output at that end (Vin MIN - dropout the
    // lowest, Vin MAX - dropout the highest): always where the fault does not regulate and a
    // supply is given, and where a regulated output would rise above it.
    bool held_low = false;
    bool held_high = false;
};

struct CodeFaults {
    // Every single fault that changes this code, in the order R1, R2, then for each switch
    // A..D its resistor's faults and its own.
    std::vector<FaultOutput> faults;
    std::optional<double> max_v;        // V: the highest any fault gives; nothing for "the supply's highest"
    std::vector<std::string> max_cause; // the faults that give it, by name
    double min_v;                       // V: the lowest any fault gives
};

// The single faults of the divider's own switch code. Where supply is given, Vin MIN and
// Vin MAX less the dropout bound every output (the lowest and highest corner respectively).
// fitted: the switches whose extra is on the board, bit 0 for SA; a switch without one
// changes nothing stuck closed.
CodeFaults code_faults(const Divider &divider, const Spread &spread, const Parasitics &parasitics,
                       const std::optional<Supply> &supply = std::nullopt,
                       unsigned fitted = (1U << switch_count) - 1);

// A text for a fault that can give more than limit_v, naming it; nothing for one within:
//   "R1 shorted 17.50 V above the 12 V limit"
//   "R1 shorted goes to the highest the supply allows, which may exceed the 12 V limit"
std::optional<std::string> fault_warning(const FaultOutput &fault, double limit_v);

// The same for every fault of a code, in its order.
std::vector<std::string> fault_warnings(const CodeFaults &faults, double limit_v);

}  // namespace kavrel::core
