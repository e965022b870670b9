/*
 * Reads icon images pixel by pixel and checks their size, storage format, greys and transparent
 * corners. Three tests take the 32-pixel icon from the compiled-in resources, one of them
 * comparing it with the drawing in the source tree. The theme test runs once for each size its
 * data function lists and reads files from the theme directory. Each test loads its own images, so
 * the order of the tests does not matter.
 */
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <set>

namespace {

// The window icon's whole palette: black, dark grey, light grey and white, all opaque.
const std::set<QRgb> window_greys = {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192),
                                     qRgb(255, 255, 255)};

// A file that cannot be read gives a null image, and the conversion passes that on, so callers
// have to test for it.
QImage argb(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

bool corners_transparent(const QImage& image)
{
    const int r = image.width() - 1, b = image.height() - 1;
    return qAlpha(image.pixel(0, 0)) == 0 && qAlpha(image.pixel(r, 0)) == 0
        && qAlpha(image.pixel(0, b)) == 0 && qAlpha(image.pixel(r, b)) == 0;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void windowIconIsCompiledIn()
    {
        const QIcon icon(QStringLiteral(":/icons/kavrel-32.png"));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    }

    void windowIconIsSixteenColoursOfFourGreys()
    {
        // Not loaded through argb(), whose conversion would lose the stored format and colour
        // table checked next.
        const QImage stored(QStringLiteral(":/icons/kavrel-32.png"));
        QCOMPARE(stored.size(), QSize(32, 32));
        QCOMPARE(stored.format(), QImage::Format_Indexed8);  // how Qt loads a palette PNG
        QVERIFY2(stored.colorCount() <= 16, qPrintable(QString::number(stored.colorCount())));

        const QImage image = stored.convertToFormat(QImage::Format_ARGB32);
        std::set<QRgb> used;
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0) {
                    ++transparent;
                    continue;
                }
                // Partly transparent pixels are refused too. The message prints eight hex digits,
                // alpha first, such as 80c0c0c0 for a half-transparent light grey.
                QVERIFY2(qAlpha(p) == 255 && window_greys.count(p | 0xff000000u),
                         qPrintable(QStringLiteral("pixel %1,%2 is #%3")
                                        .arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0'))));
                used.insert(p);
            }
        }
        // Equal sets mean that no other grey occurs and that each of the four is used at least
        // once.
        QCOMPARE(used, window_greys);
        QVERIFY(corners_transparent(image));
        QVERIFY(transparent > 0 && transparent < 32 * 32);
    }

    // The PNG is made from the hand-drawn XPM; a changed drawing without a new PNG fails here.
    void windowIconMatchesItsDrawing()
    {
        const QImage drawing = argb(QStringLiteral(KAVREL_ICON_SOURCE_DIR "/kavrel-32.xpm"));
        const QImage png = argb(QStringLiteral(":/icons/kavrel-32.png"));
        // Two null images would compare equal, so an unreadable drawing has to fail first.
        QVERIFY(!drawing.isNull());
        QCOMPARE(png, drawing);
    }

    void themeIcon_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    // Rendered from the SVG: smooth edges bring in-between shades, but never a colour.
    void themeIcon()
    {
        QFETCH(int, size);
        // Both %1 take the same number, so 16 gives the folder 16x16.
        const QString path = QStringLiteral(KAVREL_ICON_THEME_DIR "/%1x%1/apps/org.kavrel.Kavrel.png").arg(size);
        const QImage image = argb(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(corners_transparent(image));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) != 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not grey").arg(x).arg(y)));
            }
        }
    }
};

// A core application is enough for QImage, so no display is needed; widgets and pixmaps could not
// be used here.
QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
