// The calculation core: the reader's grammar, the extended-precision arithmetic, the
// two-decimal texts and the order in which a whole calculation checks its entries.

#include "calculation/evaluate.h"
#include "calculation/extended.h"
#include "calculation/fixed_text.h"
#include "calculation/read_resistance.h"

#include <QtTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace kavrel::core;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Compares by bit pattern, because QCOMPARE on doubles allows a small relative difference and
// would accept a neighbouring value. It also tells -0.0 from 0.0, which == does not, and the
// grammar rows rely on that. Two NaNs match whatever their sign and payload.
bool same_double(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Gives a value twice: six fixed decimals for the eye, then %a for the exact significand and
// exponent. Decimals alone would hide a difference: 1.0 and the next double above it both print as
// 1.000000.
QString describe(double v)
{
    return QString::fromStdString(std::to_string(v)) + " / " +
           QString::asprintf("%a", v);  // the test's own output; the locale may not matter here
}

// The six texts as typed and the switches by letter ("AB": SA and SB on).
struct Entries {
    std::array<std::string, 6> storage;
    Inputs inputs;

    // texts must hold six elements in entry order, since indexes 0 to 5 are all read. The letters
    // may come in any order: "ABD" gives true, true, false, true. A lower-case letter closes
    // nothing, and an empty string leaves every switch open.
    Entries(const QStringList &texts, const QString &switches)
    {
        for (std::size_t k = 0; k < storage.size(); ++k) {
            storage[k] = texts[static_cast<int>(k)].toStdString();
            inputs.texts[k] = storage[k];
        }
        for (std::size_t k = 0; k < inputs.switches.size(); ++k)
            inputs.switches[k] = switches.contains(QChar(char16_t(u'A' + k)));
    }
};

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills a table,
// and the slot of the same name without it then runs once for each row, taking the cells with
// QFETCH by column name and type, so both must agree on these. The tests share no members; the one
// thing they have in common is the locale set first.
class TestCore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void readsByItsOwnGrammar_data();
    void readsByItsOwnGrammar();
    void readsLongAndHugeTextsSafely();

    void limitsIncludeBothEnds_data();
    void limitsIncludeBothEnds();

    void printsTwoDecimals_data();
    void printsTwoDecimals();
    void printsSignedErrors_data();
    void printsSignedErrors();
    void readsSwitchCodes_data();
    void readsSwitchCodes();

    void evaluatesTheCircuit_data();
    void evaluatesTheCircuit();
    void extendedPrecisionDecidesTheLastDigit();

    void reportsTheFirstBadEntry_data();
    void reportsTheFirstBadEntry();
    void readsEachEntryWithItsRange_data();
    void readsEachEntryWithItsRange();
    void oneReadingServesEverySwitchState_data();
    void oneReadingServesEverySwitchState();
    void anOpenSwitchsEntryStaysUnread();
};

// Qt Test calls this once, before the first test. Under a comma locale, functions such as strtod
// and printf take and give a decimal comma, so a reader or printer built on them would fail the
// rows with a point. If the environment names no usable locale, the current one stays.
void TestCore::initTestCase()
{
    // Take the environment's locale as a desktop program would, so the de_DE run means something.
    std::setlocale(LC_ALL, "");
}

// The expected 0.0 stands for two things, a zero that was typed and a text with no number in it;
// the reader's result does not tell them apart. The texts are QByteArray rather than QString, so
// that a single byte such as 0xA0 reaches the reader as it is.
void TestCore::readsByItsOwnGrammar_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain integer") << QByteArray("220") << 220.0;
    QTest::newRow("letter ends the number: 10k") << QByteArray("10k") << 10.0;
    QTest::newRow("trailing word: 220 ohm") << QByteArray("220 ohm") << 220.0;
    QTest::newRow("comma ends the number: 2,2") << QByteArray("2,2") << 2.0;
    QTest::newRow("second point ends it: 1.5.3") << QByteArray("1.5.3") << 1.5;
    QTest::newRow("leading space") << QByteArray(" 220") << 220.0;
    QTest::newRow("every white space byte") << QByteArray(" \t\n\v\f\r47") << 47.0;
    // The literal is split because a hexadecimal escape takes every hex digit after it: written in
    // one piece, \xA0220 would be a single, oversized escape.
    QTest::newRow("byte 0xA0 is no white space") << QByteArray("\xA0" "220") << 0.0;
    QTest::newRow("exponent") << QByteArray("1e3") << 1000.0;
    QTest::newRow("capital exponent with sign") << QByteArray("15E-1") << 1.5;
    QTest::newRow("fraction only with exponent") << QByteArray(".5e1") << 5.0;
    QTest::newRow("bare e is exponent 0") << QByteArray("1e") << 1.0;
    QTest::newRow("e with sign, no digits") << QByteArray("7e+") << 7.0;
    QTest::newRow("e followed by a letter") << QByteArray("7ex") << 7.0;
    QTest::newRow("trailing point") << QByteArray("12.") << 12.0;
    QTest::newRow("plus sign") << QByteArray("+33") << 33.0;
    QTest::newRow("minus sign") << QByteArray("-5") << -5.0;
    QTest::newRow("space after sign: no number") << QByteArray("- 5") << 0.0;
    // The sign is dropped when no digit follows, giving +0.0, while "-0" in the next row keeps it
    // and gives -0.0. Only a comparison by bits tells the two results apart.
    QTest::newRow("minus then letters: plain zero") << QByteArray("-abc") << 0.0;
    QTest::newRow("negative zero is a number") << QByteArray("-0") << -0.0;
    QTest::newRow("sign alone") << QByteArray("+") << 0.0;
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("letters only") << QByteArray("abc") << 0.0;
    QTest::newRow("no hexadecimal: 0x10") << QByteArray("0x10") << 0.0;
    QTest::newRow("leading zeros: 0000") << QByteArray("0000") << 0.0;
    QTest::newRow("point alone") << QByteArray(".") << 0.0;
    QTest::newRow("exponent without mantissa digits") << QByteArray(".e5") << 0.0;
    QTest::newRow("+INF") << QByteArray("+INF") << inf;
    QTest::newRow("-INF") << QByteArray("-INF") << -inf;
    QTest::newRow("+INFINITY: letters after INF ignored") << QByteArray("+INFINITY") << inf;
    QTest::newRow("+NAN") << QByteArray("+NAN") << not_a_number;
    QTest::newRow("-NANO") << QByteArray("-NANO") << not_a_number;
    QTest::newRow("INF without sign is no number") << QByteArray("INF") << 0.0;
    QTest::newRow("lower-case inf is no number") << QByteArray("inf") << 0.0;
    QTest::newRow("mixed-case +Inf is no number") << QByteArray("+Inf") << 0.0;
    QTest::newRow("space before INF") << QByteArray("+ INF") << 0.0;
    QTest::newRow("1e999 overflows") << QByteArray("1e999") << inf;
    QTest::newRow("exponent 4933 is infinite on its own") << QByteArray("0.0001e4933") << inf;
    QTest::newRow("exponent -4933 is zero on its own") << QByteArray("1000e-4933") << 0.0;
    QTest::newRow("negative with huge exponent") << QByteArray("-1e5000") << -inf;
    QTest::newRow("zero with huge exponent") << QByteArray("0e99999") << 0.0;
    QTest::newRow("exponent 4932 still computed: underflow") << QByteArray("1e-4932") << 0.0;
    QTest::newRow("largest double") << QByteArray("1.7976931348623157e308") << 1.7976931348623157e308;
    QTest::newRow("just beyond the largest double") << QByteArray("1.8e308") << inf;
    QTest::newRow("smallest subnormal") << QByteArray("5e-324") << 5e-324;
    // The smallest subnormal is about 4.94e-324, and half of it about 2.47e-324. 2e-324 lies below
    // that half and goes to zero, while 5e-324 in the row above rounds to the subnormal itself.
    QTest::newRow("below half the smallest subnormal") << QByteArray("2e-324") << 0.0;
    QTest::newRow("0. and seventeen 9s reads as 1") << QByteArray("0.99999999999999999") << 1.0;
    QTest::newRow("0.999 stays below 1") << QByteArray("0.999") << 0.999;
    // 19 significant digits are kept: the 20th and later change nothing...
    QTest::newRow("digits past the 19th are dropped")
        << QByteArray("1.0000000000000000009999") << 1.0;
    // ...but in the integer part they still make the number larger.
    QTest::newRow("dropped integer digits count for size")
        << QByteArray("12345678901234567890123") << 1.234567890123456789e22;
    QTest::newRow("leading zeros are not significant")
        << QByteArray("0000000000000000000000000012.5") << 12.5;
    QTest::newRow("zeros after the point are not significant")
        << QByteArray("0.00000000000000000000000001") << 1e-26;
    // 2^53 + 1 lies halfway between two doubles: the truncated decimal decides, ties to even.
    QTest::newRow("halfway rounds to even") << QByteArray("9007199254740993") << 9007199254740992.0;
    // Sixteen digits before the point and three after make nineteen, so the last 1 is kept and
    // puts the value above the tie. In the next row the 1 is the twentieth digit and is dropped,
    // which leaves the exact tie.
    QTest::newRow("above halfway rounds up") << QByteArray("9007199254740993.001") << 9007199254740994.0;
    QTest::newRow("the 20th digit cannot lift it off the tie")
        << QByteArray("9007199254740993.0001") << 9007199254740992.0;
}

void TestCore::readsByItsOwnGrammar()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    const double got = read_resistance(std::string_view(text.constData(), text.size()));
    QVERIFY2(same_double(got, expected),
             qPrintable(QStringLiteral("got %1, expected %2").arg(describe(got), describe(expected))));
}

void TestCore::readsLongAndHugeTextsSafely()
{
    // A million digits after the point: one pass, the value is the first 19 digits.
    std::string longFraction = "3.";
    longFraction.append(1'000'000, '3');
    QCOMPARE(read_resistance(longFraction), 3.333333333333333333);

    // A million integer digits overflow; an exponent of a million digits saturates.
    QCOMPARE(read_resistance(std::string(1'000'000, '7')), inf);
    // Ten or so digits already exceed a 32-bit integer, so the exponent has to stop growing at
    // some bound. A count that wrapped round could give a finite number, or even the opposite
    // extreme.
    QCOMPARE(read_resistance("1e" + std::string(100'000, '9')), inf);
    QCOMPARE(read_resistance("1e-" + std::string(100'000, '9')), 0.0);
    // Many leading zeros before the point, then an exponent that brings the value back.
    QCOMPARE(read_resistance("0." + std::string(4000, '0') + "1e4001"), 1.0);
}

void TestCore::limitsIncludeBothEnds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lower limit") << 1.0 << true;
    QTest::newRow("upper limit") << 100000.0 << true;
    QTest::newRow("just below 1") << 0.999 << false;
    QTest::newRow("just above 100000") << 100000.5 << false;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("negative") << -5.0 << false;
    QTest::newRow("infinity") << inf << false;
    // Every comparison with NaN is false. A check phrased as "below lower or above upper" would
    // let it through, so accepts must ask whether the value lies inside.
    QTest::newRow("not a number") << not_a_number << false;
}

void TestCore::limitsIncludeBothEnds()
{
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QCOMPARE(resistance_range.accepts(value), accepted);
}

void TestCore::printsTwoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("digit before the point") << 0.2 << "0.20";
    QTest::newRow("no grouping") << 125001.25 << "125001.25";
    QTest::newRow("exact tie to even, down") << 2.125 << "2.12";
    QTest::newRow("exact tie to even, up") << 2.375 << "2.38";
    // A decimal that looks like a tie need not be one. The double nearest to 1.325 is slightly
    // smaller, so rounding the stored value gives 1.32; the one nearest to 1.135 is slightly
    // larger, which gives 1.14.
    QTest::newRow("1.325 is stored below the tie") << 1.325 << "1.32";
    QTest::newRow("1.135 is stored above the tie") << 1.135 << "1.14";
    QTest::newRow("2.675 is stored below the tie") << 2.675 << "2.67";
    QTest::newRow("rounding carries into the integer") << 9.999 << "10.00";
    QTest::newRow("negative") << -3.5 << "-3.50";
    QTest::newRow("large") << 1e20 << "100000000000000000000.00";
}

void TestCore::printsTwoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(two_decimals(value)), text);
}

// The sign is that of the rounded text, not of the value: -0.001 rounds to 0.00 and shows no
// minus, and 0.004 shows no plus.
void TestCore::printsSignedErrors_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("above") << 0.2249 << "+0.22";
    QTest::newRow("below") << -0.8 << "-0.80";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("below, rounded to zero") << -0.001 << "0.00";
    QTest::newRow("above, rounded to zero") << 0.004 << "0.00";
}

void TestCore::printsSignedErrors()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(signed_two_decimals(value)), text);
}

// Bit k of a code stands for the letter 'A' + k: C is 4, and ABD is 1 + 2 + 8 = 11. Letters must
// rise without repeats, so each code has one text, and BA is refused instead of being read as 3.
void TestCore::readsSwitchCodes_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("code");  // -1 where the text is no code
    QTest::newRow("one switch") << "C" << 0b0100;
    QTest::newRow("in order") << "ABD" << 0b1011;
    QTest::newRow("out of order") << "BA" << -1;
    QTest::newRow("a letter twice") << "AA" << -1;
    QTest::newRow("no such switch") << "AE" << -1;
    QTest::newRow("lower case") << "a" << -1;
    // With all switches open there are no letters, and an empty text is refused. State 0 therefore
    // has no text form, which is why the loop in the test starts at 1.
    QTest::newRow("none") << "" << -1;
    QTest::newRow("a space") << "A B" << -1;
}

void TestCore::readsSwitchCodes()
{
    QFETCH(QString, letters);
    QFETCH(int, code);
    const auto read = code_of_letters(letters.toStdString());
    QCOMPARE(read ? static_cast<int>(*read) : -1, code);
    // Every code with a switch closed reads back from its letters.
    for (unsigned c = 1; c < switch_states; ++c)
        QCOMPARE(code_of_letters(switch_letters(switches_of(c))), std::optional<unsigned>(c));
}

// The last two cells are the figures as displayed, so a row fails on rounding as well as on the
// formula. Radj starts as R2, and each closed switch puts its resistor in parallel; Vout is 1.25 *
// (R1 + Radj) / R1. With the defaults and no switch that is 1.25 * 2420 / 220 = 13.75.
void TestCore::evaluatesTheCircuit_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("radj");
    QTest::addColumn<QString>("vout");

    const QStringList defaults{"220", "2200", "10000", "10000", "10000", "10000"};
    QTest::newRow("defaults, no switch") << defaults << "" << "2200.00" << "13.75";
    QTest::newRow("defaults, SA") << defaults << "A" << "1803.28" << "11.50";
    QTest::newRow("defaults, SA SB") << defaults << "AB" << "1527.78" << "9.93";
    QTest::newRow("defaults, SA SB SC") << defaults << "ABC" << "1325.30" << "8.78";
    QTest::newRow("defaults, all four") << defaults << "ABCD" << "1170.21" << "7.90";
    QTest::newRow("a switch alone: SD") << defaults << "D" << "1803.28" << "11.50";
    // 1.25 * 53 / 50 is exactly 1.325 on paper, and its double lies just below that, hence 1.32.
    // R2 7 gives 1.425 in the next row, where the double lies just above, hence 1.43.
    QTest::newRow("R1 50, R2 3") << QStringList{"50", "3", "", "", "", ""} << "" << "3.00" << "1.32";
    QTest::newRow("R1 50, R2 7") << QStringList{"50", "7", "", "", "", ""} << "" << "7.00" << "1.43";
    QTest::newRow("all ones, all on") << QStringList{"1", "1", "1", "1", "1", "1"} << "ABCD" << "0.20" << "1.50";
    QTest::newRow("largest output") << QStringList{"1", "100000", "", "", "", ""} << "" << "100000.00" << "125001.25";
    QTest::newRow("R2 2.125 ties to even") << QStringList{"220", "2.125", "", "", "", ""} << "" << "2.12" << "1.26";
    QTest::newRow("R2 2.375 ties to even") << QStringList{"220", "2.375", "", "", "", ""} << "" << "2.38" << "1.26";
    QTest::newRow("a switched-off entry is never read")
        << QStringList{"220", "2200", "10000", "abc", "10000", "10000"} << "A" << "1803.28" << "11.50";
    // Letters end the number instead of scaling it: "10k" is 10 ohms, so Radj is 2200 * 10 / 2210
    // = 9.95 and not 1803.28. The three empty entries are accepted because their switches are
    // open.
    QTest::newRow("units and spaces as typed")
        << QStringList{" 220 ohm", "2.2e3", "10k", "", "", ""} << "A" << "9.95" << "1.31";
}

void TestCore::evaluatesTheCircuit()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, switches);
    QFETCH(QString, radj);
    QFETCH(QString, vout);

    const Entries entries(texts, switches);
    const Outcome outcome = evaluate(entries.inputs);
    QVERIFY(std::holds_alternative<Results>(outcome));
    const Results results = std::get<Results>(outcome);
    QCOMPARE(QString::fromStdString(two_decimals(results.radj)), radj);
    QCOMPARE(QString::fromStdString(two_decimals(results.vout)), vout);
}

// Both voltages are (50 + 3) / 50 * 1.25. output_voltage works in the wider type and is rounded to
// double at the end; the plain expression rounds to double after each operation and ends on a
// larger value. The two differ too little for QCOMPARE on doubles to notice, so they are compared
// with < and by their printed texts.
void TestCore::extendedPrecisionDecidesTheLastDigit()
{
    // 1.325 exactly: the 64-bit significand lands on the double just below it, plain double
    // arithmetic on the one just above, and the two show different last digits.
    const double stored = static_cast<double>(output_voltage(50.0, 3.0));
    const double plain = ((50.0 + 3.0) / 50.0) * 1.25;
    QVERIFY(stored < plain);
    QCOMPARE(QString::fromStdString(two_decimals(stored)), QStringLiteral("1.32"));
    QCOMPARE(QString::fromStdString(two_decimals(plain)), QStringLiteral("1.33"));

    // Each new Radj is rounded to double before it is used again.
    const double first = static_cast<double>(parallel_resistance(10000.0, 2200.0));
    const double second = static_cast<double>(parallel_resistance(10000.0, first));
    // The call is qualified because the variable results is already in scope in its own
    // initialiser and hides the function. The two 0.0 extras belong to open switches.
    const Results results = kavrel::core::results({220.0, 2200.0, {10000.0, 10000.0, 0.0, 0.0}, {true, true, false, false}});
    QCOMPARE(results.radj, second);
}

// Entries are checked in the order R1, R2, RA to RD, skipping those whose switch is open, and the
// first failure is the one reported. The rows with two bad entries pin the order; the last one
// shows that an open SA makes RB the first.
void TestCore::reportsTheFirstBadEntry_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<int>("entry");

    const QStringList good{"220", "2200", "10000", "10000", "10000", "10000"};
    auto with = [&](int k, const QString &text) {
        QStringList t = good;
        t[k] = text;
        return t;
    };
    QTest::newRow("R1 empty") << with(0, "") << "" << int(Entry::R1);
    QTest::newRow("R2 negative") << with(1, "-5") << "" << int(Entry::R2);
    QTest::newRow("RA below 1 with SA") << with(2, "0.999") << "A" << int(Entry::RA);
    QTest::newRow("RB above the limit with SB") << with(3, "100000.5") << "B" << int(Entry::RB);
    QTest::newRow("RC +INF with SC") << with(4, "+INF") << "C" << int(Entry::RC);
    QTest::newRow("RD +NAN with SD") << with(5, "+NAN") << "D" << int(Entry::RD);
    QTest::newRow("R1 and RA bad: R1 first") << QStringList{"abc", "2200", "0", "10000", "10000", "10000"} << "A" << int(Entry::R1);
    QTest::newRow("RA and RB bad: RA first") << QStringList{"220", "2200", "0", "0", "10000", "10000"} << "AB" << int(Entry::RA);
    QTest::newRow("RA bad but off: RB reported") << QStringList{"220", "2200", "0", "0", "10000", "10000"} << "B" << int(Entry::RB);
}

void TestCore::reportsTheFirstBadEntry()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, switches);
    QFETCH(int, entry);

    const Entries entries(texts, switches);
    const Outcome outcome = evaluate(entries.inputs);
    QVERIFY(std::holds_alternative<BadEntry>(outcome));
    QCOMPARE(int(std::get<BadEntry>(outcome).entry), entry);
}

// The limits come from the entries table, so these rows follow it if a range changes. Each limit
// is accepted and the very next double outside it is not, which leaves no room for a tolerance:
// below a limit of 1 the refused neighbour is about 1 - 1.1e-16.
void TestCore::readsEachEntryWithItsRange_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    for (const EntryInfo &e : entries) {
        const QByteArray name(e.name.data(), qsizetype(e.name.size()));
        QTest::addRow("%s at its lower end", name.constData()) << int(e.entry) << e.range.lower << true;
        QTest::addRow("%s at its upper end", name.constData()) << int(e.entry) << e.range.upper << true;
        QTest::addRow("%s just below", name.constData())
            << int(e.entry) << std::nextafter(e.range.lower, 0.0) << false;
        QTest::addRow("%s just above", name.constData())
            << int(e.entry) << std::nextafter(e.range.upper, inf) << false;
    }
}

void TestCore::readsEachEntryWithItsRange()
{
    QFETCH(int, entry);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    // Only this entry's text changes; every switch is closed so that every entry is read.
    const std::string text = shortest(value);
    // A default Inputs must already hold acceptable texts for the other five entries, since
    // accepted rows expect the whole reading to succeed. The text from shortest has to carry
    // enough digits to read back as the same double; with too few, a refused neighbour would turn
    // into the limit.
    Inputs inputs;
    inputs.texts[std::size_t(entry)] = text;
    inputs.switches = switches_of(0b1111);
    const auto read_in = read(inputs);
    if (accepted) {
        QVERIFY(std::holds_alternative<Divider>(read_in));
        QVERIFY(same_double(std::get<Divider>(read_in)[Entry(entry)], value));
    } else {
        QVERIFY(std::holds_alternative<BadEntry>(read_in));
        QCOMPARE(int(std::get<BadEntry>(read_in).entry), entry);
        QVERIFY(same_double(std::get<BadEntry>(read_in).value, value));
    }
}

void TestCore::oneReadingServesEverySwitchState_data()
{
    QTest::addColumn<QStringList>("texts");
    // Extras of different values, so that one put in the wrong place changes the results.
    QTest::newRow("defaults") << QStringList{"220", "2200", "10000", "10000", "10000", "10000"};
    QTest::newRow("four different extras") << QStringList{"220", "2200", "13000", "5100", "1300", "820"};
    QTest::newRow("extended precision shows") << QStringList{"50", "3", "7", "11", "2.125", "100000"};
}

void TestCore::oneReadingServesEverySwitchState()
{
    // What steps and the switch table rely on: read once with every switch closed, then the
    // arithmetic for each state gives what reading for that state gives, bit for bit.
    QFETCH(QStringList, texts);
    Entries all(texts, "ABCD");
    const Divider divider = std::get<Divider>(read(all.inputs));
    // Bit 0 of mask is SA and bit 3 is SD, so 0 to 15 covers every combination. evaluate reads the
    // texts afresh for the state, while divider.with starts from the resistances already read and
    // takes the new switches.
    for (unsigned mask = 0; mask < 16; ++mask) {
        Inputs one = all.inputs;
        one.switches = switches_of(mask);
        const Results expected = std::get<Results>(evaluate(one));
        const Results got = results(divider.with(one.switches));
        QVERIFY2(same_double(got.radj, expected.radj) && same_double(got.vout, expected.vout),
                 qPrintable(QStringLiteral("switches %1").arg(mask, 4, 2, QChar('0'))));
    }
}

void TestCore::anOpenSwitchsEntryStaysUnread()
{
    // A state the reading did not cover shows as not-a-number, never as a plausible value.
    const Entries entries({"220", "2200", "10000", "abc", "10000", "0"}, "A");
    // "abc" for RB and "0" for RD would both be refused behind a closed switch. Only SA is closed,
    // so the reading succeeds and leaves NaN in the places of RB, RC and RD.
    const Divider divider = std::get<Divider>(read(entries.inputs));
    QCOMPARE(divider.extras[0], 10000.0);
    QVERIFY(std::isnan(divider.extras[1]) && std::isnan(divider.extras[2]) && std::isnan(divider.extras[3]));
    // Closing SB brings extras[1] into the parallel formula, and NaN passes through each
    // arithmetic step to Vout. The divider itself still has SA alone closed and gives 11.50 on the
    // next line.
    QVERIFY(std::isnan(results(divider.with(switches_of(0b0011))).vout));
    QCOMPARE(QString::fromStdString(two_decimals(results(divider).vout)), QStringLiteral("11.50"));
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
