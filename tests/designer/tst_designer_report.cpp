// The printed report: one page on the paper asked for, its text carrying the file's name and
// every chosen value as written on a parts list; and the same from the command line, without
// a window, for scripts.

#include "designer/report.h"
#include "designfile/design_file.h"

#include <QtTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kavrel::designer;

namespace {

// What a poppler tool prints of a PDF; empty where the tool is missing.
QString poppler(const char *tool, const QString &pdf)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, tool == QByteArrayLiteral("pdftotext") ? QStringList{"-layout", pdf, "-"} : QStringList{pdf});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

kavrel::core::DesignSettings bench_supply()
{
    kavrel::core::DesignSettings s;
    s.vout = 13.75;
    s.steps = {12, 9, 5, 3.3};
    s.r1 = 220;  // the README's, not the default's
    s.tolerance_pct = 1;
    s.monte_carlo = kavrel::core::MonteCarloSettings{};
    s.monte_carlo->boards = 2000;
    s.monte_carlo->band_pct = 2;
    return s;
}

const QStringList bench_codes{"220R", "2k2", "13k", "5k1", "1k3", "820R"};

}  // namespace

class TestDesignerReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void onePageOnThePaperAsked_data();
    void onePageOnThePaperAsked();
    void fromTheCommandLine_data();
    void fromTheCommandLine();
    void conditionsSayTheSearchTaken_data();
    void conditionsSayTheSearchTaken();
    void conditionsNameEverySettingHeld();

private:
    QTemporaryDir dir_;
};

void TestDesignerReport::initTestCase()
{
    QVERIFY(dir_.isValid());
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) is not installed; scripts/setup.sh installs it");
}

void TestDesignerReport::onePageOnThePaperAsked_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QString>("points");  // as pdfinfo gives the page
    QTest::newRow("A4") << QPageSize::A4 << "595 x 842";
    QTest::newRow("Letter") << QPageSize::Letter << "612 x 792";
}

void TestDesignerReport::onePageOnThePaperAsked()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QString, points);
    auto result = analyse(bench_supply(), std::nullopt);
    QVERIFY(std::holds_alternative<Analysis>(result));
    const Analysis &a = std::get<Analysis>(result);
    const QString pdf = dir_.filePath("bench.pdf");
    QString error;
    QVERIFY(write_report_pdf(pdf, "bench.kavrel.json", a, QPageSize(paper), &error));
    const QString info = poppler("pdfinfo", pdf);
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       " + points), qPrintable(info));
    const QString text = poppler("pdftotext", pdf);
    QVERIFY(text.contains("bench.kavrel.json"));
    for (const QString &code : bench_codes)  // twice: on the schematic and in the parts list
        QVERIFY2(text.count(QRegularExpression("\\b" + code + "\\b")) >= 2, qPrintable(code));
    for (const char *part : {"Parts to fit", "Steps", "Conditions", "Vout (V)", "Tolerance 1 %", "Yield band 2 %"})
        QVERIFY2(text.contains(part), part);
    // Every targeted code has its row in the steps table, with its error as the window shows it.
    for (const char *row : {"none", "ABCD", "+1.27"})
        QVERIFY2(text.contains(row), row);
    QVERIFY(!write_report_pdf(dir_.filePath("no/such/folder/r.pdf"), {}, a, QPageSize(paper), &error));
    QVERIFY(!error.isEmpty());
}

void TestDesignerReport::fromTheCommandLine_data()
{
    QTest::addColumn<QString>("design");  // the file's text
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");    // on standard error
    const QString bench = QStringLiteral(
        "{\"kavrel_design\":1,\"design\":{\"vout\":13.75,\"steps\":[12,9,5,3.3],\"mode\":\"cumulative\","
        "\"series\":\"E24\",\"r1\":220,\"min_load_ma\":10,\"search\":false},"
        "\"spread\":{\"tolerance_pct\":0,\"vref\":[1.25,1.25,1.25],\"iadj_ua\":[0,0],\"rating_w\":0.25}}\n");
    QTest::newRow("a design without values: designed for the report") << bench << 0 << "";
    QTest::newRow("not a design") << "hello" << 1 << "report.kavrel.json: not valid JSON";
}

void TestDesignerReport::fromTheCommandLine()
{
    QFETCH(QString, design);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QString file = dir_.filePath("report.kavrel.json");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(design.toUtf8());
    out.close();
    const QString pdf = dir_.filePath("cli.pdf");
    QFile::remove(pdf);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");  // no display at all: the report needs none
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KAVREL_DESIGNER), {"--report", pdf, file});
    QVERIFY(process.waitForFinished(30000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    QVERIFY2(errors.contains(said), qPrintable(errors));
    QCOMPARE(QFileInfo::exists(pdf), status == 0);
    if (status == 0) {
        QVERIFY(poppler("pdfinfo", pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = poppler("pdftotext", pdf);
        for (const QString &code : bench_codes)
            QVERIFY2(text.contains(code), qPrintable(code));
    }
}

QTEST_MAIN(TestDesignerReport)
// A lock, a cap or targets for any codes take the search with Exact search unticked: the
// report says the search the design was made by.
void TestDesignerReport::conditionsSayTheSearchTaken_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("said");
    QTest::newRow("plain steps") << 0 << "one value at a time";
    QTest::newRow("RA locked") << 1 << "exact search";
    QTest::newRow("two values at most") << 2 << "exact search";
    QTest::newRow("targets for codes") << 3 << "exact search";
}

void TestDesignerReport::conditionsSayTheSearchTaken()
{
    QFETCH(int, what);
    QFETCH(QString, said);
    kavrel::core::DesignSettings s;
    s.vout = 12;
    s.steps = {9, 5};
    if (what == 1)
        s.locked[1] = 4700;
    if (what == 2)
        s.max_distinct = 2;
    if (what == 3)
        s.targets = {{1, 9}};
    const QString text = kavrel::designer::conditions(s).join(QLatin1Char('\n'));
    QVERIFY2(text.contains("; " + said), qPrintable(text));
}

// Every setting the design holds is in the conditions, with its label and its value as the
// file keeps it, and each section that is absent is left out: a setting added to the table
// reaches the report without a line of its own there.
void TestDesignerReport::conditionsNameEverySettingHeld()
{
    using namespace kavrel::core;
    DesignSettings s;
    s.vout = 13.75;
    s.steps = {12, 9};
    s.tolerance_pct = 1;
    s.max_divider_ma = 20;
    s.r1_range = std::array<double, 2>{100, 470};
    s.locked[1] = 7500;
    s.max_distinct = 4;
    s.prefer = StockList(std::vector<std::string>{"1000", "4700"});
    s.vout_limit_v = 15;
    const QString plain = conditions(s).join('\n');
    QVERIFY2(!plain.contains("Board:") && !plain.contains("Boards drawn:"), qPrintable(plain));
    s.board = BoardSettings{};
    s.board->vin = std::array<double, 2>{15, 18};
    s.board->theta_ja = 50;
    s.monte_carlo = MonteCarloSettings{};
    s.monte_carlo->band_pct = 2;
    const QString text = conditions(s).join('\n');
    int held = 0;
    for (const Setting &row : settings_table()) {
        const auto value = setting_value_text(row, s);
        if (!value || row.kind == SettingKind::targets)
            continue;  // not held; or targets, which s does not have
        ++held;
        QVERIFY2(text.contains(QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size())) + ' '),
                 qPrintable(QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size()))));
    }
    QVERIFY(held > 30);
    for (const char *figure : {"Locked values RA=7500 ohm", "Values on hand 1000, 4700 ohm", "Vin min : max 15 : 18 V",
                               "Largest divider current 20 mA", "Yield band 2 %", "Standard series E24", "R1 auto"})
        QVERIFY2(text.contains(figure), figure);
}

#include "tst_designer_report.moc"
