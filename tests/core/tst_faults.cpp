// What the load can see: every single fault of one design worked by hand, the summary and
// warnings a code gets from them, the transitions between codes against every order the
// switches can change in, and the fault model against a circuit simulator where one is
// installed.

#include "engine/faults.h"
#include "engine/safety.h"
#include "engine/transitions.h"

#include "tests/core/spread_fixture.h"

#include <QtTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace kavrel::core;
using kavrel::testing::near;
using kavrel::testing::regulator_spread;

namespace {

// NaN fits in a double test column where an empty optional would not. It equals nothing, itself
// included, so it has to be detected with std::isnan and not with a comparison.
constexpr double none = std::numeric_limits<double>::quiet_NaN();  // no figure expected

// The shortest text of a double, never through the locale.
QString text(double v)
{
    // The shortest round-trip form of a double takes at most 24 characters, so 32 always suffice.
    // to_chars writes no terminating zero, which is why the length is passed on below.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

// Two resistors in parallel: par(500, 4000) is 2000000 / 4500, about 444.4 ohm. Both being zero
// would give NaN, so a dead short is not to be passed as both arguments.
double par(double a, double b) { return a * b / (a + b); }

// The regulated output by hand: Vref across R1, Iadj added through the leg.
double vout(double r1, double leg, double vref, double iadj) { return vref * (1 + leg / r1) + iadj * leg; }

// R1 125 ohm draws 10 mA; round values below so that each fault is easy to follow.
Divider hand_design(unsigned code)
{
    // Order: R1, R2, then RA to RD, then the switches. Bit 0 of the code closes SA, so code 0b0001
    // puts RA across R2 and the leg is 1000 || 1000 = 500 ohm.
    return {125, 1000, {1000, 4000, 2000, 8000}, switches_of(code)};
}

std::optional<Supply> supply_of(double vin_min, double vin_max)
{
    // Zero stands for "no supply given" in the data rows. It is tested before vin_min is looked
    // at, so callers may pass vin_max - 0.5 without caring that this is -0.5 here.
    if (vin_max == 0)
        return std::nullopt;
    Supply s;
    s.vin_min = vin_min;
    s.vin_max = vin_max;
    // With this dropout an input of 13.5 to 14 V caps the output at 11 to 11.5 V, which is where
    // the expected ceilings in the rows come from.
    s.dropout_v = 2.5;
    return s;
}

QStringList texts(const std::vector<std::string> &list)
{
    QStringList out;
    for (const auto &text : list)
        out << QString::fromStdString(text);
    return out;
}

// Checks an optional figure against a number, or against its absence when NaN is expected. A
// failing QVERIFY2 returns from this helper alone: the failure is recorded, but the calling test
// carries on with its next statement.
void compare_figure(const std::optional<double> &got, double expected, const char *what)
{
    if (std::isnan(expected)) {
        QVERIFY2(!got, what);
        return;
    }
    // Has to come before the comparison, which dereferences the optional.
    QVERIFY2(got.has_value(), what);
    QVERIFY2(near(*got, expected),
             qPrintable(QStringLiteral("%1: %2, expected %3").arg(QLatin1String(what), text(*got), text(expected))));
}

// Every code a transition passes through when the switches in first change one after the
// other in the given order, and then those in second.
std::vector<unsigned> passed(unsigned from, std::vector<unsigned> first, std::vector<unsigned> second)
{
    // The starting code belongs to the list, and the last one pushed is the destination, so
    // extremes taken over the list cover both ends as well as everything between.
    std::vector<unsigned> out{from};
    unsigned code = from;
    for (const auto *group : {&first, &second}) {
        for (const unsigned bit : *group) {
            // Toggling serves for opening and closing alike, provided each bit is given once. From
            // 0b0001 with first {1} and second {2} the list is 1, 0, 2; with the groups swapped it
            // is 1, 3, 2.
            code ^= bit;
            out.push_back(code);
        }
    }
    return out;
}

// Calls visit with each pairing of an order of first and an order of second, so two switches in
// each group make 2! x 2! = 4 calls. The groups are never interleaved: the second starts when the
// first is done.
template <typename Visit>
void every_order(std::vector<unsigned> first, std::vector<unsigned> second, Visit visit)
{
    // next_permutation returns false when it wraps round to ascending order, so starting from
    // anything but sorted would miss the orders that come before the start.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    // Testing at the end of the loop matters for an empty group: it has one order, the empty one,
    // and must still be visited once. A transition that only opens switches depends on this.
    do {
        std::vector<unsigned> later = second;
        do {
            visit(first, later);
        } while (std::next_permutation(later.begin(), later.end()));
    } while (std::next_permutation(first.begin(), first.end()));
}

}  // namespace

// Qt runs each private slot as a test and fills it from the slot of the same name ending in _data,
// once per row. transitionWarnings has no such partner and runs once.
class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void everyFaultByHand_data();
    void everyFaultByHand();
    void faultsOfACode_data();
    void faultsOfACode();
    void outputSaysWhichEndIsHeld_data();
    void outputSaysWhichEndIsHeld();
    void highestAndLowest_data();
    void highestAndLowest();
    void warningsNameTheFault_data();
    void warningsNameTheFault();

    void stepRowsWarnAboveTheLimit_data();
    void stepRowsWarnAboveTheLimit();

    void transitionsAgainstEveryOrder_data();
    void transitionsAgainstEveryOrder();
    void transitionPairs_data();
    void transitionPairs();
    void transitionWarnings();

    void agreesWithCircuitSimulator_data();
    void agreesWithCircuitSimulator();
};

void TestFaults::everyFaultByHand_data()
{
    // The values streamed into a row must match these column types in order, hence 0.0 and not 0
    // for the doubles. A plain string literal is accepted for a QString column.
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("ron");
    QTest::addColumn<double>("vin_max");  // 0: no supply given; Vin MIN is half a volt lower
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("regulates");
    QTest::addColumn<bool>("held");  // at the supply's highest at either end
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    // Code A (leg 500 ohm, 6.25 V nominal) on a 13.5..14 V input: the highest the supply
    // allows is 11 V to 11.5 V.
    const int a = 0b0001;
    // With R1 open no current is programmed into the leg, and the output sits Vref above what Iadj
    // drops across it: 1.2 + 0.025 = 1.225 V at the lowest and 1.3 + 0.05 = 1.35 V at the highest.
    QTest::newRow("A: R1 open leaves Iadj alone in the leg")
        << a << 0.0 << 0.0 << 14.0 << "R1 open" << true << false << 1.2 + 50e-6 * 500 << 1.3 + 100e-6 * 500;
    // The output no longer follows the divider, so both ends are the input less the dropout and
    // regulates is false.
    QTest::newRow("A: R1 shorted goes to the supply's highest")
        << a << 0.0 << 0.0 << 14.0 << "R1 shorted" << false << true << 13.5 - 2.5 << 14 - 2.5;
    // The leg doubles to 1000 ohm, giving 10.85 V to 11.80 V. The low end stays under its 11 V
    // ceiling and keeps its own value, the high end is cut to 11.5 V. One end is enough for held
    // to be true, and regulates stays true.
    QTest::newRow("A: R2 open leaves RA, held at the supply's highest")
        << a << 0.0 << 0.0 << 14.0 << "R2 open" << true << true << vout(125, 1000, 1.2, 50e-6) << 14 - 2.5;
    // A shorted R2 takes the leg to zero, so both the gain term and the Iadj term vanish and Vref
    // alone remains.
    QTest::newRow("A: R2 shorted gives Vref") << a << 0.0 << 0.0 << 14.0 << "R2 shorted" << true << false << 1.2 << 1.3;
    QTest::newRow("A: RA open leaves R2") << a << 0.0 << 0.0 << 14.0 << "RA open" << true << true
                                         << vout(125, 1000, 1.2, 50e-6) << 14 - 2.5;
    QTest::newRow("A: RA shorted gives Vref") << a << 0.0 << 0.0 << 14.0 << "RA shorted" << true << false << 1.2 << 1.3;
    QTest::newRow("A: SA stuck open leaves R2") << a << 0.0 << 0.0 << 14.0 << "SA stuck open" << true << true
                                               << vout(125, 1000, 1.2, 50e-6) << 14 - 2.5;
    QTest::newRow("A: SB stuck closed adds RB")
        << a << 0.0 << 0.0 << 14.0 << "SB stuck closed" << true << false << vout(125, par(500, 4000), 1.2, 50e-6)
        << vout(125, par(500, 4000), 1.3, 100e-6);
    // RC joins the 500 ohm leg: 500 || 2000 = 400 ohm, so the output drops to 5.06 V at the lowest
    // and 5.54 V at the highest, well clear of the ceiling.
    QTest::newRow("A: SC stuck closed adds RC")
        << a << 0.0 << 0.0 << 14.0 << "SC stuck closed" << true << false << vout(125, 400, 1.2, 50e-6)
        << vout(125, 400, 1.3, 100e-6);
    QTest::newRow("A: SD stuck closed adds RD")
        << a << 0.0 << 0.0 << 14.0 << "SD stuck closed" << true << false << vout(125, par(500, 8000), 1.2, 50e-6)
        << vout(125, par(500, 8000), 1.3, 100e-6);

    // Without a supply the highest it allows has no figure, and nothing is held.
    QTest::newRow("A, no supply: R1 shorted has no figure")
        << a << 0.0 << 0.0 << 0.0 << "R1 shorted" << false << false << none << none;
    QTest::newRow("A, no supply: R2 open is not held")
        << a << 0.0 << 0.0 << 0.0 << "R2 open" << true << false << vout(125, 1000, 1.2, 50e-6) << vout(125, 1000, 1.3, 100e-6);
    // With every switch open R2 is the whole leg, so losing it leaves nothing to regulate against.
    // In code A the same fault still regulates through RA.
    QTest::newRow("none, no supply: R2 open leaves no path to ground")
        << 0 << 0.0 << 0.0 << 0.0 << "R2 open" << false << false << none << none;
    QTest::newRow("none: R2 open goes to the supply's highest")
        << 0 << 0.0 << 0.0 << 14.0 << "R2 open" << false << true << 13.5 - 2.5 << 14 - 2.5;
    QTest::newRow("none: R1 open, Iadj through R2")
        << 0 << 0.0 << 0.0 << 0.0 << "R1 open" << true << false << 1.2 + 50e-6 * 1000 << 1.3 + 100e-6 * 1000;

    // 1 % resistors and a 2 ohm switch: R1 high and the leg low for the lowest output, the
    // other way round for the highest; the on-resistance stays with a shorted resistor.
    QTest::newRow("A, 1 %, 2 ohm: R1 open")
        << a << 0.01 << 2.0 << 0.0 << "R1 open" << true << false << 1.2 + 50e-6 * par(990, 992)
        << 1.3 + 100e-6 * par(1010, 1012);
    // Only the 2 ohm switch is left in RA's branch, in parallel with R2, so the output ends
    // slightly above Vref and not at it. R1 takes its high value 126.25 for the lowest output and
    // 123.75 for the highest.
    QTest::newRow("A, 1 %, 2 ohm: RA shorted leaves the switch")
        << a << 0.01 << 2.0 << 0.0 << "RA shorted" << true << false << vout(126.25, par(990, 2), 1.2, 50e-6)
        << vout(123.75, par(1010, 2), 1.3, 100e-6);
    QTest::newRow("A, 1 %, 2 ohm: R2 open")
        << a << 0.01 << 2.0 << 0.0 << "R2 open" << true << false << vout(126.25, 992, 1.2, 50e-6)
        << vout(123.75, 1012, 1.3, 100e-6);
    // RC's branch is 1980 + 2 = 1982 ohm at its low end and 2020 + 2 = 2022 ohm at its high end.
    // The tolerance applies to the resistor and not to the switch in series with it.
    QTest::newRow("A, 1 %, 2 ohm: SC stuck closed")
        << a << 0.01 << 2.0 << 0.0 << "SC stuck closed" << true << false
        << vout(126.25, par(par(990, 992), 1982), 1.2, 50e-6)
        << vout(123.75, par(par(1010, 1012), 2022), 1.3, 100e-6);
}

void TestFaults::everyFaultByHand()
{
    QFETCH(int, code);
    QFETCH(double, tolerance);
    QFETCH(double, ron);
    QFETCH(double, vin_max);
    QFETCH(QString, fault);
    QFETCH(bool, regulates);
    QFETCH(bool, held);
    QFETCH(double, min);
    QFETCH(double, max);
    // A zero temperature coefficient and both temperatures at nominal keep drift out, so the hand
    // figures need only the tolerance and the on-resistance.
    const Parasitics parasitics{ron, 0, nominal_temperature, nominal_temperature};
    const CodeFaults faults = code_faults(hand_design(static_cast<unsigned>(code)), regulator_spread(tolerance),
                                          parasitics, supply_of(vin_max - 0.5, vin_max));
    // Looked up by its printed name, so renaming a fault in fault_name breaks these rows too. The
    // check on end() must stay ahead of the dereferences below it.
    const auto found = std::find_if(faults.faults.begin(), faults.faults.end(), [&](const FaultOutput &f) {
        return QString::fromStdString(fault_name(f.fault)) == fault;
    });
    QVERIFY(found != faults.faults.end());
    QCOMPARE(found->regulates, regulates);
    // The rows don't tell which end is held; outputSaysWhichEndIsHeld covers that distinction.
    QCOMPARE(found->held_low || found->held_high, held);
    compare_figure(found->min, min, "min");
    compare_figure(found->max, max, "max");
}

void TestFaults::faultsOfACode_data()
{
    // The order of the names counts, as the whole list is compared: R1 and R2 first, then each
    // position from A to D, with a closed one giving three faults and an open one giving one.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fitted");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("A: its resistor and switch, the others stuck closed")
        << 0b0001 << 0b1111
        << QStringList{"R1 open", "R1 shorted", "R2 open", "R2 shorted", "RA open", "RA shorted", "SA stuck open",
                       "SB stuck closed", "SC stuck closed", "SD stuck closed"};
    QTest::newRow("none: every switch stuck closed")
        << 0b0000 << 0b1111
        << QStringList{"R1 open", "R1 shorted", "R2 open", "R2 shorted", "SA stuck closed", "SB stuck closed",
                       "SC stuck closed", "SD stuck closed"};
    // The fitted mask uses the same bits as the code, so 0b0101 is positions A and C. SB and SD
    // drop out of the list, since closing them would connect no resistor.
    QTest::newRow("none, only RA and RC fitted: the others have nothing to close")
        << 0b0000 << 0b0101 << QStringList{"R1 open", "R1 shorted", "R2 open", "R2 shorted", "SA stuck closed",
                                           "SC stuck closed"};
    QTest::newRow("BD: two of each")
        << 0b1010 << 0b1111 << QStringList{"R1 open", "R1 shorted", "R2 open", "R2 shorted", "SA stuck closed",
                                 "RB open", "RB shorted", "SB stuck open", "SC stuck closed", "RD open",
                                 "RD shorted", "SD stuck open"};
}

void TestFaults::faultsOfACode()
{
    QFETCH(int, code);
    QFETCH(int, fitted);
    QFETCH(QStringList, names);
    const CodeFaults faults =
        code_faults(hand_design(static_cast<unsigned>(code)), regulator_spread(0), {}, std::nullopt, static_cast<unsigned>(fitted));
    QStringList got;
    for (const FaultOutput &f : faults.faults)
        got << QString::fromStdString(fault_name(f.fault));
    QCOMPARE(got, names);
}

void TestFaults::outputSaysWhichEndIsHeld_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<double>("vin_min");
    QTest::addColumn<double>("vin_max");
    QTest::addColumn<QString>("output");
    // Code A with R2 open leaves RA alone: 10.85 V to 11.80 V while regulated.
    QTest::newRow("R2 open on 13..14.5 V: only the lowest end")
        << "R2 open" << 13.0 << 14.5 << "lowest held at Vin MIN - dropout";
    // Here the ceilings are 11 V and 11.5 V, so 10.85 V passes and 11.80 V is cut.
    QTest::newRow("R2 open on 13.5..14 V: only the highest end")
        << "R2 open" << 13.5 << 14.0 << "highest held at Vin MAX - dropout";
    // Ceilings of 9.5 V and 11.5 V lie below both regulated figures, so the text names no single
    // end.
    QTest::newRow("R2 open on 12..14 V: both ends")
        << "R2 open" << 12.0 << 14.0 << "held at the highest the supply allows";
    QTest::newRow("R2 open on 15..20 V: regulated") << "R2 open" << 15.0 << 20.0 << "";
    // A shorted R1 does not regulate, so its text differs from that of a regulated output held at
    // both ends.
    QTest::newRow("R1 shorted on 15..20 V") << "R1 shorted" << 15.0 << 20.0 << "highest the supply allows";
}

void TestFaults::outputSaysWhichEndIsHeld()
{
    QFETCH(QString, fault);
    QFETCH(double, vin_min);
    QFETCH(double, vin_max);
    QFETCH(QString, output);
    StepBoard board;
    board.supply = supply_of(vin_min, vin_max);
    const std::vector<Switches> states{switches_of(0b0001)};
    // The design is given with all switches open; the code under test comes from states, which
    // holds A alone.
    const auto rows = fault_rows(hand_design(0), states, regulator_spread(0), board, std::nullopt);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const FaultRow &r) {
        return QString::fromStdString(fault_name(r.output.fault)) == fault;
    });
    QVERIFY(row != rows.end());
    const auto columns = fault_columns();
    // Found by name and not by position, so the columns may be reordered without touching this
    // test, while the text compared is still the one the table's own column produces.
    const auto column = std::find_if(columns.begin(), columns.end(), [](const auto &c) { return c.name == "output"; });
    QVERIFY(column != columns.end());
    QCOMPARE(QString::fromStdString(std::get<std::string>(column->value(*row))), output);
}

void TestFaults::highestAndLowest_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("vin_min");
    QTest::addColumn<double>("vin_max");  // 0: no supply
    QTest::addColumn<double>("max");      // NaN: the highest the supply allows
    QTest::addColumn<QStringList>("cause");
    QTest::addColumn<double>("min");
    // The three faults that leave 1000 ohm would regulate up to 11.80 V and are cut to 11.5 V, the
    // same value a shorted R1 gives. All four tie and all are named, in the order of the fault
    // list. The lowest is Vref from a shorted R2 or RA.
    QTest::newRow("A on 12..14 V: four faults held at 11.5 V")
        << 0b0001 << 12.0 << 14.0 << 11.5 << QStringList{"R1 shorted", "R2 open", "RA open", "SA stuck open"}
        << 1.2;
    // An output with no figure outranks any number: R2 open reaches 11.80 V here, yet only the
    // shorted R1 is named and the highest itself stays empty.
    QTest::newRow("A, no supply: a shorted R1 is the highest")
        << 0b0001 << 0.0 << 0.0 << none << QStringList{"R1 shorted"} << 1.2;
    QTest::newRow("none, no supply: R1 shorted and R2 open")
        << 0b0000 << 0.0 << 0.0 << none << QStringList{"R1 shorted", "R2 open"} << 1.2;
    // The low ceiling is 3 - 2.5 = 0.5 V, under the 1.2 V that Vref would need, so it sets the
    // minimum. The high ceiling of 27.5 V is out of reach for the 11.80 V faults, which leaves the
    // shorted R1 as the sole cause.
    QTest::newRow("A on 3..30 V: the lowest input is below Vref")
        << 0b0001 << 3.0 << 30.0 << 27.5 << QStringList{"R1 shorted"} << 0.5;
}

void TestFaults::highestAndLowest()
{
    QFETCH(int, code);
    QFETCH(double, vin_min);
    QFETCH(double, vin_max);
    QFETCH(double, max);
    QFETCH(QStringList, cause);
    QFETCH(double, min);
    const CodeFaults faults =
        code_faults(hand_design(static_cast<unsigned>(code)), regulator_spread(0), {}, supply_of(vin_min, vin_max));
    compare_figure(faults.max_v, max, "highest");
    QCOMPARE(texts(faults.max_cause), cause);
    QVERIFY(near(faults.min_v, min));
}

void TestFaults::warningsNameTheFault_data()
{
    QTest::addColumn<double>("vin_max");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("12..14 V, 11 V limit")
        << 14.0 << 11.0
        << QStringList{"R1 shorted 11.50 V above the 11 V limit", "R2 open 11.50 V above the 11 V limit",
                       "RA open 11.50 V above the 11 V limit", "SA stuck open 11.50 V above the 11 V limit"};
    // The comparison is strict. 14 - 2.5 is exactly 11.5 in binary, so this row tests equality
    // itself and no rounding decides it.
    QTest::newRow("12..14 V, 11.5 V limit: held at it is within")
        << 14.0 << 11.5 << QStringList{};
    // Without a supply there is no number to compare, so the shorted R1 is warned about whatever
    // the limit. The other three reach 11.80 V and pass under 12 V.
    QTest::newRow("no supply, 12 V limit")
        << 0.0 << 12.0
        << QStringList{"R1 shorted goes to the highest the supply allows, which may exceed the 12 V limit"};
    // Lowering the limit to 11.75 V catches the 11.80 V faults as well, so both kinds of wording
    // appear in one list.
    QTest::newRow("no supply, 11.75 V limit")
        << 0.0 << 11.75
        << QStringList{"R1 shorted goes to the highest the supply allows, which may exceed the 11.75 V limit",
                       "R2 open 11.80 V above the 11.75 V limit", "RA open 11.80 V above the 11.75 V limit",
                       "SA stuck open 11.80 V above the 11.75 V limit"};
}

void TestFaults::warningsNameTheFault()
{
    QFETCH(double, vin_max);
    QFETCH(double, limit);
    QFETCH(QStringList, warnings);
    const CodeFaults faults = code_faults(hand_design(0b0001), regulator_spread(0), {}, supply_of(vin_max - 2, vin_max));
    QCOMPARE(texts(fault_warnings(faults, limit)), warnings);
}

void TestFaults::stepRowsWarnAboveTheLimit_data()
{
    QTest::addColumn<bool>("faults");
    QTest::addColumn<double>("vin_max");  // 0: no supply; Vin MIN half a volt lower
    QTest::addColumn<double>("limit");    // 0: none given
    QTest::addColumn<QStringList>("warnings");
    // Code A on 13.5..14 V: its own worst case reaches 6.55 V, four faults 11.5 V.
    QTest::newRow("no limit, faults shown") << true << 14.0 << 0.0 << QStringList{};
    // The worst case of code A is 1.3 x 5 + 100e-6 x 500 = 6.55 V. Faults are switched off here,
    // so the step's own warning has to stand without them.
    QTest::newRow("the step itself above the limit")
        << false << 14.0 << 6.0 << QStringList{"vout_max 6.55 V above the 6 V limit"};
    // At 11 V the step's own 6.55 V is fine. The faults share one warning line per step, unlike
    // fault_warnings, which gives a line to each.
    QTest::newRow("the step within, four faults above")
        << true << 14.0 << 11.0
        << QStringList{"single faults above the 11 V limit: R1 shorted 11.50 V, R2 open 11.50 V, RA open 11.50 V, "
                       "SA stuck open 11.50 V"};
    QTest::newRow("no supply: the supply's highest named too")
        << true << 0.0 << 11.75
        << QStringList{"single faults above the 11.75 V limit: R1 shorted (highest the supply allows), "
                       "R2 open 11.80 V, RA open 11.80 V, SA stuck open 11.80 V"};
}

void TestFaults::stepRowsWarnAboveTheLimit()
{
    QFETCH(bool, faults);
    QFETCH(double, vin_max);
    QFETCH(double, limit);
    QFETCH(QStringList, warnings);
    // The limit stays unset unless a row gives one; passing on zero as a limit would put every
    // output above it.
    StepLimits limits;
    if (limit > 0)
        limits.vout_limit_v = limit;
    StepBoard board;
    board.faults = faults;
    board.supply = supply_of(vin_max - 0.5, vin_max);
    const std::vector<Switches> states{switches_of(0b0001)};
    const auto rows = step_rows(hand_design(0), states, regulator_spread(0), limits, board);
    // The fault figures must be present exactly when the board asks for them, not merely left out
    // of the warnings.
    QCOMPARE(rows.front().faults.has_value(), faults);
    QCOMPARE(texts(rows.front().warnings), warnings);
}

void TestFaults::transitionsAgainstEveryOrder_data()
{
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("ron");
    QTest::addColumn<double>("ppm");
    QTest::newRow("exact resistors") << 0.0 << 0.0 << 0.0;
    QTest::newRow("5 %, 3 ohm switches, 200 ppm over -40..85 C") << 0.05 << 3.0 << 200.0;
}

void TestFaults::transitionsAgainstEveryOrder()
{
    QFETCH(double, tolerance);
    QFETCH(double, ron);
    QFETCH(double, ppm);
    // The switches are left open here, and range puts in each code through with(), so one divider
    // serves for all sixteen.
    const Divider divider{220, 2200, {13000, 5100, 1300, 820}, {}};
    const Spread spread = regulator_spread(tolerance);
    const Parasitics parasitics{ron, ppm * (extended(1) / 1000000), -40, 85};
    auto range = [&](unsigned code) { return worst_case(divider.with(switches_of(code)), spread, parasitics); };

    // Covers the 16 x 15 = 240 ordered pairs of different codes. Direction matters, since opening
    // and closing swap roles on the way back.
    for (unsigned from = 0; from < 16; ++from) {
        for (unsigned to = 0; to < 16; ++to) {
            if (from == to)
                continue;
            std::vector<unsigned> opening, closing;
            // Splits the change into switches to open and switches to close; one closed in both
            // codes is in neither list. From 0b0011 to 0b0110, bit 1 opens, bit 4 closes and bit 2
            // stays.
            for (unsigned bit = 1; bit < 16; bit <<= 1) {
                if ((from & bit) && !(to & bit))
                    opening.push_back(bit);
                if (!(from & bit) && (to & bit))
                    closing.push_back(bit);
            }
            // Below any possible output, so the first code visited replaces it.
            double peak = -1;
            // Breaking before making: each opened switch takes a parallel branch away, the leg
            // grows and the output rises, so the peak is sought with the opening group first.
            every_order(opening, closing, [&](const auto &first, const auto &second) {
                for (const unsigned code : passed(from, first, second))
                    peak = std::max(peak, range(code).max);
            });
            double dip = std::numeric_limits<double>::infinity();
            double make_high = -1;
            // Making before breaking: the groups are swapped, extra branches lower the output, and
            // the dip is sought. The highest output on this path is kept too, to check that this
            // order adds no peak.
            every_order(closing, opening, [&](const auto &first, const auto &second) {
                for (const unsigned code : passed(from, first, second)) {
                    dip = std::min(dip, range(code).min);
                    make_high = std::max(make_high, range(code).max);
                }
            });
            const Transition t = transition(divider, switches_of(from), switches_of(to), spread, parasitics);
            const QByteArray tag = QByteArray::number(from) + " to " + QByteArray::number(to);
            // Compared with == on purpose, not with near: the transition must report the very
            // value worst_case gives for one of the codes passed through, the two end codes
            // included.
            QVERIFY2(t.peak_v == peak, tag);
            QVERIFY2(t.dip_v == dip, tag);
            const VoutRange a = range(from);
            const VoutRange b = range(to);
            // Closing can only lower the output, and the opening that follows climbs no higher
            // than the destination, so the higher of the two ends bounds the whole path.
            QVERIFY2(make_high <= std::max(a.max, b.max), tag);
            // make_within claims that making first stays inside the range spanned by the two
            // codes. The upper side was checked just above, so what remains is that the dip is no
            // lower than the lower end.
            QVERIFY2(t.make_within == (dip >= std::min(a.min, b.min)), tag);
        }
    }
}

void TestFaults::transitionPairs_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("neighbours");
    QTest::addColumn<QStringList>("pairs");
    // With neighbours set, only codes next to each other in the list are paired, forward and then
    // back: 0 to 3 is absent although both are there.
    QTest::newRow("cumulative: each step to the next and back")
        << QList<int>{0, 1, 3, 7} << true << QStringList{"0>1", "1>0", "1>3", "3>1", "3>7", "7>3"};
    // Three codes give 3 x 2 = 6 pairs, grouped by the code they start from.
    QTest::newRow("targets: every ordered pair")
        << QList<int>{1, 3, 4} << false << QStringList{"1>3", "1>4", "3>1", "3>4", "4>1", "4>3"};
    QTest::newRow("one code has no transition") << QList<int>{5} << false << QStringList{};
}

void TestFaults::transitionPairs()
{
    QFETCH(QList<int>, codes);
    QFETCH(bool, neighbours);
    QFETCH(QStringList, pairs);
    std::vector<Switches> states;
    for (const int code : codes)
        states.push_back(switches_of(static_cast<unsigned>(code)));
    QStringList got;
    for (const auto &[from, to] : transition_pairs(states, neighbours))
        got << QStringLiteral("%1>%2").arg(code_of(from)).arg(code_of(to));
    QCOMPARE(got, pairs);
}

void TestFaults::transitionWarnings()
{
    // From A to B breaking first passes through no switch at all: R2 alone, 11.25 V nominal.
    const Divider divider = hand_design(0);
    const Spread exact = regulator_spread(0);
    const std::vector<Transition> transitions{
        transition(divider, switches_of(0b0001), switches_of(0b0010), exact, {}),
        transition(divider, switches_of(0b0011), switches_of(0b0001), exact, {}),
    };
    // R2 alone reaches 1.3 x 9 + 0.1 = 11.80 V at its worst, though A and B themselves are lower.
    // The text must also say which order causes it.
    QCOMPARE(transition_warning(transitions[0], 10),
             std::optional<std::string>("A to B 11.80 V above the 10 V limit breaking before making"));
    QCOMPARE(transition_warning(transitions[1], 10), std::nullopt);  // never above A's own worst case
    // AB has a leg of about 444 ohm against 500 for A and 800 for B, so its lowest output, about
    // 5.49 V, is under A's 6.025 V.
    QVERIFY(!transitions[0].make_within);  // making first passes through AB, below both
    QVERIFY(transitions[1].make_within);   // AB to A only opens SB
}

void TestFaults::agreesWithCircuitSimulator_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("vin");  // 0: no supply
    QTest::newRow("none on 14 V") << 0b0000 << 14.0;
    QTest::newRow("A on 14 V") << 0b0001 << 14.0;
    QTest::newRow("BD, no supply") << 0b1010 << 0.0;
    QTest::newRow("all on 20 V") << 0b1111 << 20.0;
}

// The regulator as the simulator sees it: a source holding Vref above the adjust node up to
// the input less the dropout, Iadj into the adjust node, and the divider with each fault as a
// part would have it: an open resistor of a teraohm, a short of a microohm.
void TestFaults::agreesWithCircuitSimulator()
{
    const QString simulator = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
    // findExecutable gives an empty string when the program is not on the search path. The test is
    // then skipped, not failed, so the suite also runs on machines without it.
    if (simulator.isEmpty())
        QSKIP("no circuit simulator installed");
    QFETCH(int, code);
    QFETCH(double, vin);
    const Divider divider{220, 2200, {13000, 5100, 1300, 820}, switches_of(static_cast<unsigned>(code))};
    constexpr double vref = 1.25, iadj = 60e-6, ron = 0.5, dropout = 2.5;
    Spread spread;
    // Equal ends for Vref and Iadj leave no spread from the regulator, so a fault's figure can be
    // set against the single operating point the simulator finds.
    spread.vref_min = spread.vref_typ = spread.vref_max = vref;
    spread.iadj_typ = spread.iadj_max = extended(60) / 1000000;
    std::optional<Supply> supply;
    if (vin > 0)
        supply = supply_of(vin, vin);
    const CodeFaults faults = code_faults(divider, spread, {ron, 0, nominal_temperature, nominal_temperature}, supply);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const FaultOutput &fault : faults.faults) {
        const QString name = QString::fromStdString(fault_name(fault.fault));
        // Gives the value a resistor has under the current fault: changed if the fault's name is
        // this part's, nominal otherwise. Switch faults match no resistor and are dealt with in
        // the loop further down.
        auto resistor = [&](const QString &part, double ohm) {
            if (name == part + QLatin1String(" open"))
                return text(1e12);
            return text(name == part + QLatin1String(" shorted") ? 1e-6 : ohm);
        };
        // With no supply the source still needs a ceiling; one far above any regulated output
        // stands for the supply's highest.
        const double ceiling = vin > 0 ? vin - dropout : 1e6;
        // The first line of a netlist is its title and is not read as a part, so it must stay. The
        // min() in B1 applies the ceiling, and I1 written from 0 to adj drives its current into
        // the adjust node.
        QString net = QStringLiteral("fault\nB1 out 0 V = min(V(adj) + %1, %2)\nI1 0 adj DC %3\n")
                          .arg(text(vref), text(ceiling), text(iadj));
        net += QStringLiteral("R1 out adj %1\nR2 adj 0 %2\n")
                   .arg(resistor(QStringLiteral("R1"), divider.r1), resistor(QStringLiteral("R2"), divider.r2));
        for (std::size_t s = 0; s < switch_count; ++s) {
            const QString letter(QChar(u'A' + static_cast<char16_t>(s)));
            const QString sw = QLatin1Char('S') + letter;
            bool closed = divider.switches[s];
            // The fault overrides the state the code asks for, in either direction. For any other
            // fault the switch keeps the state from the divider.
            if (name == sw + QLatin1String(" stuck open"))
                closed = false;
            if (name == sw + QLatin1String(" stuck closed"))
                closed = true;
            // The switch is a resistor too: its on-resistance, or a teraohm when open.
            net += QStringLiteral("R%1 adj n%1 %2\nRS%1 n%1 0 %3\n")
                       .arg(letter, resistor(QLatin1Char('R') + letter, divider.extras[s]),
                            text(closed ? ron : 1e12));
        }
        // The tight reltol and the 15 printed digits keep the simulator's own error and rounding
        // well below the 1e-6 the figures are compared to.
        net += QStringLiteral(".options reltol=1e-12\n.control\nset numdgt=15\nop\nprint v(out)\n.endc\n.end\n");

        QFile file(dir.filePath(QStringLiteral("fault.cir")));
        // Each fault writes over the same file, so it is truncated, and it is closed before the
        // simulator starts so that all of it is on disk.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(net.toLatin1());
        file.close();
        QProcess run;
        run.start(simulator, {QStringLiteral("-b"), file.fileName()});
        // False when the program fails to start or takes longer than 30 seconds, so a hanging run
        // fails the test instead of blocking it.
        QVERIFY(run.waitForFinished(30000));
        const QByteArray output = run.readAllStandardOutput();
        const qsizetype at = output.indexOf("v(out) = ");
        // If the circuit did not solve, the marker is missing, and the simulator's whole output
        // becomes the failure message.
        QVERIFY2(at >= 0, output.constData());
        // The marker is 9 characters long. The figure runs to the end of the line, and trimming
        // removes a carriage return or blanks that from_chars would not skip at the front.
        const QByteArray figure = output.mid(at + 9).split('\n').front().trimmed();
        double simulated = 0;
        const auto read = std::from_chars(figure.constData(), figure.constData() + figure.size(), simulated);
        QVERIFY2(read.ec == std::errc(), figure.constData());

        if (!fault.max) {
            QVERIFY2(simulated > 1e5, qPrintable(name));  // at the source's ceiling
            continue;
        }
        // The wider tolerance leaves room for a microohm and a teraohm not being a perfect short
        // and a perfect open.
        QVERIFY2(near(*fault.max, simulated, 1e-6),
                 qPrintable(name + QStringLiteral(": %1 against the simulator's %2").arg(text(*fault.max), text(simulated))));
    }
}

// Starts a core application without a GUI, so the tests need no display. The include after it
// brings in the meta-object code that a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
