#include "resources/schematic.h"

#include "resources/schematic_shapes.h"

#include <QPainter>

namespace kavrel {

namespace {

using namespace shapes;

// Black line art on white gives pixels with equal red, green and blue, so any one channel
// is the grey level. Qt's general conversion goes through colour management and costs more
// than the whole drawing.
QImage toGrey(const QImage &canvas)
{
    QImage grey(canvas.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        uchar *to = grey.scanLine(y);
        for (int x = 0; x < canvas.width(); ++x)
            to[x] = static_cast<uchar>(qGreen(from[x]));
    }
    return grey;
}

struct Drawer {
    QPainter &painter;
    void operator()(const Branch &branch) const { draw(painter, branch, branchColumns); }
    void operator()(const auto &shape) const { draw(painter, shape); }
};

}  // namespace

QImage drawSchematic()
{
    // Painted in 32-bit colour, where every antialiasing path of the raster engine is
    // available, and then reduced to grey: the line art holds nothing but greys.
    QImage canvas(schematicWidth, schematicHeight, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(1);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        prepare(painter);
        for (const Primitive &row : drawing)
            std::visit(Drawer{painter}, row);
    }
    return toGrey(canvas);
}

}  // namespace kavrel
