// The designer's parts apart from the window: its command line (read alone, and as the program
// answers it without a display), the table texts that Copy and
// the exports write, and the plot files.

#include "designer/options.h"
#include "designer/plotwidget.h"
#include "designer/resulttable.h"
#include "designer/stockedit.h"

#include "calculation/fixed_text.h"
#include "kavrel/version.h"

#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace kavrel::designer;

// Tests the designer's pieces without opening its main window: the command line is parsed directly
// and then tried on the real program in a child process, tables are turned into text, plots are
// laid out and saved, and a plot widget is driven by key presses. The small builders below supply
// tables and plot data with known numbers, from which the expected results can be worked out by
// hand. Tests with a _data partner run once for each of its rows. The metatype declaration lets
// Options::Action be a column of such a table.
Q_DECLARE_METATYPE(Options::Action)

namespace {

// The headings and the mixed cell carry two texts each: tab_separated writes the first, csv and
// json the second. The mixed cell puts a tab and a line break in one and quotes and a comma in the
// other, so each writer meets characters it has to treat specially. The last cell is empty.
ResultTable awkward_table()
{
    return {{"Code", "Note"},
            {"switches", "note"},
            {{{"A", "A", false, false}, {"tab\there, line\nbreak", "a \"quoted\", text", false, true}},
             {{"B", "B", false, false}, {"", "", true, false}}}};
}

// Sets just the band, the nominal and the target; histogram, yield, overlaps and the rest keep
// their defaults, and a test that needs them sets them itself.
PlotCode code(std::string name, double min, double nominal, double max, std::optional<double> target)
{
    PlotCode c;
    c.name = std::move(name);
    c.band_min = min;
    c.nominal = nominal;
    c.band_max = max;
    c.target = target;
    return c;
}

// The axis is set by hand rather than fitted, so a test can move one end and know where the ticks
// fall.
PlotData two_codes()
{
    PlotData d;
    d.codes = {code("none", 11.8, 12, 12.2, 12.0), code("A", 8.8, 9, 9.2, 9.0)};
    d.axis_min = 8;
    d.axis_max = 13;
    d.tick_step = 1;
    return d;
}

// A 16 V output beside a 3.3 V one whose band is a tenth of a volt wide.
PlotData wide_axis()
{
    PlotData d;
    d.codes = {code("none", 15.6, 16, 16.4, 16.0), code("ABCD", 3.25, 3.34, 3.36, 3.3)};
    fit_axis(d, 3.25, 16.4);
    return d;
}

}  // namespace

class TestDesignerParts : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void program_data();
    void program();
    void tableTexts();
    void plotFiles();
    void plotLabelsGiveWay_data();
    void plotLabelsGiveWay();
    void plotLegendWrapsWhereNarrow();
    void percentShowsEveryBand();
    void zoomAndPan_data();
    void zoomAndPan();
    void readoutSaysEverything();
    void stockText_data();
    void stockText();
};

void TestDesignerParts::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Options::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList{} << Options::Action::run << QString();
    QTest::newRow("a file") << QStringList{"a.kavrel.json"} << Options::Action::run << "a.kavrel.json";
    // Help drops the file given before it, so the expected file is empty.
    QTest::newRow("help wins") << QStringList{"a.kavrel.json", "--help"} << Options::Action::help << QString();
    QTest::newRow("short version") << QStringList{"-v"} << Options::Action::version << QString();
    // After -- a word is taken as a file even when it starts with a dash.
    QTest::newRow("a file named like an option") << QStringList{"--", "-x.kavrel.json"} << Options::Action::run
                                                 << "-x.kavrel.json";
    QTest::newRow("unknown option") << QStringList{"--r1"} << Options::Action::usage_error << QString();
    QTest::newRow("two files") << QStringList{"a", "b"} << Options::Action::usage_error << QString();
    QTest::newRow("a report") << QStringList{"--report", "out.pdf", "a.kavrel.json"} << Options::Action::report
                              << "a.kavrel.json";
    QTest::newRow("a report, joined") << QStringList{"a.kavrel.json", "--report=out.pdf"} << Options::Action::report
                                      << "a.kavrel.json";
    // Both halves are required: the PDF to write and the design to read. The next row leaves out
    // the PDF instead.
    QTest::newRow("a report of nothing") << QStringList{"--report", "out.pdf"} << Options::Action::usage_error << QString();
    QTest::newRow("a report with no PDF") << QStringList{"a.kavrel.json", "--report"} << Options::Action::usage_error
                                          << QString();
}

void TestDesignerParts::options()
{
    QFETCH(QStringList, args);
    QFETCH(Options::Action, action);
    QFETCH(QString, file);
    const Options o = parse_options(args);
    QCOMPARE(o.action, action);
    QCOMPARE(o.file, file);
    // A message is present exactly when the arguments were refused.
    QCOMPARE(o.message.isEmpty(), action != Options::Action::usage_error);
    // The PDF's path is filled in just for a report, so in every other row it must stay empty.
    QCOMPARE(o.report, action == Options::Action::report ? QString("out.pdf") : QString());
}

void TestDesignerParts::program_data()
{
    QTest::addColumn<QStringList>("args");
    // 0 where the program answered, 1 where it found no display, 2 where the arguments were wrong.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // the start of standard output
    QTest::addColumn<QString>("err");  // a line of standard error (Qt may add its own)

    const QString usage = QStringLiteral("Usage: kavrel-designer [FILE]");
    const QString version = QStringLiteral("kavrel-designer %1\n").arg(QLatin1String(kavrel::version));
    const QString no_display = QStringLiteral(
        "kavrel-designer: no display: set DISPLAY or WAYLAND_DISPLAY, or run with -platform offscreen");
    const QStringList offscreen{"-platform", "offscreen"};
    QTest::newRow("--help without a display") << QStringList{"--help"} << 0 << usage << QString();
    // The + binds tighter than <<, so the two lists are joined first and go in as one column.
    QTest::newRow("--version after the toolkit's option") << offscreen + QStringList{"--version"} << 0 << version
                                                          << QString();
    QTest::newRow("-v before it") << QStringList{"-v"} + offscreen << 0 << version << QString();
    QTest::newRow("-h between a file and the toolkit's option")
        << QStringList{"a.kavrel.json", "-h"} + offscreen << 0 << usage << QString();
    QTest::newRow("an unknown option among the toolkit's") << offscreen + QStringList{"--foo"} << 2 << QString()
                                                           << "kavrel-designer: unknown option '--foo'";
    QTest::newRow("a word with one dash Qt leaves") << offscreen + QStringList{"-bogus"} << 2 << QString()
                                                    << "kavrel-designer: unknown option '-bogus'";
    QTest::newRow("two files") << offscreen + QStringList{"a", "b"} << 2 << QString()
                               << "kavrel-designer: one design file at a time";
    // Without the offscreen option the program needs a display, and program() takes the display
    // variables away.
    QTest::newRow("no display") << QStringList{} << 1 << QString() << no_display;
    QTest::newRow("no display, a file to open") << QStringList{"a.kavrel.json"} << 1 << QString() << no_display;
}

void TestDesignerParts::program()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment, but with any of these left in, the rows
    // without a display would depend on the desktop the tests are run from.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KAVREL_DESIGNER), args);
    QVERIFY(program.waitForFinished(30000));
    // An exit code means nothing after a crash, so the normal exit is checked first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString got_out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString got_err = QString::fromLocal8Bit(program.readAllStandardError());
    // Any text starts with an empty string, so the second half is what demands silence where no
    // output is expected.
    QVERIFY2(got_out.startsWith(out) && out.isEmpty() == got_out.isEmpty(), qPrintable(got_out));
    // With no message expected, standard error must be wholly empty; otherwise one whole line has
    // to match, and other lines around it are allowed.
    if (err.isEmpty())
        QCOMPARE(got_err, QString());
    else
        QVERIFY2(got_err.split(QLatin1Char('\n')).contains(err), qPrintable(got_err));
}

void TestDesignerParts::tableTexts()
{
    const ResultTable t = awkward_table();
    // A tab or line break inside a cell would split it in a spreadsheet.
    QCOMPARE(QString::fromStdString(tab_separated(t)),
             QString("Code\tNote\nA\ttab here, line break\nB\t\n"));
    // The list picks rows by index from zero; the headings are written all the same.
    QCOMPARE(QString::fromStdString(tab_separated(t, {1})), QString("Code\tNote\nB\t\n"));
    // The comma forces the cell into quotes, and the quotes inside it are doubled. The empty cell
    // leaves nothing after its comma, where the JSON below writes null.
    QCOMPARE(QString::fromStdString(csv(t)), QString("switches,note\nA,\"a \"\"quoted\"\", text\"\nB,\n"));
    QCOMPARE(QString::fromStdString(json(t)),
             QString("{\"rows\":[\n{\"switches\":\"A\",\"note\":\"a \\\"quoted\\\", text\"},\n"
                     "{\"switches\":\"B\",\"note\":null}\n]}\n"));
}

void TestDesignerParts::plotLabelsGiveWay_data()
{
    QTest::addColumn<int>("height");     // of the plot, px
    QTest::addColumn<int>("codes");
    QTest::addColumn<bool>("legend");    // drawn
    QTest::addColumn<bool>("every");     // every code labelled
    QTest::newRow("the window's plot, five codes") << 340 << 5 << true << true;
    // Rows whose edges fall between pixels: each label still follows the one above exactly.
    for (const int height : {287, 290, 293, 301})
        QTest::addRow("five codes, %d px", height) << height << 5 << true << true;
    QTest::newRow("all sixteen codes at the window's size") << 340 << 16 << true << true;
    // 130 px over sixteen codes is about 8 px a row, less than the 13 px font, so some labels have
    // to go while the legend stays.
    QTest::newRow("all sixteen codes, a short plot") << 130 << 16 << true << false;
    QTest::newRow("five codes, a plot a line or two high") << 80 << 5 << false << false;
    // The single label is kept even though the plot may be lower than the text;
    // plotLabelsGiveWay() allows for that.
    QTest::newRow("one code, hardly any plot") << 55 << 1 << false << true;
}

// However short the plot, the code labels stay inside the rows, clear of the legend and of one
// another; the legend gives way where the rows could not spare it.
void TestDesignerParts::plotLabelsGiveWay()
{
    QFETCH(int, height);
    QFETCH(int, codes);
    QFETCH(bool, legend);
    QFETCH(bool, every);
    PlotData data;
    for (int k = 0; k < codes; ++k)
        data.codes.push_back(code("C" + std::to_string(k), k, k + 0.5, k + 1, k + 0.5));
    QFont font;
    // A size in pixels keeps the text height independent of the screen's resolution, on which the
    // heights in the table would otherwise depend.
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const double text_height = metrics.height();
    // plot_frame works out the rectangles without painting, so the layout can be checked as
    // numbers.
    const PlotFrame f = plot_frame(QRectF(0, 0, 420, height), data, PlotLook{}, metrics);
    QCOMPARE(!f.legend.isEmpty(), legend);
    QCOMPARE(f.labels.size() == static_cast<std::size_t>(codes), every);
    QVERIFY(!f.labels.empty());
    for (std::size_t k = 0; k < f.labels.size(); ++k) {
        const QRectF &box = f.labels[k].second;
        QVERIFY(box.height() >= text_height);
        // A label taller than the whole plot cannot stay inside it, so it is excused; the 1e-9
        // absorbs rounding.
        QVERIFY2(box.top() >= f.plot.top() - 1e-9 || box.height() > f.plot.height(), qPrintable(QString::number(k)));
        // A legend that gave way is an empty rectangle, which intersects nothing.
        QVERIFY(!box.intersects(f.legend));
        // Labels may touch but not overlap; the slack covers row edges that fall between pixels.
        if (k > 0)
            QVERIFY(box.top() >= f.labels[k - 1].second.bottom() - 1e-3);
    }
}

// Where the plot is narrower than the legend's entries, they take more rows, none cut off;
// the rows below start under the last.
void TestDesignerParts::plotLegendWrapsWhereNarrow()
{
    // Sets the optional parts as well, so that the legend has its full set of entries to wrap.
    PlotCode full = code("none", 11.8, 12, 12.2, 12.0);
    full.overlaps = true;
    full.histogram = {1, 3, 1};
    full.fault_marker = true;
    full.yield_min = 11.9;
    full.yield_max = 12.1;
    PlotData data;
    data.codes = {full, code("A", 8.8, 9, 9.2, 9.0)};
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const PlotFrame wide = plot_frame(QRectF(0, 0, 1400, 400), data, PlotLook{}, metrics);
    const PlotFrame narrow = plot_frame(QRectF(0, 0, 340, 400), data, PlotLook{}, metrics);
    // One row of entries is 20 px high, so the 60 px asked of the narrow plot below means three
    // rows or more.
    QCOMPARE(wide.legend.height(), 20.0);
    QVERIFY(narrow.legend.height() >= 60);  // seven entries on 320 px
    QCOMPARE(narrow.plot.top(), narrow.legend.bottom());
}

void TestDesignerParts::plotFiles()
{
    QTemporaryDir dir;
    QString error;
    // A dark desktop: the files are drawn in the screen's own colours.
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x22, 0x28));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    const PlotLook look{{"bench.kavrel.json", "Series E24: R1 220, R2 2200", "Tolerance 1 %", "2026-01-02"}, false, false, -1};
    const QString svg = dir.filePath("plot.svg");
    QVERIFY(save_plot_svg(two_codes(), look, dark, svg, QSize(640, 300), &error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg") && text.contains("viewBox=\"0 0 640 300\""));
    // The > and < around each word make it the whole content of an element, so a longer text that
    // merely contains it does not pass.
    QVERIFY(text.contains(">none<") && text.contains(">A<") && text.contains(">Vout (V)<"));
    for (const QString &line : look.title)
        QVERIFY2(text.contains(">" + line.toUtf8() + "<"), qPrintable(line));
    QVERIFY(text.contains(">worst case<") && text.contains(">target<"));  // the legend

    const QString png = dir.filePath("plot.png");
    QVERIFY(save_plot_png(two_codes(), look, dark, png, QSize(640, 300), &error));
    const QImage image(png);
    QCOMPARE(image.size(), QSize(640, 300));
    // A pixel in the corner lies outside the drawing and shows the background the palette asked
    // for.
    QCOMPARE(image.pixelColor(1, 1), dark.color(QPalette::Base));

    // An axis from just below zero labels its zero tick 0, not -0.
    PlotData near_zero = two_codes();
    // Ticks are 1 V apart, and rounding -0.4 up to a whole step gives a negative zero in floating
    // point, which prints as -0 unless it is dealt with.
    near_zero.axis_min = -0.4;
    const QString zero_svg = dir.filePath("zero.svg");
    QVERIFY(save_plot_svg(near_zero, look, dark, zero_svg, QSize(640, 300), &error));
    QFile zero_file(zero_svg);
    QVERIFY(zero_file.open(QIODevice::ReadOnly));
    const QByteArray zero_text = zero_file.readAll();
    QVERIFY(zero_text.contains(">0<") && !zero_text.contains(">-0<"));

    // A missing folder is not created: saving returns false and fills in the error.
    QVERIFY(!save_plot_png(two_codes(), look, dark, dir.filePath("no/such/folder/plot.png"), QSize(64, 64), &error));
    QVERIFY(!error.isEmpty());
}

// On a 3-17 V axis the 3.3 V code's band is a few pixels; in percent each band is as wide as
// its spread, and every target sits on zero.
void TestDesignerParts::percentShowsEveryBand()
{
    const PlotData volts = wide_axis();
    const PlotData pct = in_percent(volts);
    QCOMPARE(pct.codes.size(), volts.codes.size());
    const PlotCode &low = pct.codes[1];
    QCOMPARE(*low.target, 0.0);
    // Each figure is its distance from the code's own target: 3.34 V against 3.3 V is about +1.21
    // %, 3.25 V about -1.52 %, and 16.4 V against 16 V is +2.5 %.
    QVERIFY(qFuzzyCompare(low.nominal, (3.34 / 3.3 - 1) * 100));
    QVERIFY(qFuzzyCompare(low.band_min, (3.25 / 3.3 - 1) * 100));
    QVERIFY(qFuzzyCompare(pct.codes[0].band_max, (16.4 / 16 - 1) * 100));
    for (const PlotCode &c : pct.codes)
        QVERIFY(pct.axis_min <= c.band_min && c.band_max <= pct.axis_max);
    // The narrow band takes a tenth of the axis or more, where in volts it took under one part in a hundred.
    const double share = (low.band_max - low.band_min) / (pct.axis_max - pct.axis_min);
    // The low band runs from about -1.52 to +1.82 %, some 3.3 points wide, beside a band of 5
    // points for the 16 V code.
    QVERIFY2(share > 0.1, kavrel::core::shortest(share).c_str());
    // In volts it is 0.11 V of the 13.15 V handed to fit_axis, about 0.8 %.
    QVERIFY((volts.codes[1].band_max - volts.codes[1].band_min) / (volts.axis_max - volts.axis_min) < 0.01);
}

void TestDesignerParts::zoomAndPan_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<double>("span");  // of the axis after them, as a share of the whole
    QTest::addColumn<double>("shift"); // of its middle, as a share of the whole
    QTest::newRow("zoom in") << QList<int>{Qt::Key_Plus} << 0.8 << 0.0;
    // Each step in leaves 0.8 of what was shown: 0.8 * 0.8 = 0.64.
    QTest::newRow("in twice") << QList<int>{Qt::Key_Plus, Qt::Key_Plus} << 0.64 << 0.0;
    QTest::newRow("in then out") << QList<int>{Qt::Key_Plus, Qt::Key_Minus} << 1.0 << 0.0;
    // Zooming out stops at the whole axis.
    QTest::newRow("out past the whole") << QList<int>{Qt::Key_Minus} << 1.0 << 0.0;
    // 0.16 is a fifth of the 0.8 in view. The view then runs from 0.26 to 1.06 of the whole axis,
    // so panning may go a little past its end.
    QTest::newRow("in and right") << QList<int>{Qt::Key_Plus, Qt::Key_Right} << 0.8 << 0.16;
    QTest::newRow("in and left") << QList<int>{Qt::Key_Plus, Qt::Key_Left} << 0.8 << -0.16;
    QTest::newRow("reset by 0") << QList<int>{Qt::Key_Plus, Qt::Key_Right, Qt::Key_0} << 1.0 << 0.0;
    QTest::newRow("reset by Home") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Home} << 1.0 << 0.0;
}

void TestDesignerParts::zoomAndPan()
{
    QFETCH(QList<int>, keys);
    QFETCH(double, span);
    QFETCH(double, shift);
    PlotWidget plot;
    plot.setData(wide_axis());
    // Taken before the first key as a copy, so it stays the measure for what the keys change.
    const PlotData whole = plot.shown();
    const double full = whole.axis_max - whole.axis_min;
    for (const int key : keys)
        QTest::keyClick(&plot, static_cast<Qt::Key>(key));
    const PlotData now = plot.shown();
    QVERIFY(qFuzzyCompare((now.axis_max - now.axis_min) / full, span));
    // Half the difference between the sums of the ends is how far the middle moved; dividing by
    // full makes it a share of the whole axis.
    const double moved = ((now.axis_min + now.axis_max) - (whole.axis_min + whole.axis_max)) / 2 / full;
    QVERIFY2(std::abs(moved - shift) < 1e-9, kavrel::core::shortest(moved).c_str());
    QCOMPARE(plot.zoomedIn(), span < 1);
    QCOMPARE(now.codes.size(), whole.codes.size());  // zooming hides nothing from the readout
}

void TestDesignerParts::readoutSaysEverything()
{
    PlotData d = wide_axis();
    PlotCode &c = d.codes[1];
    c.error_pct = (3.34 / 3.3 - 1) * 100;
    c.yield_pct = 97.5;
    c.overlapping = {"ABC", "ABD"};
    PlotWidget plot;
    plot.setData(d);
    // No code has the focus yet, so there is nothing to read out.
    QVERIFY(plot.readoutText().isEmpty());
    QTest::keyClick(&plot, Qt::Key_Up);    // the first code
    QTest::keyClick(&plot, Qt::Key_Down);  // the next
    QCOMPARE(plot.focusedCode(), 1);
    // Figures are padded to two decimals, 3.3 becoming 3.30, and the error carries its sign:
    // 1.2121 becomes +1.21.
    QCOMPARE(plot.readoutText(), QString("ABCD\nmin 3.25 V\nnominal 3.34 V\nmax 3.36 V\ntarget 3.30 V\n"
                                         "error +1.21 %\nyield 97.50 %\noverlaps ABC, ABD"));
    QTest::keyClick(&plot, Qt::Key_Down);  // past the last stays on it
    QCOMPARE(plot.focusedCode(), 1);
    // The focus survives the switch to percent, where the target is the zero point.
    plot.setPercent(true);
    QVERIFY(plot.readoutText().contains("target +0.00 %"));
}

void TestDesignerParts::stockText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");  // as the design file keeps them
    QTest::addColumn<QString>("error");       // the start of the message, or nothing
    QTest::newRow("separated by commas") << "220, 4k7, 10k" << QStringList{"220", "4700", "10000"} << "";
    QTest::newRow("one a line, a blank line among them") << "220\n4k7\n\n10k\n" << QStringList{"220", "4700", "10000"} << "";
    // A comma followed by a line end counts as one separation, not as an empty value between two.
    // The values stay in the order typed, so 2.2 comes after 1000.
    QTest::newRow("semicolons, spaces and Windows line ends") << " 1k ;2R2,\r\n 470R " << QStringList{"1000", "2.2", "470"} << "";
    // An empty text is an empty list and not an error, so the error column, not the values, tells
    // the two outcomes apart.
    QTest::newRow("nothing") << "" << QStringList{} << "";
    // Positions count from one, and a single bad value refuses the whole text, including the good
    // ones around it.
    QTest::newRow("the third is no value") << "220, 4k7, 4k7k, 10k" << QStringList{} << "Stock value 3, \"4k7k\", is not a value";
    QTest::newRow("the second too large") << "220\n1M" << QStringList{} << "Stock value 2, \"1M\", is not a value from 1 to 100000 ohm";
    QTest::newRow("milli or mega: refused") << "1m" << QStringList{} << "Stock value 1, \"1m\"";
}

void TestDesignerParts::stockText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, error);
    const auto read = read_stock_text(text);
    if (!error.isEmpty()) {
        QVERIFY(std::holds_alternative<QString>(read));
        QVERIFY2(std::get<QString>(read).startsWith(error), qPrintable(std::get<QString>(read)));
        QVERIFY(std::get<QString>(read).contains("4k7"));  // it says how a value is written
        return;
    }
    QVERIFY(std::holds_alternative<std::vector<std::string>>(read));
    QStringList got;
    for (const std::string &v : std::get<std::vector<std::string>>(read))
        got << QString::fromStdString(v);
    QCOMPARE(got, values);
}

// A QWidget cannot be created before the application object exists, and this macro makes one
// before the tests run.
QTEST_MAIN(TestDesignerParts)
#include "tst_designer_parts.moc"
