#include "resources/schematic.h"

#include <QResource>

namespace kavrel {

QImage schematic()
{
    // Stored uncompressed inside the program, so its bytes are the pixels and stay valid for
    // as long as the program runs: the image wraps them without a copy. It never writes into
    // them; anything that would change the image detaches a copy first.
    const QResource stored(QStringLiteral(":/schematic/schematic.gray"));
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression ||
        stored.size() != qint64{schematicWidth} * schematicHeight)
        return {};
    return QImage(stored.data(), schematicWidth, schematicHeight, schematicWidth,
                  QImage::Format_Grayscale8);
}

}  // namespace kavrel
