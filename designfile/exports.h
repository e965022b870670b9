#pragma once
// A design handed on: a bill of materials for the parts order and a circuit simulator's deck
// for a check before the board is made, both from the design's settings and chosen values.

#include "engine/design.h"
#include "engine/settings.h"

#include <string>

namespace kavrel::core {

// RFC 4180 CSV (CRLF line ends, a field quoted where it holds a comma, a quote or a line
// break), one line per distinct value among the fitted resistors, in the order the schematic
// names them first:
//
//   Designator,Value,Quantity,Tolerance,Power,Series,Comment
//   "R2,RB",2k2,2,1%,0.25 W (at most 0.0723 W),E24,2200 ohm
//
// Designator lists the resistors with that value; Value is its letter-and-digit code;
// Tolerance is empty for ideal parts; Power is the rating and the most any of them burns over
// the design's codes and the spread's corners; Series is the series or "stock". A switch whose
// extra is not fitted is not listed.
std::string bom_csv(const DesignSettings &settings, const Design &design);

// An ngspice deck of the design as built, run as written with "ngspice -b": the regulator as
// a behavioural source holding Vout - Vadj = Vref (typical), limited to Vin MAX - dropout
// where a supply is given, the adjust current (typical) into the adjust node, R1, R2, each
// fitted extra with its switch (its on-resistance, 1e-12 ohm where none is given, 1e30 ohm
// open) and the load. Its control block runs the operating point for every code of the
// design in the steps' order and prints for each a line "code NAME" ("none" for no switch)
// and ngspice's "v(out) = VALUE" with 15 digits. With a spread, a second part draws boards
// with ngspice's agauss or aunif on the same tolerances and prints "board" before each
// board's codes. A comment header carries the design file's settings.
std::string spice_deck(const DesignSettings &settings, const Design &design);

}  // namespace kavrel::core
