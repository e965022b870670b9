// The designer's arithmetic: the standard value tables and the nearest value, the worst case
// against every tolerance corner, the divider's load, and designs with known ideal values.

#include "engine/design.h"
#include "engine/eseries.h"
#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"
#include "engine/worst_case.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>

using namespace kavrel::core;

// Checks the design arithmetic from the bottom up: the tables of standard values, the choice of
// the nearest one, the worst case and load of a finished divider, and at last design(), which
// turns target voltages into resistors or reports why it cannot. Expected numbers come from a
// formula, from hand calculation, or from the calculator's own functions; in the last case the
// doubles must match exactly. The tests keep no state between them, and most are a data slot and a
// test slot run once per row. The metatype declarations let these enums be columns of such tables.
Q_DECLARE_METATYPE(Series)
Q_DECLARE_METATYPE(StepMode)
Q_DECLARE_METATYPE(DesignFault)
Q_DECLARE_METATYPE(Entry)

namespace {

// seriesTables goes through this list, so a series left out of it gets no row there.
constexpr std::array<Series, 6> all_series{Series::E6,  Series::E12, Series::E24,
                                           Series::E48, Series::E96, Series::E192};

// The allowance scales with b, the expected value: b = 10 allows a difference of 1e-14 by default.
// With b = 0 nothing but an exact match passes, and a NaN on either side fails.
bool near(extended a, extended b, extended relative = 1e-15)
{
    return magnitude(a - b) <= relative * magnitude(b);
}

// Builds a request from what the tests vary; min_load and search keep their defaults until a test
// sets them. An empty r1 asks design() to pick R1 from the minimum load.
DesignRequest request(std::optional<double> r1, extended vout, std::vector<extended> steps,
                      StepMode mode = StepMode::cumulative, Series series = Series::E24)
{
    DesignRequest r;
    r.r1 = r1;
    r.vout = vout;
    r.steps = std::move(steps);
    r.mode = mode;
    r.series = series;
    return r;
}

// Takes the largest error by size, whatever its sign, so +0.3 % and -0.5 % give 0.5. The no-switch
// state counts too, as it is the first entry of steps.
double worst_error(const Design &d)
{
    double worst = 0;
    for (const auto &step : d.steps)
        worst = std::max(worst, std::fabs(step.error_pct));
    return worst;
}

}  // namespace

class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void seriesTables_data();
    void seriesTables();
    void seriesNest_data();
    void seriesNest();
    void threeFigureSeriesFollowTheirFormula_data();
    void threeFigureSeriesFollowTheirFormula();
    void nearestStandard_data();
    void nearestStandard();
    void nearestAtTheGeometricMean();
    void worstCaseMatchesEveryCorner_data();
    void worstCaseMatchesEveryCorner();
    void noSpreadGivesTheWindowsVout();
    void load();
    void knownDesigns_data();
    void knownDesigns();
    void designVoltagesAreTheWindows();
    void rOneAuto_data();
    void rOneAuto();
    void unreachable_data();
    void unreachable();
    void searchIsNeverWorse_data();
    void searchIsNeverWorse();
};

void TestDesigner::seriesTables_data()
{
    QTest::addColumn<Series>("series");
    QTest::addColumn<int>("count");
    for (const Series s : all_series) {
        const std::string name(series_name(s));
        // The expected count is read from the name: E24 without its first letter is 24.
        QTest::newRow(name.c_str()) << s << std::stoi(name.substr(1));
    }
}

void TestDesigner::seriesTables()
{
    QFETCH(Series, series);
    QFETCH(int, count);
    const auto figures = decade_figures(series);
    QCOMPARE(static_cast<int>(figures.size()), count);
    // Looks for a neighbouring pair whose left value is not smaller than its right one. Finding
    // none proves the figures strictly ascending, which also rules out duplicates.
    QVERIFY(std::adjacent_find(figures.begin(), figures.end(), std::greater_equal<>()) ==
            figures.end());
    // Series up to E24 have two figures and start at 10, the finer ones have three and start at
    // 100.
    const int first = count <= 24 ? 10 : 100;
    QCOMPARE(figures.front(), first);
    // The end of the decade belongs to the next one; including it would repeat a value where
    // decades meet.
    QVERIFY(figures.back() < 10 * first);

    // Five decades from 1 ohm, and 100 kohm as the last.
    const auto values = standard_values(series);
    // For E6 that is 5 * 6 + 1 = 31 values; the extra one is 100 kohm, which opens a sixth decade
    // that is not continued.
    QCOMPARE(static_cast<int>(values.size()), 5 * count + 1);
    QCOMPARE(values.front().text(), std::string("1"));
    QCOMPARE(values.back().text(), std::string("100000"));
    for (std::size_t k = 1; k < values.size(); ++k)
        QVERIFY2(values[k - 1].ohm() < values[k].ohm(), values[k].text().c_str());
    // Each value is the double its text reads as, in the window and in kavrel-calc.
    for (const StandardValue &v : values)
        QVERIFY2(v.ohm() == read_resistance(v.text()), v.text().c_str());
    QCOMPARE(series_from_name(series_name(series)), std::optional<Series>(series));
}

// E24 and E48 are not paired: their figures start at 10 and 100, so they could not match entry by
// entry.
void TestDesigner::seriesNest_data()
{
    QTest::addColumn<Series>("coarse");
    QTest::addColumn<Series>("fine");
    QTest::newRow("E6 in E12") << Series::E6 << Series::E12;
    QTest::newRow("E12 in E24") << Series::E12 << Series::E24;
    QTest::newRow("E48 in E96") << Series::E48 << Series::E96;
    QTest::newRow("E96 in E192") << Series::E96 << Series::E192;
}

void TestDesigner::seriesNest()
{
    // The coarser series is every second value of the finer one.
    QFETCH(Series, coarse);
    QFETCH(Series, fine);
    const auto c = decade_figures(coarse);
    const auto f = decade_figures(fine);
    // Must come before the loop, which indexes f up to 2 * (c.size() - 1); a mismatch returns
    // here.
    QCOMPARE(f.size(), 2 * c.size());
    for (std::size_t k = 0; k < c.size(); ++k)
        QCOMPARE(c[k], f[2 * k]);
}

void TestDesigner::threeFigureSeriesFollowTheirFormula_data()
{
    QTest::addColumn<Series>("series");
    QTest::newRow("E48") << Series::E48;
    QTest::newRow("E96") << Series::E96;
    QTest::newRow("E192") << Series::E192;
}

void TestDesigner::threeFigureSeriesFollowTheirFormula()
{
    // 100 * 10^(k/n) rounded to three figures, but for E192's 920 where the formula gives 919.
    QFETCH(Series, series);
    const auto figures = decade_figures(series);
    // A double, so that k / n below is not an integer division.
    const auto n = static_cast<double>(figures.size());
    for (std::size_t k = 0; k < figures.size(); ++k) {
        // For E48 and k = 1 this is 100 * 10^(1/48) = 104.9, rounded to 105.
        int expected = static_cast<int>(std::lround(100 * std::pow(10.0, static_cast<double>(k) / n)));
        if (series == Series::E192 && expected == 919)
            expected = 920;
        QCOMPARE(figures[k], expected);
    }
}

void TestDesigner::nearestStandard_data()
{
    QTest::addColumn<double>("ohm");
    QTest::addColumn<Series>("series");
    QTest::addColumn<QString>("expected");  // empty: none
    QTest::newRow("a standard value itself") << 2200.0 << Series::E24 << "2200";
    // The boundary is sqrt(1800 * 2000) = 1897.4, so nearest means nearest by ratio. 1898 in the
    // next row goes up to 2000 although it lies below the arithmetic middle, 1900.
    QTest::newRow("below the geometric mean of 1800 and 2000") << 1897.0 << Series::E24 << "1800";
    QTest::newRow("above the geometric mean, below the middle") << 1898.0 << Series::E24 << "2000";
    QTest::newRow("a fraction of an ohm") << 4.6 << Series::E12 << "4.7";
    QTest::newRow("three figures") << 10020.0 << Series::E96 << "10000";
    QTest::newRow("E192's exception") << 9195.0 << Series::E192 << "9200";
    QTest::newRow("up to 100 kohm") << 99000.0 << Series::E6 << "100000";
    QTest::newRow("lowest end") << 1.0 << Series::E6 << "1";
    // The ends are hard limits: 0.99 gives no value, though 1 is close by.
    QTest::newRow("below 1 ohm") << 0.99 << Series::E24 << "";
    QTest::newRow("above 100 kohm") << 100000.5 << Series::E24 << "";
    QTest::newRow("not a number") << std::nan("") << Series::E24 << "";
}

void TestDesigner::nearestStandard()
{
    QFETCH(double, ohm);
    QFETCH(Series, series);
    QFETCH(QString, expected);
    const auto chosen = nearest_standard(ohm, series);
    // No value becomes a null QString, which compares equal to the empty text in the table.
    QCOMPARE(chosen ? QString::fromStdString(chosen->text()) : QString(), expected);
}

void TestDesigner::nearestAtTheGeometricMean()
{
    // The boundary between 1800 and 2000 is sqrt(3600000), irrational: the double just
    // below it goes down, the one just above goes up, decided without rounding.
    const long double boundary = std::sqrt(3600000.0L);
    // The conversion may round to either side of the boundary. If it landed above, one step down
    // gives the largest double below it, and the next double up is then the smallest one above.
    double below = static_cast<double>(boundary);
    if (below > boundary)
        below = std::nextafter(below, 0.0);
    const double above = std::nextafter(below, 1e9);
    // This needs a long double with more digits than a double; otherwise below would equal the
    // boundary and the test would stop here.
    QVERIFY(below < boundary && above > boundary);
    QCOMPARE(nearest_standard(below, Series::E24)->text(), std::string("1800"));
    QCOMPARE(nearest_standard(above, Series::E24)->text(), std::string("2000"));
}

void TestDesigner::worstCaseMatchesEveryCorner_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<double>("extra");
    // A bit mask with A in the lowest bit: 0b0101 closes A and C, 0b1011 closes A, B and D.
    QTest::addColumn<int>("switches");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("iadj_typ");
    QTest::addColumn<double>("iadj_max");
    QTest::newRow("window defaults, all on, 1 %") << 220.0 << 2200.0 << 10000.0 << 0b1111 << 0.01 << 50e-6 << 100e-6;
    QTest::newRow("no switch, 5 %") << 240.0 << 4700.0 << 10000.0 << 0b0000 << 0.05 << 0.0 << 0.0;
    QTest::newRow("A and C, 10 %, large Iadj") << 100.0 << 33000.0 << 1500.0 << 0b0101 << 0.10 << 50e-6 << 100e-6;
    QTest::newRow("tiny resistors, 20 %") << 1.0 << 1.0 << 1.0 << 0b1011 << 0.20 << 1e-3 << 2e-3;
}

void TestDesigner::worstCaseMatchesEveryCorner()
{
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(double, extra);
    QFETCH(int, switches);
    QFETCH(double, tolerance);
    QFETCH(double, iadj_typ);
    QFETCH(double, iadj_max);
    // The four extra resistors differ, so that mixing up two of them would change the result:
    // 10000 gives 10000, 13000, 7000 and 21000.
    const Divider divider{r1, r2, {extra, extra * 1.3, extra * 0.7, extra * 2.1},
                          {bool(switches & 1), bool(switches & 2), bool(switches & 4), bool(switches & 8)}};
    Spread spread;
    spread.tolerance = tolerance;
    spread.vref_min = 1.2;
    spread.vref_typ = 1.25;
    spread.vref_max = 1.3;
    spread.iadj_typ = iadj_typ;
    spread.iadj_max = iadj_max;
    const VoutRange range = worst_case(divider, spread);

    // Every resistor at either end, Vref at either end, Iadj typical or maximum.
    double lowest = INFINITY;
    double highest = -INFINITY;
    // Six resistors with two ends each make 2^6 = 64 corners, one bit per resistor. With two
    // values each of Vref and Iadj, 256 operating points are tried.
    for (unsigned corner = 0; corner < 64; ++corner) {
        const Divider d = at_corner(divider, spread.tolerance, corner);
        for (const extended vref : {spread.vref_min, spread.vref_max}) {
            for (const extended iadj : {spread.iadj_typ, spread.iadj_max}) {
                const double v = operating_point(d, vref, iadj).vout;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
    }
    // Exactly, not QCOMPARE's fuzzy equality: the corners are the same arithmetic.
    QVERIFY(range.min == lowest);
    QVERIFY(range.max == highest);
    // Strict, because every row has a tolerance above zero.
    QVERIFY(range.min < range.typ && range.typ < range.max);
    QVERIFY(range.typ == operating_point(divider, reference_voltage, spread.iadj_typ).vout);
}

// With a default Spread the three voltages must collapse into the one the window computes.
void TestDesigner::noSpreadGivesTheWindowsVout()
{
    // R1 50, R2 3 is where extended precision shows: 1.32, not 1.33.
    const Divider divider{50, 3, {10000, 10000, 10000, 10000}, {}};
    const VoutRange range = worst_case(divider, Spread{});
    const double window = results(divider).vout;
    // 1.25 * (1 + 3 / 50) is 1.325, a tie at two decimals, so the last bits of the arithmetic
    // decide between 1.32 and 1.33.
    QCOMPARE(two_decimals(window), std::string("1.32"));
    QVERIFY(range.min == window && range.typ == window && range.max == window);
}

void TestDesigner::load()
{
    // R1 125 draws 10 mA; with R2 1000 the leg carries 10 V, with RA 1000 beside it 5 V.
    Divider divider{125, 1000, {1000, 1000, 1000, 1000}, {}};
    // The qualified name is needed: inside this class plain load means the test slot, which hides
    // the free function.
    Load l = kavrel::core::load(divider, Spread{});
    QVERIFY(near(l.divider_ma, 10));
    // 1.25 V across 125 ohm is 0.0125 W; the leg takes 10 V at 10 mA, 0.1 W, all of it in R2 while
    // no switch is closed.
    QVERIFY(near(l.p_r1, 0.0125));
    QVERIFY(near(l.p_leg, 0.1));
    QVERIFY(near(l.p_r2, 0.1));
    // An open switch leaves the entry empty instead of giving zero watts.
    QVERIFY(!l.p_extras[0]);

    divider.switches = {true, false, false, false};
    l = kavrel::core::load(divider, Spread{});
    // 5 V at 10 mA is 0.05 W for the leg, shared equally by two resistors of 1000 ohm.
    QVERIFY(near(l.p_leg, 0.05));
    QVERIFY(near(l.p_r2, 0.025));
    QVERIFY(l.p_extras[0] && near(*l.p_extras[0], 0.025));
    QVERIFY(!l.p_extras[1]);

    // 100 uA of adjust-pin current on top: 10.1 mA through the leg of 500 ohm.
    Spread spread;
    // Divided in extended precision; the literal 100e-6 would first be rounded to a double.
    spread.iadj_typ = extended(100) / 1000000;
    l = kavrel::core::load(divider, spread);
    // Unchanged, because divider_ma is the current through R1, and the adjust-pin current joins
    // below it.
    QVERIFY(near(l.divider_ma, 10));
    // About 0.051 W. The expected value is worked out in plain doubles, hence the looser limit.
    QVERIFY(near(l.p_leg, 500 * 0.0101 * 0.0101, 1e-12));
}

void TestDesigner::knownDesigns_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("vout");
    QTest::addColumn<QList<double>>("steps");
    QTest::addColumn<StepMode>("mode");
    QTest::addColumn<QList<double>>("ideal");   // R2, RA, ...
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("shown");     // Vout per step as the window shows it
    QTest::newRow("window defaults: 13.75 V on 220 is 2200")
        << 220.0 << 13.75 << QList<double>{} << StepMode::cumulative << QList<double>{2200}
        << QStringList{"2200"} << QStringList{"13.75"};
    // At 10 mA the leg must be 1000, 500 and 250 ohm. RA = 1000 gives the 500, and RB = 500 beside
    // that gives the 250. E24 has 510 instead, so the last leg is 252.48 ohm and Vout 3.77.
    QTest::newRow("R1 125, cumulative halves")
        << 125.0 << 11.25 << QList<double>{6.25, 3.75} << StepMode::cumulative
        << QList<double>{1000, 1000, 500} << QStringList{"1000", "1000", "510"}
        << QStringList{"11.25", "6.25", "3.77"};
    // Here RB stands beside R2 alone: 250 ohm needs 1000 / 3, and the 330 chosen gives 3.73 V.
    QTest::newRow("R1 125, single steps")
        << 125.0 << 11.25 << QList<double>{6.25, 3.75} << StepMode::single
        << QList<double>{1000, 1000, 1000.0 / 3} << QStringList{"1000", "1000", "330"}
        << QStringList{"11.25", "6.25", "3.73"};
    // 11.50 V needs a leg of 220 * (11.5 / 1.25 - 1) = 1804 ohm, and 2200 * 1804 / (2200 - 1804)
    // is about 10022, rounded to 10000.
    QTest::newRow("window's four steps from 220 and 2200")
        << 220.0 << 13.75 << QList<double>{11.50, 9.93, 8.78, 7.90} << StepMode::cumulative
        << QList<double>{2200, 2200.0 * 1804 / 396, 0, 0, 0} << QStringList{"2200", "10000"}
        << QStringList{"13.75", "11.50"};
}

void TestDesigner::knownDesigns()
{
    QFETCH(double, r1);
    QFETCH(double, vout);
    QFETCH(QList<double>, steps);
    QFETCH(StepMode, mode);
    QFETCH(QList<double>, ideal);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, shown);
    const auto outcome = design(request(r1, vout, {steps.begin(), steps.end()}, mode));
    QVERIFY(std::holds_alternative<Design>(outcome));
    const Design &d = std::get<Design>(outcome);
    // R1, R2 and one resistor per step. The lists in the table start at R2, which is why the index
    // below is k + 1.
    QCOMPARE(d.values.size(), std::size_t(2 + steps.size()));
    QCOMPARE(d.values[0].text, std::string(d.texts[0]));
    QCOMPARE(d.steps.size(), std::size_t(1 + steps.size()));
    for (int k = 0; k < ideal.size(); ++k) {
        if (ideal[k] != 0)  // 0: not worked out by hand
            QVERIFY2(near(d.values[std::size_t(k) + 1].ideal, ideal[k], 1e-12),
                     std::to_string(double(d.values[std::size_t(k) + 1].ideal)).c_str());
    }
    // This list and shown may be shorter than the design; just the entries given are compared.
    for (int k = 0; k < chosen.size(); ++k)
        QCOMPARE(QString::fromStdString(d.values[std::size_t(k) + 1].text), chosen[k]);
    for (int k = 0; k < shown.size(); ++k) {
        const auto &step = d.steps[std::size_t(k)];
        QCOMPARE(QString::fromStdString(two_decimals(step.vout)), shown[k]);
        // The error is taken from the unrounded voltage, not from the two decimals shown.
        QVERIFY(near(step.error_pct, (step.vout - step.target) / step.target * 100, 1e-12));
    }
}

void TestDesigner::designVoltagesAreTheWindows()
{
    // Each step's voltage is the window's on the six texts, with that step's switches.
    const auto outcome = design(request(220, 13.75, {12, 9, 5, 3.3}));
    const Design &d = std::get<Design>(outcome);
    Inputs inputs;
    for (std::size_t k = 0; k < 6; ++k)
        inputs.texts[k] = d.texts[k];
    for (std::size_t k = 0; k < d.steps.size(); ++k) {
        inputs.switches = d.steps[k].switches;
        // In cumulative mode state k has k switches closed, from none in state 0 to all four in
        // state 4.
        QCOMPARE(int(std::count(inputs.switches.begin(), inputs.switches.end(), true)), int(k));
        QVERIFY(std::get<Results>(evaluate(inputs)).vout == d.steps[k].vout);
    }
}

void TestDesigner::rOneAuto_data()
{
    QTest::addColumn<double>("min_load_ma");
    QTest::addColumn<Series>("series");
    QTest::addColumn<QString>("r1");
    QTest::newRow("10 mA, E24: at most 125 ohm") << 10.0 << Series::E24 << "120";
    QTest::newRow("10 mA, E96") << 10.0 << Series::E96 << "124";
    // R1 is rounded down, not to the nearest: 270 is nearer to 250 by ratio but would draw just
    // 4.63 mA.
    QTest::newRow("5 mA, E12: 250 ohm at most") << 5.0 << Series::E12 << "220";
    QTest::newRow("exactly what 100 ohm draws") << 12.5 << Series::E6 << "100";
    QTest::newRow("a hair more than 100 ohm draws") << 12.500001 << Series::E6 << "68";
    // 1 uA would allow 1.25 Mohm, so the top of the table is the limit.
    QTest::newRow("1 uA: the largest value") << 0.001 << Series::E6 << "100000";
}

void TestDesigner::rOneAuto()
{
    QFETCH(double, min_load_ma);
    QFETCH(Series, series);
    QFETCH(QString, r1);
    // 2.5 V is twice Vref, so the ideal R2 equals the R1 chosen, a standard value itself, and R2
    // cannot make the design fail.
    auto r = request(std::nullopt, 2.5, {}, StepMode::cumulative, series);  // R2 = R1
    r.min_load = static_cast<extended>(min_load_ma) / 1000;
    const auto outcome = design(r);
    QVERIFY(std::holds_alternative<Design>(outcome));
    const Design &d = std::get<Design>(outcome);
    QCOMPARE(QString::fromStdString(d.texts[0]), r1);
    // Confirms the minimum load from the chosen value; the slack of one part in 1e15 covers
    // rounding in the division.
    QVERIFY(reference_voltage / d.values[0].chosen * 1000 >= min_load_ma * (1 - 1e-15));
}

void TestDesigner::unreachable_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("min_load_ma");  // for r1 0: auto
    QTest::addColumn<double>("vout");
    QTest::addColumn<QList<double>>("steps");
    QTest::addColumn<StepMode>("mode");
    QTest::addColumn<DesignFault>("fault");
    // The index of the step at fault, or -1 for the no-switch target. Range faults are judged by
    // entry instead, so target is not compared for them.
    QTest::addColumn<int>("target");
    QTest::addColumn<Entry>("entry");
    const auto cum = StepMode::cumulative;
    QTest::newRow("no-switch target at Vref") << 220.0 << 10.0 << 1.25 << QList<double>{} << cum
        << DesignFault::at_or_below_vref << -1 << Entry::R2;
    QTest::newRow("step below Vref") << 220.0 << 10.0 << 12.0 << QList<double>{5, 1.2} << cum
        << DesignFault::at_or_below_vref << 1 << Entry::RB;
    QTest::newRow("step equal to the no-switch target") << 220.0 << 10.0 << 12.0 << QList<double>{12} << cum
        << DesignFault::not_below_previous << 0 << Entry::RA;
    QTest::newRow("cumulative step above the one before") << 220.0 << 10.0 << 12.0 << QList<double>{5, 9} << cum
        << DesignFault::not_below_previous << 1 << Entry::RB;
    // In single mode a step is held against the no-switch target: 9 is below 12, while 13 is not.
    QTest::newRow("single step above the no-switch target") << 220.0 << 10.0 << 12.0 << QList<double>{9, 13}
        << StepMode::single << DesignFault::not_below_previous << 1 << Entry::RB;
    // 220 * (600 / 1.25 - 1) is 105380 ohm, above the highest standard value.
    QTest::newRow("R2 above 100 kohm") << 220.0 << 10.0 << 600.0 << QList<double>{} << cum
        << DesignFault::out_of_range << -1 << Entry::R2;
    // 1.254 V leaves 4 mV across the leg, about 0.7 ohm, and RA would have to be about that small.
    QTest::newRow("RA below 1 ohm") << 220.0 << 10.0 << 12.0 << QList<double>{1.254} << cum
        << DesignFault::out_of_range << -1 << Entry::RA;
    // The ideal R2 of 1892 is rounded to 1800, which gives about 11.48 V. A resistor in parallel
    // can only lower that, so 11.9 V is out of reach although it is below the 12 V asked for.
    QTest::newRow("step above what the rounded R2 gives") << 220.0 << 10.0 << 12.0 << QList<double>{11.9} << cum
        << DesignFault::out_of_range << -1 << Entry::RA;
    QTest::newRow("R1 below 1 ohm") << 0.5 << 10.0 << 12.0 << QList<double>{} << cum
        << DesignFault::r1_out_of_range << -1 << Entry::R1;
    // 1.25 V at 5 A would take 0.25 ohm, below the lowest standard value.
    QTest::newRow("auto R1 for 5 A") << 0.0 << 5000.0 << 12.0 << QList<double>{} << cum
        << DesignFault::no_r1_for_load << -1 << Entry::R1;
}

void TestDesigner::unreachable()
{
    QFETCH(double, r1);
    QFETCH(double, min_load_ma);
    QFETCH(double, vout);
    QFETCH(QList<double>, steps);
    QFETCH(StepMode, mode);
    QFETCH(DesignFault, fault);
    QFETCH(int, target);
    QFETCH(Entry, entry);
    // Zero in the table stands for no R1 given.
    auto r = request(r1 == 0 ? std::nullopt : std::optional<double>(r1), vout,
                     {steps.begin(), steps.end()}, mode);
    r.min_load = static_cast<extended>(min_load_ma) / 1000;
    const auto outcome = design(r);
    QVERIFY(std::holds_alternative<Unreachable>(outcome));
    const auto &u = std::get<Unreachable>(outcome);
    QCOMPARE(u.fault, fault);
    if (fault == DesignFault::out_of_range || fault == DesignFault::r1_out_of_range ||
        fault == DesignFault::no_r1_for_load)
        QCOMPARE(u.entry, entry);
    else
        QCOMPARE(u.target, target);
}

void TestDesigner::searchIsNeverWorse_data()
{
    QTest::addColumn<double>("vout");
    QTest::addColumn<QList<double>>("steps");
    QTest::addColumn<StepMode>("mode");
    QTest::addColumn<Series>("series");
    QTest::newRow("four cumulative steps, E24") << 13.75 << QList<double>{12, 9, 5, 3.3} << StepMode::cumulative << Series::E24;
    QTest::newRow("four cumulative steps, E6") << 15.0 << QList<double>{12, 9, 5, 3.3} << StepMode::cumulative << Series::E6;
    QTest::newRow("single steps, E12") << 24.0 << QList<double>{15, 12, 5} << StepMode::single << Series::E12;
}

void TestDesigner::searchIsNeverWorse()
{
    QFETCH(double, vout);
    QFETCH(QList<double>, steps);
    QFETCH(StepMode, mode);
    QFETCH(Series, series);
    auto r = request(220, vout, {steps.begin(), steps.end()}, mode, series);
    const auto rounded = design(r);
    // The same request with the search switched on, so the two designs differ in how the values
    // were picked and in nothing else asked for.
    r.search = true;
    const auto searched = design(r);
    QVERIFY(std::holds_alternative<Design>(rounded) && std::holds_alternative<Design>(searched));
    // Compares the largest errors; a single step may get worse as long as the worst one does not.
    QVERIFY(worst_error(std::get<Design>(searched)) <= worst_error(std::get<Design>(rounded)));
    for (const auto &v : std::get<Design>(searched).values) {
        // R1 is given by the caller and need not belong to the series, so it is left out. For the
        // others, a value outside the series would come back from nearest_standard with a
        // different text.
        if (v.entry != Entry::R1)
            QVERIFY(nearest_standard(v.chosen, series)->text() == v.text);  // a standard value
    }
}

QTEST_GUILESS_MAIN(TestDesigner)
#include "tst_designer.moc"
