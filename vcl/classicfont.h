#pragma once
// The fonts of the classic desktop. The application brings its own font files in its data
// folder; a form asks for its font by family and pixel size and gets it unscaled and not
// smoothed, or, where that family is not installed, a substitute with the same text line.

#include <QFont>
#include <QString>

namespace vcl {

// The font of everything no form sets a font for: message boxes, hints, context menus.
inline constexpr const char *desktop_font_family = "MS Sans Serif";
inline constexpr int desktop_font_pixels = 16;

// What stands in for a missing family: metric-compatible with the usual sans-serif.
inline constexpr const char *substitute_font_family = "Liberation Sans";

// Registers every font file in the application's fonts folder: share/kavrel/fonts beside the
// program's own folder, else the first such folder on the desktop's data path. Returns how
// many it registered.
int LoadApplicationFonts();

// The family at that pixel size. A family that is not installed is replaced by the
// substitute at the largest size whose line is no taller, and standard error says so once.
QFont ClassicFont(const QString &family, int pixel_size);

}  // namespace vcl
