// The real board around the divider: the worst case with switch on-resistance and
// temperature drift against every corner, the switches' own figures and the regulator's
// heat and headroom against rows worked by hand, and overlapping steps.

#include "engine/board.h"
#include "calculation/evaluate.h"
#include "engine/overlaps.h"
#include "engine/random.h"
#include "engine/steps.h"
#include "engine/thermal.h"

#include "tests/core/spread_fixture.h"

#include <QtTest>

#include <cmath>
#include <set>

using namespace kavrel::core;
using kavrel::testing::near;
using kavrel::testing::regulator_spread;

class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void worstCaseMatchesEveryCorner_data();
    void worstCaseMatchesEveryCorner();
    void nothingExtraIsTheOldWorstCase();

    void switchFiguresByHand();
    void heatAndHeadroomByHand_data();
    void heatAndHeadroomByHand();
    void stepsTakeTheHeatAtTheLowestOutput();
    void closeStepsOverlap();
    void everyWarningHasItsColumn_data();
    void everyWarningHasItsColumn();
    void columnsHaveHeadings();
};

void TestBoard::worstCaseMatchesEveryCorner_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("ppm");
    QTest::addColumn<double>("temp_min");
    QTest::addColumn<double>("temp_max");
    QTest::addColumn<double>("ron");
    QTest::newRow("all on, 1 %, 100 ppm, -40..85 C, 5 ohm") << 0b1111 << 0.01 << 100.0 << -40.0 << 85.0 << 5.0;
    QTest::newRow("none, 5 %, 250 ppm, 0..70 C") << 0b0000 << 0.05 << 250.0 << 0.0 << 70.0 << 0.0;
    QTest::newRow("A and C, 0 %, 50 ppm, 30..125 C (all above 25)") << 0b0101 << 0.0 << 50.0 << 30.0 << 125.0 << 1.5;
    QTest::newRow("B, 2 %, no drift, 100 ohm switch") << 0b0010 << 0.02 << 0.0 << 25.0 << 25.0 << 100.0;
    QTest::newRow("all but A, 10 %, 1000 ppm, -55..0 C (all below 25)") << 0b1110 << 0.10 << 1000.0 << -55.0 << 0.0 << 0.5;
}

void TestBoard::worstCaseMatchesEveryCorner()
{
    QFETCH(int, code);
    QFETCH(double, tolerance);
    QFETCH(double, ppm);
    QFETCH(double, temp_min);
    QFETCH(double, temp_max);
    QFETCH(double, ron);
    const Divider divider{220, 2200, {13000, 5100, 1300, 820}, switches_of(static_cast<unsigned>(code))};
    const Spread spread = regulator_spread(tolerance);
    const Parasitics parasitics{ron, ppm * (extended(1) / 1000000), temp_min, temp_max};
    const VoutRange range = worst_case(divider, spread, parasitics);

    // Every resistor at either end of its tolerance and with either sign of its own
    // coefficient, the temperature at either end, Vref at either end, Iadj TYP or MAX.
    const std::array<double, 6> nominal{divider.r1, divider.r2, divider.extras[0],
                                        divider.extras[1], divider.extras[2], divider.extras[3]};
    auto board_at = [&](unsigned tol_low, unsigned tc_low, extended temp) {
        std::array<double, 6> r{};
        for (unsigned k = 0; k < 6; ++k) {
            const extended t = (tol_low >> k) & 1U ? 1 - spread.tolerance : 1 + spread.tolerance;
            const extended tc = (tc_low >> k) & 1U ? -parasitics.tempco : parasitics.tempco;
            r[k] = static_cast<double>(nominal[k] * (t * (1 + tc * (temp - 25))));
        }
        return with_switch_ron(Divider{r[0], r[1], {r[2], r[3], r[4], r[5]}, divider.switches}, ron);
    };
    double lowest = INFINITY;
    double highest = -INFINITY;
    for (unsigned tol_low = 0; tol_low < 64; ++tol_low) {
        for (unsigned tc_low = 0; tc_low < 64; ++tc_low) {
            for (const extended temp : {parasitics.temp_min, parasitics.temp_max}) {
                const Divider d = board_at(tol_low, tc_low, temp);
                for (const extended vref : {spread.vref_min, spread.vref_max}) {
                    for (const extended iadj : {spread.iadj_typ, spread.iadj_max}) {
                        const double v = operating_point(d, vref, iadj).vout;
                        lowest = std::min(lowest, v);
                        highest = std::max(highest, v);
                    }
                }
            }
        }
    }
    QVERIFY(range.min == lowest);  // exactly: the corners are the same arithmetic
    QVERIFY(range.max == highest);
    QVERIFY(range.typ == operating_point(with_switch_ron(divider, ron), spread.vref_typ, spread.iadj_typ).vout);

    // And nothing inside the ranges goes beyond them.
    Generator random(5, static_cast<std::uint64_t>(code));
    for (int trial = 0; trial < 2000; ++trial) {
        const extended temp = temp_min + (temp_max - temp_min) * random.uniform();
        std::array<double, 6> r{};
        for (unsigned k = 0; k < 6; ++k) {
            const extended t = 1 + spread.tolerance * (2 * random.uniform() - 1);
            const extended tc = parasitics.tempco * (2 * random.uniform() - 1);
            r[k] = static_cast<double>(nominal[k] * (t * (1 + tc * (temp - 25))));
        }
        const Divider d = with_switch_ron(Divider{r[0], r[1], {r[2], r[3], r[4], r[5]}, divider.switches}, ron);
        const extended vref = spread.vref_min + (spread.vref_max - spread.vref_min) * random.uniform();
        const extended iadj = spread.iadj_typ + (spread.iadj_max - spread.iadj_typ) * random.uniform();
        const double v = operating_point(d, vref, iadj).vout;
        QVERIFY(v >= range.min && v <= range.max);
    }
}

void TestBoard::nothingExtraIsTheOldWorstCase()
{
    for (unsigned code = 0; code < 16; ++code) {
        const Divider divider{240, 4700, {10000, 6800, 3300, 1500}, switches_of(code)};
        const VoutRange old = worst_case(divider, regulator_spread(0.01));
        const VoutRange now = worst_case(divider, regulator_spread(0.01), Parasitics{});
        QVERIFY(old.min == now.min && old.typ == now.typ && old.max == now.max);
    }
}

void TestBoard::switchFiguresByHand()
{
    // R1 125 draws 10 mA at 1.25 V. SA on with 10 ohm: the leg is 1000 || 1010 = 502.4876 ohm,
    // so vout 1.25 (1 + 502.4876 / 125) = 6.274876 V against the window's 6.25 V (+0.398 %);
    // the adjust node sits at 5.024876 V, 4.975124 mA flow through SA, and SB..SD hold off
    // 5.024876 V.
    Divider divider{125, 1000, {1000, 2000, 3000, 4000}, switches_of(0b0001U)};
    Spread spread;  // Vref 1.25 V, no Iadj
    SwitchReport r = switch_report(divider, spread, 10);
    const double leg = 1000.0 * 1010 / 2010;
    QVERIFY(near(r.vout_ron, 1.25 * (1 + leg / 125)));
    QVERIFY(near(r.error_pct, (1.25 * (1 + leg / 125) - 6.25) / 6.25 * 100, 1e-9));
    QVERIFY(r.current_ma[0] && near(*r.current_ma[0], leg * 0.01 / 1010 * 1000));
    QVERIFY(!r.current_ma[1] && !r.current_ma[2] && !r.current_ma[3]);
    QVERIFY(r.v_open && near(*r.v_open, leg * 0.01));
    // RA burns I^2 R of the 4.975 mA, not the switch's share; R2 the node's voltage squared
    // over 1000 ohm; the leg both and the switch.
    const Load l = load(divider, spread, 10);
    const double i_a = leg * 0.01 / 1010;
    QVERIFY(l.p_extras[0] && near(*l.p_extras[0], i_a * i_a * 1000));
    QVERIFY(near(l.p_r2, leg * 0.01 * leg * 0.01 / 1000));
    QVERIFY(near(l.p_leg, leg * 0.01 * 0.01));

    // Every switch on, 100 uA Iadj: the leg of 1000 || 1010 || 2010 || 3010 || 4010 carries
    // 10.1 mA; no switch is open.
    divider.switches = switches_of(0b1111U);
    spread.iadj_typ = extended(100) / 1000000;
    r = switch_report(divider, spread, 10);
    const double g = 1 / 1000.0 + 1 / 1010.0 + 1 / 2010.0 + 1 / 3010.0 + 1 / 4010.0;
    const double v_adj = 0.0101 / g;
    for (int k = 0; k < 4; ++k)
        QVERIFY(r.current_ma[k] && near(*r.current_ma[k], v_adj / (1000 * (k + 1) + 10) * 1000, 1e-11));
    QVERIFY(!r.v_open);
    // vout_ron is the window's calculation: Iadj plays no part in it.
    QVERIFY(near(r.vout_ron, 1.25 * (1 + 1 / g / 125)));

    // Without on-resistance the figure is the window's own.
    r = switch_report(divider, Spread{}, 0);
    QVERIFY(r.vout_ron == results(divider).vout);
    QCOMPARE(r.error_pct, 0.0);
}

void TestBoard::heatAndHeadroomByHand_data()
{
    QTest::addColumn<double>("vin_min");
    QTest::addColumn<double>("vin_max");
    QTest::addColumn<double>("load_a");
    QTest::addColumn<double>("theta_ja");  // 0: not given
    QTest::addColumn<double>("p_reg");
    QTest::addColumn<double>("tj");
    QTest::addColumn<double>("headroom");
    QTest::addColumn<int>("flags");  // 1 headroom short, 2 too hot, 4 input-output limit passed
    // The step: vout 11.5 .. 12 .. 12.5 V, the divider drawing 10 mA at the lowest output,
    // where the regulator burns most.
    // (18 - 11.5) x 0.51 A = 3.315 W; 25 + 3.315 x 50 = 190.75 C; 15 - 12.5 = 2.5 V, just the dropout.
    QTest::newRow("hot, headroom just enough") << 15.0 << 18.0 << 0.5 << 50.0 << 3.315 << 190.75 << 2.5 << 2;
    // (16 - 11.5) x 0.11 = 0.495 W; 25 + 0.495 x 65 = 57.175 C; 14 - 12.5 = 1.5 V < 2.5 V.
    QTest::newRow("cool, headroom short") << 14.0 << 16.0 << 0.1 << 65.0 << 0.495 << 57.175 << 1.5 << 1;
    // The input below the output: no heat (not a negative one), the junction at the ambient;
    // 10 - 12.5 = -2.5 V of headroom.
    QTest::newRow("input below the output") << 10.0 << 11.0 << 0.5 << 50.0 << 0.0 << 25.0 << -2.5 << 1;
    // Above the lowest output but below the typical one: (11.8 - 11.5) x 0.51 = 0.153 W.
    QTest::newRow("input between the lowest and the typical output")
        << 10.0 << 11.8 << 0.5 << 50.0 << 0.153 << 32.65 << -2.5 << 1;
    // (55 - 11.5) x 0.01 = 0.435 W; 55 - 11.5 = 43.5 V beyond 40 V; no theta_ja, no Tj.
    QTest::newRow("input-output limit passed") << 50.0 << 55.0 << 0.0 << 0.0 << 0.435 << 0.0 << 37.5 << 4;
}

void TestBoard::heatAndHeadroomByHand()
{
    QFETCH(double, vin_min);
    QFETCH(double, vin_max);
    QFETCH(double, load_a);
    QFETCH(double, theta_ja);
    QFETCH(double, p_reg);
    QFETCH(double, tj);
    QFETCH(double, headroom);
    QFETCH(int, flags);
    Supply supply;
    supply.vin_min = vin_min;
    supply.vin_max = vin_max;
    supply.load_a = load_a;
    if (theta_ja > 0)
        supply.theta_ja = theta_ja;
    const Heat h = heat(VoutRange{11.5, 12, 12.5}, 10, supply);
    QVERIFY(near(h.p_reg_w, p_reg));
    QCOMPARE(h.tj_c.has_value(), theta_ja > 0);
    if (h.tj_c)
        QVERIFY(near(*h.tj_c, tj));
    QVERIFY(near(h.headroom_v, headroom));
    QVERIFY(near(h.vdiff_v, vin_max - 11.5));
    QCOMPARE(h.headroom_short, (flags & 1) != 0);
    QCOMPARE(h.too_hot, (flags & 2) != 0);
    QCOMPARE(h.vdiff_over, (flags & 4) != 0);
}

void TestBoard::stepsTakeTheHeatAtTheLowestOutput()
{
    // 10 % parts drifting 100 ppm/K out to 85 C: at the lowest output R1 is
    // 200 x 1.1 x 1.006 = 221.32 ohm and Vref 1.2 V, so the divider draws 5.422 mA there.
    const Divider divider{200, 2000, {10000, 2200, 1000, 820}, {}};
    StepBoard board;
    board.tempco = extended(100) / 1000000;
    board.temp_max = 85;
    Supply supply;
    supply.vin_min = supply.vin_max = 20;
    supply.load_a = 0.1;
    board.supply = supply;
    const auto rows = step_rows(divider, step_states(true), regulator_spread(0.1), {}, board);
    for (const StepRow &row : rows) {
        const double corner_a = 1.2 / (200 * 1.1 * 1.006);
        QVERIFY(near(row.heat->p_reg_w, (20 - row.range.min) * (0.1 + corner_a), 1e-9));
        QVERIFY(row.range.min < row.range.typ);
    }
}

void TestBoard::closeStepsOverlap()
{
    // RA 100 kohm barely moves the output: none and A cannot be told apart with 1 % parts,
    // nor AB and B; RB 2.2 kohm halves the leg, far from the rest.
    const Divider divider{220, 2200, {100000, 2200, 100000, 100000}, {}};
    const Spread spread = regulator_spread(0.01);
    std::vector<VoutRange> bands;
    const std::array<unsigned, 4> codes{0b0000, 0b0001, 0b0010, 0b0011};
    for (const unsigned code : codes) {
        Divider d = divider;
        d.switches = switches_of(code);
        bands.push_back(worst_case(d, spread));
    }
    const auto found = overlaps(bands);
    QCOMPARE(found.size(), std::size_t(4));
    QCOMPARE(found[0], std::vector<std::size_t>{1});
    QCOMPARE(found[1], std::vector<std::size_t>{0});
    QCOMPARE(found[2], std::vector<std::size_t>{3});
    QCOMPARE(found[3], std::vector<std::size_t>{2});

    // Touching ends count; a band overlaps several, listed in order; a band is never its own.
    const std::vector<VoutRange> made{{1, 1.5, 2}, {2, 2.5, 3}, {3.5, 3.7, 4}, {1.5, 1.6, 1.7}, {0, 5, 10}};
    const auto m = overlaps(made);
    QCOMPARE(m[0], (std::vector<std::size_t>{1, 3, 4}));
    QCOMPARE(m[1], (std::vector<std::size_t>{0, 4}));
    QCOMPARE(m[2], (std::vector<std::size_t>{4}));
    QCOMPARE(m[3], (std::vector<std::size_t>{0, 4}));
    QCOMPARE(m[4], (std::vector<std::size_t>{0, 1, 2, 3}));
}

QTEST_GUILESS_MAIN(TestBoard)
// Each warning a row carries colours the cell of the figure it is about, and a cell is
// coloured only where its row has a warning.
void TestBoard::everyWarningHasItsColumn_data()
{
    QTest::addColumn<int>("fault");     // which limit the case passes, as in the switch below
    QTest::addColumn<QString>("words");   // in the warning
    QTest::addColumn<QString>("column");  // that shows it
    QTest::newRow("divider below the minimum load") << 0 << "minimum load" << "divider_ma";
    QTest::newRow("R1 above its rating") << 1 << "R1 " << "p_r1_w";
    QTest::newRow("an extra above its rating") << 1 << "RD " << "p_rd_w";
    QTest::newRow("headroom below the dropout") << 2 << "headroom" << "headroom_v";
    QTest::newRow("junction too hot") << 3 << "junction" << "tj_c";
    QTest::newRow("regulator too hot") << 3 << "junction" << "p_reg_w";
    QTest::newRow("input-output above its limit") << 4 << "input-output" << "vout_min";
    QTest::newRow("above the load's limit") << 5 << "vout_max" << "vout_max";
    QTest::newRow("worst cases overlap") << 6 << "overlaps" << "overlaps";
    QTest::newRow("within every limit") << 7 << "" << "";
}

void TestBoard::everyWarningHasItsColumn()
{
    QFETCH(int, fault);
    QFETCH(QString, words);
    QFETCH(QString, column);
    Divider divider{220, 2200, {10000, 4700, 1000, 820}, {}};
    StepLimits limits{1, 10, std::nullopt};
    StepBoard board;
    Supply supply;
    supply.vin_min = 20;
    supply.vin_max = 22;
    supply.load_a = 0.1;
    supply.theta_ja = 5;
    switch (fault) {
    case 0: limits.min_load_ma = 100; break;
    case 1: limits.rating_w = 0.002; break;
    case 2: supply.vin_min = 14; break;
    case 3: supply.theta_ja = 200; break;
    case 4: supply.vdiff_max_v = 15; break;
    case 5: limits.vout_limit_v = 12; break;
    case 6: divider.extras = {100000, 2200, 100000, 100000}; break;
    }
    board.supply = supply;
    const auto rows = step_rows(divider, step_states(true), regulator_spread(0.01), limits, board);
    bool seen = false;
    for (const StepRow &row : rows) {
        bool meant = false;
        for (const std::string &w : row.warnings)
            meant |= !words.isEmpty() && QString::fromStdString(w).contains(words);
        seen |= meant;
        bool coloured = false;
        for (const StepColumn &c : step_columns(board)) {
            const bool warns = c.warns && c.warns(row, limits);
            if (c.name == column.toStdString())
                QCOMPARE(warns, meant);
            coloured |= warns && c.name != "warnings";
        }
        QCOMPARE(coloured, !row.warnings.empty());
    }
    QCOMPARE(seen, !words.isEmpty());
}

// People read a column by its heading: one of its own, never the key itself.
void TestBoard::columnsHaveHeadings()
{
    std::set<std::string> seen;
    for (const StepColumn &c : step_columns()) {
        QVERIFY2(!c.heading.empty() && c.heading != c.name, c.name.data());
        QVERIFY2(seen.insert(c.heading_with_unit()).second, c.name.data());
    }
}

#include "tst_board.moc"
