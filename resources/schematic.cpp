#include "resources/schematic.h"

namespace kavrel {

QImage schematic()
{
    QImage image(400, 394, QImage::Format_Grayscale8);
    image.fill(255);
    return image;
}

}  // namespace kavrel
