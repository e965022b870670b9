// Build step: draws the schematic from its table and stores the raw grey pixels, which the
// window then shows without drawing anything at start-up.

#include "resources/schematic.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);  // fonts need the application object
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrel-render-schematic OUTPUT\n");
        return 2;
    }
    const QImage picture = kavrel::drawSchematic();
    QFile out(QString::fromLocal8Bit(argv[1]));
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int y = 0; written && y < picture.height(); ++y) {
        const auto row = reinterpret_cast<const char *>(picture.constScanLine(y));
        written = out.write(row, picture.width()) == picture.width();
    }
    if (!written || !out.flush()) {
        std::fprintf(stderr, "kavrel-render-schematic: cannot write %s: %s\n", argv[1],
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
