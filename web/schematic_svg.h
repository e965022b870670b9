#pragma once
// The schematic as SVG, drawn from the same table of primitives as the window's picture.

#include <string>

namespace kavrel::web {

// A whole <svg> element, 400 x 394 user units (the picture's pixels), black on white.
std::string schematic_svg();

}  // namespace kavrel::web
