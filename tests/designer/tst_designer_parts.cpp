// The designer's parts apart from the window: its command line, the table texts that Copy and
// the exports write, and the plot files.

#include "designer/options.h"
#include "designer/plotwidget.h"
#include "designer/resulttable.h"

#include <QtTest>

#include <QImage>
#include <QTemporaryDir>

using namespace kavrel::designer;

Q_DECLARE_METATYPE(Options::Action)

namespace {

ResultTable awkward_table()
{
    return {{"Code", "Note"},
            {"switches", "note"},
            {{{"A", "A", false, false}, {"tab\there, line\nbreak", "a \"quoted\", text", false, true}},
             {{"B", "B", false, false}, {"", "", true, false}}}};
}

PlotData two_codes()
{
    PlotData d;
    d.codes = {{"none", 12, 11.8, 12.2, 12.0, false, {}}, {"A", 9, 8.8, 9.2, 9.0, false, {}}};
    d.axis_min = 8;
    d.axis_max = 13;
    d.tick_step = 1;
    return d;
}

}  // namespace

class TestDesignerParts : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void tableTexts();
    void plotFiles();
};

void TestDesignerParts::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Options::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList{} << Options::Action::run << QString();
    QTest::newRow("a file") << QStringList{"a.kavrel.json"} << Options::Action::run << "a.kavrel.json";
    QTest::newRow("help wins") << QStringList{"a.kavrel.json", "--help"} << Options::Action::help << QString();
    QTest::newRow("short version") << QStringList{"-v"} << Options::Action::version << QString();
    QTest::newRow("a file named like an option") << QStringList{"--", "-x.kavrel.json"} << Options::Action::run
                                                 << "-x.kavrel.json";
    QTest::newRow("unknown option") << QStringList{"--r1"} << Options::Action::usage_error << QString();
    QTest::newRow("two files") << QStringList{"a", "b"} << Options::Action::usage_error << QString();
}

void TestDesignerParts::options()
{
    QFETCH(QStringList, args);
    QFETCH(Options::Action, action);
    QFETCH(QString, file);
    const Options o = parse_options(args);
    QCOMPARE(o.action, action);
    QCOMPARE(o.file, file);
    QCOMPARE(o.message.isEmpty(), action != Options::Action::usage_error);
}

void TestDesignerParts::tableTexts()
{
    const ResultTable t = awkward_table();
    // A tab or line break inside a cell would split it in a spreadsheet.
    QCOMPARE(QString::fromStdString(tab_separated(t)),
             QString("Code\tNote\nA\ttab here, line break\nB\t\n"));
    QCOMPARE(QString::fromStdString(tab_separated(t, {1})), QString("Code\tNote\nB\t\n"));
    QCOMPARE(QString::fromStdString(csv(t)), QString("switches,note\nA,\"a \"\"quoted\"\", text\"\nB,\n"));
    QCOMPARE(QString::fromStdString(json(t)),
             QString("{\"rows\":[\n{\"switches\":\"A\",\"note\":\"a \\\"quoted\\\", text\"},\n"
                     "{\"switches\":\"B\",\"note\":null}\n]}\n"));
}

void TestDesignerParts::plotFiles()
{
    QTemporaryDir dir;
    QString error;
    const QString svg = dir.filePath("plot.svg");
    QVERIFY(save_plot_svg(two_codes(), svg, QSize(640, 200), &error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg") && text.contains("viewBox=\"0 0 640 200\""));
    QVERIFY(text.contains(">none<") && text.contains(">A<") && text.contains(">Vout (V)<"));

    const QString png = dir.filePath("plot.png");
    QVERIFY(save_plot_png(two_codes(), png, QSize(640, 200), &error));
    const QImage image(png);
    QCOMPARE(image.size(), QSize(640, 200));
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));  // paper, whatever the desktop's colours

    QVERIFY(!save_plot_png(two_codes(), dir.filePath("no/such/folder/plot.png"), QSize(64, 64), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestDesignerParts)
#include "tst_designer_parts.moc"
