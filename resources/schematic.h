#pragma once

#include <QImage>

namespace kavrel {

// The circuit's schematic, 400 x 394 pixels of 8-bit grey, the same on every desktop.
QImage schematic();

}  // namespace kavrel
