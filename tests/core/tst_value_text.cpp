// Resistances as people write them: the letter-and-digit codes and plain numbers, each read
// to the very double its plain decimal gives in the window, and everything else refused.

#include "calculation/read_resistance.h"
#include "engine/eseries.h"
#include "engine/value_text.h"
#include "engine/values.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace kavrel::core;

// Checks resistance text in both directions: read_value turns text into a double, value_code turns
// a double into a code, and read_stock applies the same notation to a whole list. Each slot ending
// in _data fills a table, and QtTest runs the slot of the same name without that ending once for
// each row, which fetches its columns by name and type. The round-trip slot has no table: it loops
// over standard values and random doubles, feeding what value_code writes straight back into
// read_value.
class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void readsCodesAndPlainNumbers_data();
    void readsCodesAndPlainNumbers();
    void refusesAnythingElse_data();
    void refusesAnythingElse();
    void writesTheCode_data();
    void writesTheCode();
    void everyCodeReadsBackToItsValue();
    void stockListsTakeCodes_data();
    void stockListsTakeCodes();
};

void TestValueText::readsCodesAndPlainNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");  // the plain decimal it stands for, as the window reads it
    const char *const rows[][2] = {
        {"4k7", "4700"},       {"4K7", "4700"},      {"4.7k", "4700"},    {"4.7 k", "4700"},
        {"2R2", "2.2"},        {"2r2", "2.2"},       {"R47", "0.47"},     {"470R", "470"},
        {"1M", "1000000"},     {"1M5", "1500000"},   {"10k", "10000"},    {"100k", "100000"},
        {"4k75", "4750"},      {"1k00", "1000"},     {"0k1", "100"},      {"1G", "1e9"},
        {"2T2", "2.2e12"},     {"220", "220"},       {"4.7", "4.7"},      {".5", "0.5"},
        {"1e3", "1000"},       {"4.7E+3", "4700"},   {"1.", "1"},         {"  4k7\r", "4700"},
        {"220 ohm", "220"},    {"10 kOhms", "10000"}, {"4k7 OHM", "4700"},
        {"12.1k", "12100"},    {"9k88", "9880"},
        // Figures beyond a double's: the same rounding as the plain decimal.
        {"1k00000000000000000000001", "1000.00000000000000000000001"},
    };
    // The text doubles as the row's name, so a failure names the input that caused it.
    for (const auto &[text, decimal] : rows)
        QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(decimal);
    // The bytes are UTF-8 for the Greek capital omega, U+03A9. The next row has the ohm sign,
    // U+2126: it looks the same but is a different character, so accepting one does not show that
    // the other is accepted.
    QTest::newRow("omega after a code") << QString::fromUtf8("4k7\xCE\xA9") << "4700";
    QTest::newRow("ohm sign after a space") << QString::fromUtf8("4.7 k \xE2\x84\xA6") << "4700";
}

void TestValueText::readsCodesAndPlainNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    const auto got = read_value(text.toStdString());
    // QVERIFY leaves the slot when it fails, so *got below is not reached with an empty result.
    QVERIFY(got.has_value());
    QCOMPARE(*got, read_resistance(decimal.toStdString()));
}

void TestValueText::refusesAnythingElse_data()
{
    QTest::addColumn<QString>("text");
    // Each of these starts with a number the window's reader would take; none may be read as it.
    for (const char *text : {"", "   ", "abc", "-5", "+220", "10x", "4k7k", "4.7k7", "4 k7", "1m",
                             "10mohm", "2,2k", "2,2", "1.5.3", "1e", "1e3k", "k", "R", ".", "e3",
                             "0x10", "4k7 ohmx", "ohm", "10 k ohm ohm", "INF", "+INF", "NAN",
                             "4k7#", "1 000", "10kk", "1kR", "R4k7"})
        QTest::newRow(*text ? text : "empty") << QString::fromUtf8(text);
}

void TestValueText::refusesAnythingElse()
{
    QFETCH(QString, text);
    const auto got = read_value(text.toStdString());
    // On a failure the message shows the number the text was taken for; value_or keeps the
    // expression defined when there is none.
    QVERIFY2(!got.has_value(), qPrintable(QStringLiteral("read as %1").arg(got.value_or(0))));
}

void TestValueText::writesTheCode_data()
{
    QTest::addColumn<double>("ohm");
    QTest::addColumn<QString>("code");
    QTest::newRow("a kilohm value") << 4700.0 << "4k7";
    QTest::newRow("whole kilohms") << 10000.0 << "10k";
    QTest::newRow("three figures of kilohms") << 4750.0 << "4k75";
    QTest::newRow("the top of the range") << 100000.0 << "100k";
    QTest::newRow("one kilohm") << 1000.0 << "1k";
    QTest::newRow("ohms with a decimal") << 2.2 << "2R2";
    QTest::newRow("whole ohms") << 470.0 << "470R";
    QTest::newRow("one ohm") << 1.0 << "1R";
    QTest::newRow("below one ohm") << 0.47 << "R47";
    QTest::newRow("megohms") << 1e6 << "1M";
    // 12345.678 / 1000 = 12.345678, and the k takes the place of the point.
    QTest::newRow("a stock value of many figures") << 12345.678 << "12k345678";
    // 1.5e15 / 1e12 = 1500, so the figures before the letter may run past three here.
    QTest::newRow("beyond teraohms the letter stays T") << 1.5e15 << "1500T";
}

void TestValueText::writesTheCode()
{
    QFETCH(double, ohm);
    QFETCH(QString, code);
    // A value without a code turns into "none", which matches no row, so it shows as a plain
    // mismatch.
    QCOMPARE(QString::fromStdString(value_code(ohm).value_or("none")), code);
}

void TestValueText::everyCodeReadsBackToItsValue()
{
    for (const Series series : {Series::E6, Series::E24, Series::E192}) {
        for (const StandardValue v : standard_values(series)) {
            const auto code = value_code(v.ohm());
            QVERIFY(code.has_value());
            QCOMPARE(read_value(*code), std::optional<double>(v.ohm()));
        }
    }
    // Any double a stock list can hold, with all seventeen figures.
    std::mt19937_64 random(20261225);
    // The draw is uniform in the exponent, not in the value, so small values are not crowded out:
    // 16 decades from 0.001 to 1e13 share 20000 draws, about 1250 each.
    std::uniform_real_distribution<double> exponent(-3, 13);
    for (int k = 0; k < 20000; ++k) {
        const double ohm = std::pow(10.0, exponent(random));
        const auto code = value_code(ohm);
        QVERIFY(code.has_value());
        // The comparison is exact, and an empty optional equals no number, so both a refusal and
        // an error in the last bit fail here.
        QVERIFY2(read_value(*code) == ohm, code->c_str());
    }
    for (const double none : {0.0, -1.0, static_cast<double>(INFINITY), static_cast<double>(NAN)})
        QVERIFY(!value_code(none).has_value());
}

void TestValueText::stockListsTakeCodes_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("texts");  // empty: refused
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("fault");
    // Five lines give four values: 4k7 and 4.7k are the same 4700, the text after # is dropped,
    // and the result is in ascending order.
    QTest::newRow("codes as on the shelf labels")
        << "4k7\n10k # reel 3\n2R2\n470R\n4.7k\n" << QStringList{"2.2", "470", "4700", "10000"} << 0 << 0;
    QTest::newRow("10k is ten kilohms, not 10 ohm")
        << "10k\n" << QStringList{"10000"} << 0 << 0;
    QTest::newRow("a letter the codes do not have")
        << "220\n10x\n" << QStringList{} << 2 << static_cast<int>(StockFault::not_a_value);
    // 1M is a well-formed code, so the fault is its size and not its spelling.
    QTest::newRow("a code above the range")
        << "220\n1M\n" << QStringList{} << 2 << static_cast<int>(StockFault::outside_range);
    QTest::newRow("a comma for the point")
        << "2,2k\n" << QStringList{} << 1 << static_cast<int>(StockFault::not_a_value);
}

void TestValueText::stockListsTakeCodes()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, texts);
    QFETCH(int, line);
    QFETCH(int, fault);
    const auto read = read_stock(contents.toStdString());
    if (texts.isEmpty()) {
        const auto *bad = std::get_if<BadStockLine>(&read);
        QVERIFY(bad != nullptr);
        QCOMPARE(bad->line, line);
        QCOMPARE(static_cast<int>(bad->fault), fault);
        return;
    }
    QStringList got;
    // std::get throws if the list was refused, which fails the row. Comparing the texts in
    // sequence checks order and merging as well as the values.
    for (const Value &v : std::get<Values>(read))
        got << QString::fromStdString(v.text);
    QCOMPARE(got, texts);
}

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_value_text.moc"
