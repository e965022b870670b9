#pragma once

#include <QImage>

namespace kavrel {

// The circuit's schematic as the window shows it: 400 x 394 pixels of 8-bit grey, drawn from
// the table in schematic.cpp when Kavrel is built, so start-up only wraps the stored pixels.
QImage schematic();

// Draws the schematic from its table now. The build stores its result; tests compare the two.
QImage drawSchematic();

}  // namespace kavrel
