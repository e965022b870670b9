/*
 * Checks the stored schematic picture pixel by pixel and then against a fresh drawing of the same
 * circuit. The picture is loaded once before the tests and shared by them. Two tests are
 * table-driven: their data functions fill rows of pixel probes or text boxes, and the test
 * function of the same name runs once for each row. Small helpers turn a symbol's position into a
 * group of probes, so repeated symbols share one set of offsets. The last test draws the circuit
 * again under a different application font and compares the whole image.
 */
#include "resources/schematic.h"

#include <QFont>
#include <QGuiApplication>
#include <QtTest>

// Probes are picture pixels (column, row). A 2-pixel wire on the coordinate y = 42 inks the
// rows 41 and 42; a text box names the first and last pixel its ink may touch.
class tst_Schematic : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot by its name before the others, and a failure here keeps the remaining
    // tests from running. The _data suffix below is also a naming rule: it ties a table to its
    // test.
    void initTestCase();
    void sizeAndFormat();
    void probes_data();
    void probes();
    void textInk_data();
    void textInk();
    void strokesAreAntialiased();
    void storedPictureIsTheDrawing();

private:
    // Set in initTestCase() and only read afterwards, so the tests do not depend on each other's
    // order.
    QImage picture;
};

namespace {

// The two limits leave a gap on purpose. A value from 97 to 223 fails a dark probe and a white
// probe alike, so a stroke that has moved by part of a pixel is not accepted as either.
constexpr int darkAtMost = 96;
constexpr int whiteAtLeast = 224;
constexpr int inkBelow = 160;  // about 40 % coverage: a glyph's faint fringe is not its ink

// Reads one byte per pixel, which is right only for an 8-bit greyscale image; sizeAndFormat()
// checks that format. The point must lie inside the image, since nothing here checks the range.
int grey(const QImage &image, QPoint p)
{
    return image.constScanLine(p.y())[p.x()];
}

// Adds a row to the table of the running data function, so the columns must already exist and the
// values must follow their order: point, then expected darkness. The coordinates in the row name
// tell similar probes apart and show in a failure where to look.
void dark(const char *element, const char *where, int x, int y)
{
    QTest::addRow("%s: %s (%d,%d) dark", element, where, x, y) << QPoint(x, y) << true;
}

void white(const char *element, const char *where, int x, int y)
{
    QTest::addRow("%s: %s (%d,%d) white", element, where, x, y) << QPoint(x, y) << false;
}

// A ground symbol centred on x: bars at 378, 383, 388 and 392, about 32, 23, 14 and 4 long.
void groundProbes(const char *element, int x)
{
    // The probes sit a little inside each bar's ends and a few pixels beyond its right end, which
    // pins the length from both sides. For x = 16 the top bar must be dark at 1 and 31 and white
    // at 35.
    dark(element, "top bar, left end", x - 15, 378);
    dark(element, "top bar, right end", x + 15, 378);
    white(element, "beyond the top bar", x + 19, 378);
    dark(element, "second bar, left end", x - 10, 383);
    dark(element, "second bar, right end", x + 10, 383);
    white(element, "beyond the second bar", x + 14, 383);
    dark(element, "third bar, left end", x - 6, 388);
    dark(element, "third bar, right end", x + 6, 388);
    white(element, "beyond the third bar", x + 10, 388);
    dark(element, "bottom bar", x, 392);
    white(element, "beyond the bottom bar", x + 5, 392);
    white(element, "between the top bars", x, 380);
    white(element, "between the lower bars", x, 390);
}

// A filled dot about 8 across, probed off the wires that meet in it.
void dotProbes(const char *element, int x, int y)
{
    // For a dot at (212, 163) the wires ink columns 211 and 212 and rows 162 and 163. The probes
    // at (210, 161) and (213, 164) miss both wires, so only a dot can darken them.
    dark(element, "junction dot, upper left", x - 2, y - 2);
    dark(element, "junction dot, lower right", x + 1, y + 1);
}

// One resistor and push-button branch, running from the adjust line at x = 212 towards the left
// rail. The columns are fixed and y is the coordinate of the branch's wire, so one set of offsets
// serves the four branches.
void branchProbes(const char *resistor, const char *button, int y)
{
    // The temporary string behind qPrintable() lives until the end of this whole statement, long
    // enough for the row names to be formatted from it.
    dotProbes(qPrintable(QStringLiteral("adjust line at %1").arg(resistor)), 212, y);
    dark(resistor, "wire from the adjust line", 195, y);
    dark(resistor, "zig-zag first corner, below the wire", 177, y + 5);
    dark(resistor, "zig-zag second corner, above the wire", 168, y - 6);
    dark(resistor, "zig-zag last corner, below the wire", 141, y + 5);
    // Row y - 1 belongs to a straight wire's two rows, so this pixel would be dark if the wire ran
    // on without a zig-zag. The open-gap probes at y - 1 below use the same row to prove that the
    // switch is not bridged.
    white(resistor, "zig-zag leaves the straight line", 178, y - 1);
    white(resistor, "outside the zig-zag", 160, y - 9);
    dark(resistor, "wire to the switch", 110, y);

    dark(button, "right contact ring, top", 86, y - 5);
    white(button, "inside the right contact", 86, y);
    dark(button, "left contact ring, top", 50, y - 5);
    white(button, "inside the left contact", 50, y);
    white(button, "open gap, middle", 68, y);
    white(button, "open gap, near the left contact", 58, y - 1);
    white(button, "open gap, near the right contact", 78, y - 1);
    white(button, "between the bar and the contacts", 68, y - 6);
    dark(button, "actuator bar, left end", 46, y - 10);
    dark(button, "actuator bar, middle", 68, y - 10);
    dark(button, "actuator bar, right end", 91, y - 10);
    dark(button, "actuator bar, lower row", 80, y - 9);
    dark(button, "actuator bar, upper row", 56, y - 11);
    white(button, "left of the bar", 43, y - 10);
    white(button, "right of the bar", 94, y - 10);
    dark(button, "plunger block, left", 64, y - 14);
    dark(button, "plunger block, right", 73, y - 13);
    white(button, "left of the plunger block", 60, y - 14);
    white(button, "right of the plunger block", 77, y - 14);
    white(button, "above the plunger block", 68, y - 18);
    dark(button, "wire to the left rail", 30, y);
}

// The ink's bounding box inside `window`, or an empty rectangle.
QRect inkIn(const QImage &image, const QRect &window)
{
    // A null rectangle united with another gives the other, so the first ink pixel starts the box
    // and later ones widen it. Ink at (3, 4) and (6, 5) gives x 3..6, y 4..5. The window must lie
    // inside the image.
    QRect ink;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            if (grey(image, {x, y}) < inkBelow)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QString describe(const QRect &r)
{
    return QStringLiteral("x %1..%2, y %3..%4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

// Both corners are included, as in the text tables: span(160, 15, 201, 25) is 42 wide and 11 high.
QRect span(int x0, int y0, int x1, int y1)
{
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}  // namespace

void tst_Schematic::initTestCase()
{
    picture = kavrel::schematic();
    // Every probe reads pixels: without the stored picture there is nothing to look at.
    QVERIFY2(!picture.isNull(), "the program holds no stored schematic");
    // Setting this variable to a file name writes the picture out for viewing. When it is unset or
    // empty nothing is written; a failed save fails the whole run.
    if (const QByteArray out = qgetenv("KAVREL_SCHEMATIC_PNG"); !out.isEmpty())
        QVERIFY(picture.save(QString::fromLocal8Bit(out)));
}

void tst_Schematic::sizeAndFormat()
{
    // Valid probes therefore run from column 0 to 399 and from row 0 to 393.
    QCOMPARE(picture.size(), QSize(400, 394));
    QCOMPARE(picture.format(), QImage::Format_Grayscale8);
    QCOMPARE(picture.devicePixelRatio(), 1.0);
}

void tst_Schematic::probes_data()
{
    // The names and types must match the QFETCH calls in probes(), and the order must match what
    // dark() and white() stream in.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("isDark");

    dark("regulator body", "left edge", 151, 60);
    dark("regulator body", "right edge", 303, 60);
    dark("regulator body", "top edge", 230, 27);
    dark("regulator body", "bottom edge", 260, 103);
    dark("regulator body", "top left corner", 151, 27);
    dark("regulator body", "bottom right corner", 303, 103);
    white("regulator body", "inside, between VIN and the adjust letters", 190, 55);
    white("regulator body", "inside, lower left", 160, 95);
    white("regulator body", "inside, lower right", 285, 90);
    white("regulator body", "inside, below VOUT", 262, 60);
    white("regulator body", "outside, above the right half", 290, 20);
    // Row 26 is the single free row between the label's box, which ends at 25, and the body's
    // edge, probed dark at 27.
    white("type label", "clear of the body's top edge, under the K", 164, 26);
    white("pin 3", "clear of the input wire", 110, 40);

    dark("input terminal", "ring, top", 76, 12);
    dark("input terminal", "ring, left", 71, 17);
    dark("input terminal", "ring, right", 80, 17);
    white("input terminal", "inside", 76, 17);
    dark("input wire", "going down", 76, 30);
    dark("input wire", "corner", 76, 42);
    dark("input wire", "towards the body", 130, 41);
    white("input wire", "below it", 110, 45);
    white("input wire", "inside its corner", 90, 30);

    dark("output wire", "from the body", 330, 42);
    dark("output wire", "going up", 393, 30);
    dark("output terminal", "ring, top", 393, 12);
    white("output terminal", "inside", 393, 17);
    dotProbes("output junction", 362, 42);

    dark("R1", "wire down from the output", 362, 60);
    dark("R1", "zig-zag first corner, right", 366, 92);
    dark("R1", "zig-zag second corner, left", 357, 101);
    dark("R1", "zig-zag last corner, right", 366, 128);
    white("R1", "zig-zag leaves the straight line", 362, 92);
    white("R1", "beside the zig-zag", 372, 110);
    dark("R1", "return wire down", 362, 150);
    dark("R1", "return wire along y 163", 300, 163);
    white("R1", "above the return wire", 300, 159);

    dark("adjust line", "leaving the body", 212, 110);
    dark("adjust line", "above the top branch", 212, 145);
    dark("adjust line", "below the lowest branch", 212, 310);
    white("adjust line", "left of it", 206, 140);

    branchProbes("RA", "SA", 163);
    branchProbes("RB", "SB", 205);
    branchProbes("RC", "SC", 250);
    branchProbes("RD", "SD", 293);

    dark("left rail", "below the top corner", 16, 175);
    dark("left rail", "above the ground", 16, 370);
    // These are the two pixels dotProbes() would test for a dot at (16, 163), here expected white
    // because the rail only turns a corner there.
    white("left rail", "no junction dot at the top corner, outside", 14, 161);
    white("left rail", "no junction dot at the top corner, inside", 17, 164);
    white("left rail", "nothing above the top corner", 16, 158);
    dotProbes("left rail at RB", 16, 205);
    dotProbes("left rail at RC", 16, 250);
    dotProbes("left rail at RD", 16, 293);

    dark("R2", "zig-zag first corner, right", 216, 321);
    dark("R2", "zig-zag second corner, left", 207, 330);
    dark("R2", "wire to the ground", 212, 370);
    white("R2", "zig-zag leaves the straight line", 212, 320);
    white("R2", "beside the zig-zag", 224, 340);

    groundProbes("left ground", 16);
    dark("left ground", "top bar reaches the picture's edge", 0, 378);
    groundProbes("right ground", 212);
}

void tst_Schematic::probes()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, isDark);
    const int value = grey(picture, pixel);
    if (isDark)
        QVERIFY2(value <= darkAtMost, qPrintable(QStringLiteral("grey %1").arg(value)));
    else
        QVERIFY2(value >= whiteAtLeast, qPrintable(QStringLiteral("grey %1").arg(value)));
}

void tst_Schematic::textInk_data()
{
    // The window is the free space around the box where nothing but this text may be.
    QTest::addColumn<QRect>("box");
    // Where the window is wider than the box, stray or overflowing ink widens the measured
    // rectangle and fails the test. The windows stop short of neighbouring strokes: pin 1 starts
    // at column 214 because the adjust line inks 211 and 212.
    QTest::addColumn<QRect>("window");

    QTest::newRow("type label Kavrel") << span(160, 15, 201, 25) << span(140, 4, 230, 26);
    QTest::newRow("VIN in the body") << span(162, 38, 185, 47) << span(154, 30, 200, 56);
    QTest::newRow("VOUT in the body") << span(245, 38, 279, 47) << span(225, 30, 300, 56);
    QTest::newRow("A D J in the body") << span(207, 61, 214, 95) << span(195, 50, 230, 100);
    QTest::newRow("Vin at the input") << span(58, 0, 81, 10) << span(40, 0, 100, 10);
    QTest::newRow("Vout at the output") << span(369, 0, 399, 10) << span(345, 0, 399, 10);
    QTest::newRow("pin 3 above the input wire") << span(107, 30, 114, 40) << span(95, 20, 135, 40);
    QTest::newRow("pin 2 above the output wire") << span(313, 30, 319, 40) << span(306, 20, 340, 40);
    QTest::newRow("pin 1 beside the adjust line") << span(215, 127, 218, 136) << span(214, 115, 235, 150);
    QTest::newRow("R1 beside its zig-zag") << span(380, 107, 393, 117) << span(370, 95, 399, 130);
    QTest::newRow("R2 beside its zig-zag") << span(239, 320, 254, 330) << span(225, 305, 270, 345);

    // The y values repeat those given to branchProbes() and must change together with them.
    const struct { const char *resistor, *button; int y; } branches[] = {
        {"RA", "SA", 163}, {"RB", "SB", 205}, {"RC", "SC", 250}, {"RD", "SD", 293}};
    for (const auto &b : branches) {
        // For RA, y = 163 gives a box over rows 133 to 143 and a window over rows 129 to 155,
        // ending above the zig-zag corner probed at row 157.
        QTest::addRow("%s above its zig-zag", b.resistor)
            << span(145, b.y - 30, 161, b.y - 20) << span(135, b.y - 34, 175, b.y - 8);
        QTest::addRow("%s above its push-button", b.button)
            << span(54, b.y - 30, 70, b.y - 20) << span(40, b.y - 34, 80, b.y - 17);
    }
}

void tst_Schematic::textInk()
{
    QFETCH(QRect, box);
    QFETCH(QRect, window);
    const QRect ink = inkIn(picture, window);
    const QString found = QStringLiteral("ink at %1, box %2").arg(describe(ink), describe(box));

    QVERIFY2(!ink.isEmpty(), "no ink at all");
    // Across, a box is good to about a pixel: the family's widths differ a little from the
    // face the boxes were measured on, and an antialiased edge may fall on that pixel.
    QVERIFY2(box.adjusted(-1, 0, 1, 0).contains(ink), qPrintable(found));
    // Capitals about 10 high, and a text not much narrower than its box: a wrong font or
    // size shows here even when it happens to fit.
    QVERIFY2(ink.height() >= box.height() - 3, qPrintable(found));
    // Whole-number form of "at least two thirds as wide": a box 42 wide needs ink at least 28
    // wide.
    QVERIFY2(3 * ink.width() >= 2 * box.width(), qPrintable(found));
}

void tst_Schematic::strokesAreAntialiased()
{
    // Along R1's slanted strokes the edges fall between pixels: greys, not just black and white.
    QSet<int> levels;
    // The area holds the zig-zag but stops before the R1 text, whose box starts at column 380.
    // Strokes drawn without antialiasing would give about two levels, far below the 17 needed.
    for (int y = 90; y <= 130; ++y)
        for (int x = 355; x <= 369; ++x)
            levels.insert(grey(picture, {x, y}));
    QVERIFY2(levels.size() > 16, qPrintable(QStringLiteral("%1 grey levels").arg(levels.size())));
}

// The window shows the picture stored by the build; drawing it here, under this run's screen
// scale and an odd application font, must give the very same pixels.
void tst_Schematic::storedPictureIsTheDrawing()
{
    const QFont original = QGuiApplication::font();
    QFont odd(QStringLiteral("Liberation Serif"));
    odd.setPointSize(31);
    odd.setItalic(true);
    QGuiApplication::setFont(odd);
    const QImage again = kavrel::drawSchematic();
    // The font is restored before the check because a failing QVERIFY returns at once and would
    // leave the odd font set for the application.
    QGuiApplication::setFont(original);
    QVERIFY(again == picture);
}

// Supplies main() with the application object that fonts and text drawing need. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_Schematic)
#include "tst_schematic.moc"
