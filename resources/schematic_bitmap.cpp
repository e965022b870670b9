#include "resources/schematic.h"

#include <QFile>

namespace kavrel {

QImage schematic()
{
    constexpr int width = 400;
    constexpr int height = 394;
    // Stored uncompressed, one byte a pixel, row after row, inside the program itself.
    QFile stored(QStringLiteral(":/schematic/schematic.gray"));
    if (!stored.open(QIODevice::ReadOnly) || stored.size() != qint64{width} * height)
        return {};
    const uchar *pixels = stored.map(0, stored.size());
    if (!pixels)
        return {};
    // copy(): the image owns its pixels, so nothing ever writes into the program's read-only data.
    return QImage(pixels, width, height, width, QImage::Format_Grayscale8).copy();
}

}  // namespace kavrel
