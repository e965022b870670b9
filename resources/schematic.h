#pragma once

#include "resources/schematic_drawing.h"

#include <QImage>

namespace kavrel {

// The picture's size; the stored pixels are one byte each, row after row.
inline constexpr int schematicWidth = shapes::pictureWidth;
inline constexpr int schematicHeight = shapes::pictureHeight;

// The circuit's schematic as the window shows it: 8-bit grey, drawn from the table in
// schematic.cpp when Kavrel is built, so start-up only wraps the stored pixels.
QImage schematic();

// Draws the schematic from its table now. The build stores its result; tests compare the two.
QImage drawSchematic();

}  // namespace kavrel
