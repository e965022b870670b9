#include "resources/schematic.h"

#include "resources/schematic_shapes.h"

#include <QPainter>
#include <array>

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

// The four switched branches share their columns; each branch row gives only its height.
constexpr BranchColumns branchColumns{
    .adjustX = 212,
    .resistorFrom = 182,
    .resistorTo = 137,
    .rightContact = 86,
    .leftContact = 50,
    .barLeft = 45,
    .barRight = 92,
    .barRise = 10,
    .blockLeft = 63,
    .blockRight = 74,
    .blockHeight = 5,
    .railX = 16,
    .resistorLabelLeft = 145,
    .resistorLabelRight = 161,
    .buttonLabelLeft = 54,
    .buttonLabelRight = 70,
    .labelTopRise = 30,
    .labelBottomRise = 20,
};

// The whole drawing, one row per part, drawn in this order (so dots and texts come last).
constexpr std::array drawing = std::to_array<Primitive>({
    // regulator
    Body{QRect(QPoint(151, 27), QPoint(303, 103))},
    Label{QRect(QPoint(160, 15), QPoint(201, 25)), "Kavrel"},
    Label{QRect(QPoint(162, 38), QPoint(185, 47)), "VIN"},
    Label{QRect(QPoint(245, 38), QPoint(279, 47)), "VOUT"},
    StackedLabel{QRect(QPoint(207, 61), QPoint(214, 95)), "ADJ"},

    // input
    Terminal{{76, 17}},
    Label{QRect(QPoint(58, 0), QPoint(81, 10)), "Vin"},
    Wire{{76, 21.5}, {76, 42}},
    Wire{{76, 42}, {151, 42}},
    Label{QRect(QPoint(107, 30), QPoint(114, 40)), "3"},

    // output
    Wire{{303, 42}, {393, 42}},
    Wire{{393, 42}, {393, 21.5}},
    Terminal{{393, 17}},
    Label{QRect(QPoint(369, 0), QPoint(399, 10)), "Vout"},
    Label{QRect(QPoint(313, 30), QPoint(319, 40)), "2"},

    // R1, output to adjust
    Wire{{362, 42}, {362, 88}},
    Resistor{{362, 88}, {362, 133}},
    Label{QRect(QPoint(380, 107), QPoint(393, 117)), "R1"},
    Wire{{362, 133}, {362, 163}},
    Wire{{362, 163}, {212, 163}},

    // adjust line
    Wire{{212, 103}, {212, 317}},
    Label{QRect(QPoint(215, 127), QPoint(218, 136)), "1"},

    // switched lower resistors, adjust line to left rail
    Branch{163, "RA", "SA"},
    Branch{205, "RB", "SB"},
    Branch{250, "RC", "SC"},
    Branch{293, "RD", "SD"},

    // left rail: a plain corner with the top branch
    Wire{{16, 163}, {16, 378}},
    Ground{{16, 378}},

    // R2, adjust to ground
    Resistor{{212, 317}, {212, 363}},
    Wire{{212, 363}, {212, 378}},
    Label{QRect(QPoint(239, 320), QPoint(254, 330)), "R2"},
    Ground{{212, 378}},

    // junctions
    Dot{{362, 42}},
    Dot{{212, 163}},
    Dot{{212, 205}},
    Dot{{212, 250}},
    Dot{{212, 293}},
    Dot{{16, 205}},
    Dot{{16, 250}},
    Dot{{16, 293}},
});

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
