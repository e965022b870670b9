// The Safety view on the real window: the load's limit typed into its field, the faults and
// transitions as kavrel-calc steps writes them for the same design, what exceeds the limit in
// the warning colour, and each code's fault maximum on the plot.

#include "fixture.h"

#include "designer/inputpanel.h"
#include "designer/plotdata.h"
#include "designer/resultmodel.h"
#include "designer/safetyview.h"

#include <QCheckBox>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>

using namespace kavrel::designer;

namespace {

QByteArray calc(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(KAVREL_CALC), args);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// A figure as scripts read it, never through the locale.
double number(const std::string &text)
{
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// A section of kavrel-calc's CSV: the lines from its header to the next empty line.
QByteArray csv_section(const QByteArray &all, const QByteArray &header)
{
    const qsizetype at = all.indexOf("\n" + header + "\n");
    if (at < 0)
        return {};
    const qsizetype end = all.indexOf("\n\n", at + 1);
    return all.mid(at + 1, end < 0 ? -1 : end - at);
}

}  // namespace

class TestDesignerSafety : public QObject {
    Q_OBJECT

private slots:
    void limitTypedMatchesKavrelCalc_data();
    void limitTypedMatchesKavrelCalc();
};

void TestDesignerSafety::limitTypedMatchesKavrelCalc_data()
{
    QTest::addColumn<QString>("limit");  // empty: none typed
    QTest::addColumn<QString>("vin");    // empty: no supply
    QTest::addColumn<QString>("targets");  // empty: the cumulative steps 12, 9, 5 and 3.3 V
    QTest::addColumn<bool>("all_codes");   // "Show all 16 codes" ticked
    QTest::newRow("12 V load on 15..17 V") << "12" << "15:17" << QString() << false;
    QTest::newRow("9.5 V load, no supply given") << "9.5" << "" << QString() << false;
    QTest::newRow("no limit") << "" << "15:17" << QString() << false;
    QTest::newRow("all codes shown: every pair of them")
        << "12" << "15:17" << QString() << true;
    QTest::newRow("all codes shown, targets for any codes: the pairs of targeted codes")
        << "12" << "15:17" << "C=5,A=9,AC=3.3" << true;
}

void TestDesignerSafety::limitTypedMatchesKavrelCalc()
{
    QFETCH(QString, limit);
    QFETCH(QString, vin);
    QFETCH(QString, targets);
    QFETCH(bool, all_codes);
    QTemporaryDir dir;
    QStringList design{"design", "--vout", "13.75", "--format", "json"};
    design << (targets.isEmpty() ? QStringList{"--steps", "12,9,5,3.3"} : QStringList{"--targets", targets});
    if (!vin.isEmpty())
        design << "--vin" << vin;
    const QString path = dir.filePath("bench.kavrel.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(calc(design));
    file.close();

    Fixture f;
    QVERIFY(f.open(path));
    QLineEdit *field = f.window.inputs()->settingField("vout_limit_v");
    QVERIFY(field);
    f.type(field, limit);
    QVERIFY(f.design());
    f.window.allCodesBox()->setChecked(all_codes);

    // kavrel-calc with the same limit, for the codes the steps table shows: the window's
    // tables are its sections, value for value.
    QStringList steps{"steps", "--from", path, "--faults", "--transitions", "--format", "csv"};
    if (!all_codes)
        steps << "--cumulative";
    if (!limit.isEmpty())
        steps << "--vout-limit" << limit;
    const QByteArray expected = calc(steps);
    SafetyView *safety = f.window.safetyView();
    const ResultTable &faults = safety->faultsModel()->table();
    const ResultTable &transitions = safety->transitionsModel()->table();
    QCOMPARE(QByteArray::fromStdString(csv(faults)),
             csv_section(expected, "switches,fault,min_v,max_v,output,warnings"));
    QCOMPARE(QByteArray::fromStdString(csv(transitions)),
             csv_section(expected, "from,to,peak_v,dip_v,make_within,warnings"));
    QVERIFY(!faults.rows.empty());

    // In red exactly what can exceed the limit: a fault's highest, a transition's peak.
    bool any_red = false;
    for (const ResultTable *table : {&faults, &transitions}) {
        const auto key = std::find(table->keys.begin(), table->keys.end(), table == &faults ? "max_v" : "peak_v");
        const auto column = static_cast<std::size_t>(key - table->keys.begin());
        for (const auto &row : table->rows) {
            const Cell &cell = row[column];
            const bool over = !limit.isEmpty() && (cell.value.empty() || number(cell.value) > number(limit.toStdString()));
            QCOMPARE(cell.warning, over);
            any_red = any_red || over;
        }
    }
    QCOMPARE(any_red, !limit.isEmpty());

    // On the plot each code's marker: R1 shorted takes every code to the supply's highest.
    const PlotData plotted = plot_data(f.window.analysis()->rows, std::nullopt, f.window.analysis()->vout_limit_v);
    for (const PlotCode &code : plotted.codes) {
        QVERIFY(code.fault_marker);
        if (vin.isEmpty())
            QVERIFY(!code.fault_max);
        else
            QCOMPARE(code.fault_max, std::optional<double>(17 - 2.5));
        QCOMPARE(code.fault_over_limit, !limit.isEmpty());
    }
}

QTEST_MAIN(TestDesignerSafety)
#include "tst_designer_safety.moc"
