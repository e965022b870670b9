// How kavrel-calc writes texts: JSON string literals stay valid for any bytes, a user's text
// in a message stays on its line, CSV fields are quoted where they must be.

#include "cli/text.h"

#include "calculation/read_resistance.h"

#include <cstring>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace kavrel::cli;

// Holds the four text routines of kavrel-calc to fixed byte strings: json_string, quoted,
// append_csv_field and parse_number. Each check is a pair of slots: Qt Test calls the _data slot
// to fill a table, then runs the slot of the same name once per row, which fetches its columns by
// name. Rows share no state, so their order does not matter. Texts travel as QByteArray and reach
// the routines as a view with an explicit length, so a NUL byte arrives like any other.
class TestCliText : public QObject {
    Q_OBJECT

private slots:
    void jsonString_data();
    void jsonString();
    void quotedMessageText_data();
    void quotedMessageText();
    void csvField_data();
    void csvField();
    void optionNumber_data();
    void optionNumber();
};

void TestCliText::jsonString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("literal");
    QTest::newRow("plain") << QByteArray("AB") << QByteArray("\"AB\"");
    QTest::newRow("empty") << QByteArray("") << QByteArray("\"\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("control bytes") << QByteArray("\x01\n\x1f", 3) << QByteArray("\"\\u0001\\u000a\\u001f\"");
    // The length 3 is needed: without it the QByteArray would end at the NUL and hold a plain a.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("DEL needs no escape") << QByteArray("\x7f") << QByteArray("\"\x7f\"");
    // The literals are split before the A because a hex escape takes in every hex digit that
    // follows it.
    QTest::newRow("two-byte UTF-8 kept: micro sign") << QByteArray("\xc2\xb5" "A") << QByteArray("\"\xc2\xb5" "A\"");
    QTest::newRow("three-byte UTF-8 kept: ohm sign") << QByteArray("\xe2\x84\xa6") << QByteArray("\"\xe2\x84\xa6\"");
    QTest::newRow("four-byte UTF-8 kept") << QByteArray("\xf0\x9f\x94\x8c") << QByteArray("\"\xf0\x9f\x94\x8c\"");
    QTest::newRow("Latin-1 byte replaced") << QByteArray("10\xb5" "A") << QByteArray("\"10\xef\xbf\xbd" "A\"");
    QTest::newRow("byte 0xff replaced") << QByteArray("\xff") << QByteArray("\"\xef\xbf\xbd\"");
    QTest::newRow("stray continuation byte") << QByteArray("\x80" "1") << QByteArray("\"\xef\xbf\xbd" "1\"");
    // C0 AF would decode to 2F, a slash, in two bytes where one is enough. Each bad byte gives its
    // own U+FFFD (EF BF BD), so two bytes become two marks.
    QTest::newRow("overlong form, each byte replaced") << QByteArray("\xc0\xaf") << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\"");
    QTest::newRow("overlong three-byte form") << QByteArray("\xe0\x80\xaf") << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    // ED A0 80 would decode to U+D800, which UTF-8 does not allow.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    // These four bytes would decode to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    QTest::newRow("cut short at the end") << QByteArray("A\xe2\x84") << QByteArray("\"A\xef\xbf\xbd\xef\xbf\xbd\"");
    // E2 is replaced alone and the quote after it is still escaped; taken as part of the broken
    // sequence it would be lost, and left bare it would end the literal early.
    QTest::newRow("cut short by a quote") << QByteArray("\xe2\"") << QByteArray("\"\xef\xbf\xbd\\\"\"");
}

void TestCliText::jsonString()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, literal);
    const std::string got = json_string(std::string_view(text.constData(), text.size()));
    QCOMPARE(QByteArray::fromStdString(got), literal);

    // A JSON parser accepts it, and what it reads is already well formed: written again, it
    // gives the same literal.
    QJsonParseError error{};
    // The brackets make the literal a whole JSON document, an array whose element 0 is the string.
    const auto doc = QJsonDocument::fromJson("[" + literal + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // For the byte 0xff the parser hands back U+FFFD, and the second pass must keep its three
    // bytes rather than replace them again.
    const QByteArray read = doc.array().at(0).toString().toUtf8();
    QCOMPARE(QByteArray::fromStdString(json_string(std::string_view(read.constData(), read.size()))),
             literal);
}

void TestCliText::quotedMessageText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("10k") << QByteArray("\"10k\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\") << QByteArray("\"a\\\"b\\\\\"");
    QTest::newRow("named control bytes") << QByteArray("\t\n\r") << QByteArray("\"\\t\\n\\r\"");
    // DEL is escaped here, though the JSON form leaves it as it is.
    QTest::newRow("other control bytes and DEL") << QByteArray("\x01\x1b\x7f") << QByteArray("\"\\x01\\x1b\\x7f\"");
    QTest::newRow("bytes outside well-formed UTF-8") << QByteArray("10\xb5\xff\xc0\xaf") << QByteArray("\"10\\xb5\\xff\\xc0\\xaf\"");
    QTest::newRow("UTF-8 cut short") << QByteArray("\xe2\x84") << QByteArray("\"\\xe2\\x84\"");
    QTest::newRow("printable UTF-8 as given: micro and ohm signs") << QByteArray("4\xc2\xb5\xe2\x84\xa6") << QByteArray("\"4\xc2\xb5\xe2\x84\xa6\"");
    QTest::newRow("C1 control, well formed") << QByteArray("\xc2\x85") << QByteArray("\"\\u0085\"");
    // Well formed, but one reorders the text shown after it and the other breaks the line, so both
    // appear as code points: E2 80 AE is U+202E, E2 80 A8 is U+2028.
    QTest::newRow("right-to-left override and line separator") << QByteArray("a\xe2\x80\xae" "b\xe2\x80\xa8") << QByteArray("\"a\\u202eb\\u2028\"");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf" "1") << QByteArray("\"\\ufeff1\"");
    QTest::newRow("exactly 40 characters: whole") << QByteArray(40, '7') << "\"" + QByteArray(40, '7') + "\"";
    // The limit counts characters of the text, while the suffix gives the full length in bytes.
    QTest::newRow("41 characters: cut, with the length") << QByteArray(41, '7') << "\"" + QByteArray(40, '7') + "\"... (41 bytes)";
    QTest::newRow("131071 characters") << QByteArray(131071, 'x') << "\"" + QByteArray(40, 'x') + "\"... (131071 bytes)";
    // 20 letters and 30 ohm signs are 50 characters in 20 + 90 = 110 bytes; the first 40
    // characters are the letters and 20 signs.
    QTest::newRow("a character is counted once, whatever its bytes")
        << QByteArray(20, 'a') + QByteArray("\xe2\x84\xa6").repeated(30)
        << "\"" + QByteArray(20, 'a') + QByteArray("\xe2\x84\xa6").repeated(20) + "\"... (110 bytes)";
    // The first line feed is character 40 and is shown as a whole two-byte escape; the second is
    // character 41 and is cut.
    QTest::newRow("an escape is one character") << QByteArray(39, 'a') + "\n\n"
        << "\"" + QByteArray(39, 'a') + "\\n\"... (41 bytes)";
}

void TestCliText::quotedMessageText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(quoted(std::string_view(text.constData(), text.size()))), shown);
}

void TestCliText::csvField_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("written");
    // Spaces alone do not call for quotes and are not trimmed.
    QTest::newRow("plain") << QByteArray(" 220 ohm") << QByteArray(" 220 ohm");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("comma") << QByteArray("2,2") << QByteArray("\"2,2\"");
    QTest::newRow("quote doubled") << QByteArray("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
    QTest::newRow("lone carriage return") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
}

void TestCliText::csvField()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, written);
    // Starting with text already in the string shows that the field is added after it and nothing
    // before it is changed.
    std::string out = "x,";
    append_csv_field(out, std::string_view(field.constData(), field.size()));
    QCOMPARE(QByteArray::fromStdString(out), "x," + written);
}

void TestCliText::optionNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("1.25") << true;
    QTest::newRow("exponent") << QByteArray("1e-3") << true;
    QTest::newRow("negative") << QByteArray("-40") << true;
    QTest::newRow("no leading digit") << QByteArray(".5") << true;
    // Just above halfway between 1 and 1 + 2^-52: rounding on every digit gives 1 + 2^-52,
    // the window's 19 significant digits give 1
    QTest::newRow("beyond 19 significant digits")
        << QByteArray("1.000000000000000111022302462515654042363166809082031250001") << true;
    QTest::newRow("many integer digits") << QByteArray("12345678901234567890123") << true;
    QTest::newRow("decimal comma") << QByteArray("1,5") << false;
    QTest::newRow("a unit after it") << QByteArray("10k") << false;
    QTest::newRow("leading plus") << QByteArray("+5") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("infinity") << QByteArray("inf") << false;
    // Overflow is a refusal, not an infinite value.
    QTest::newRow("beyond a double") << QByteArray("1e999") << false;
}

void TestCliText::optionNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    const auto number = parse_number(view);
    // A mismatch returns from the test here, so the optional is dereferenced below only when it
    // holds a value.
    QCOMPARE(number.has_value(), accepted);
    if (accepted) {
        const double entry = kavrel::core::read_resistance(view);
        // Compared bit for bit, since QCOMPARE on doubles is fuzzy and would pass a difference in
        // the last place, such as 1 against 1 + 2^-52.
        QVERIFY2(std::memcmp(&*number, &entry, sizeof entry) == 0, text.constData());
    }
}

QTEST_GUILESS_MAIN(TestCliText)
#include "tst_cli_text.moc"
