// The design file: the strict JSON reader under it, the document's round trip, and the
// documents it refuses, each with a reason a person can act on.

#include "designfile/design_file.h"
#include "calculation/fixed_text.h"
#include "designfile/json.h"
#include "tests/core/colliding_keys.h"

#include <QtTest>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace kavrel::core;

// Lets a DesignSettings sit in a cell of the roundTrip table, which Qt stores by metatype. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(DesignSettings)

namespace {

// With designed set, the settings are designed first and the results go into the text; std::get
// throws where the targets cannot be met, so such settings must be solvable. Without it, the null
// pointer asks for a text of the inputs alone.
std::string document(const DesignSettings &s, bool designed)
{
    if (!designed)
        return design_file_text(s, nullptr);
    const auto outcome = design(design_request(s));
    return design_file_text(s, &std::get<Design>(outcome));
}

// A designed document with one piece of its text replaced.
QByteArray edited(const char *from, const char *to)
{
    DesignSettings s;
    s.vout = 13.75;
    s.steps = {12, 9, 5, 3.3};
    s.r1 = 220;
    QByteArray text = QByteArray::fromStdString(document(s, true));
    const auto at = text.indexOf(from);
    // A piece that is not in the document gives a plain sentence, which is not JSON. The case then
    // fails on the wrong message instead of going on with an unedited document. Where the piece
    // occurs more than once, the first place is the one replaced.
    if (at < 0)
        return "the case's text is not in the document: " + QByteArray(from);
    return text.replace(at, static_cast<qsizetype>(qstrlen(from)), to);
}

// The value written back compactly: the reader's whole tree, keys and order included.
std::string written(const json::Value &v)
{
    switch (v.kind) {
    case json::Value::Kind::null: return "null";
    case json::Value::Kind::boolean: return v.boolean ? "true" : "false";
    case json::Value::Kind::number: return json::number(v.number);
    case json::Value::Kind::string: return json::string(v.text());
    case json::Value::Kind::array: {
        std::string out = "[";
        for (const json::Value &item : v.items())
            out += (out.size() > 1 ? "," : "") + written(item);
        return out + "]";
    }
    case json::Value::Kind::object: {
        std::string out = "{";
        for (const json::Member &m : v.members())
            out += (out.size() > 1 ? "," : "") + json::string(m.key) + ":" + written(m.value);
        return out + "}";
    }
    }
    return {};
}

// An object of count keys "<prefix>0".. with each key's number as its value, and then tail.
QByteArray keys(const char *prefix, int count, const QByteArray &tail = {})
{
    QByteArray out = "{";
    // keys("k", 2) gives {"k0":0,"k1":1}. The tail is put in as it is, so it must bring its own
    // leading comma: with ,"k0":1 the object ends in a repeat of its first key.
    for (int k = 0; k < count; ++k)
        out += (k ? "," : "") + ('"' + QByteArray(prefix) + QByteArray::number(k) + "\":") + QByteArray::number(k);
    return out + tail + "}";
}

// An object of count keys that the standard library's hash gives one value, then tail; the
// keys themselves, in order, go to written where it is given.
QByteArray colliding(int count, const QByteArray &tail = {}, std::vector<std::string> *written = nullptr)
{
    QByteArray out = "{";
    int k = 0;
    // The callback takes one key at a time and returns true while more are wanted. The key goes
    // into the text before it is moved into the list, since a moved-from string may be empty. The
    // count is tested after a key is added, so count must be at least 1.
    kavrel::testing::colliding_keys([&](std::string key) {
        out += (k ? "," : "") + ('"' + QByteArray::fromStdString(key) + "\":") + QByteArray::number(k);
        if (written)
            written->push_back(std::move(key));
        return ++k < count;
    });
    return out + tail + "}";
}

}  // namespace

// The slots go from the bottom up: the JSON reader, its duplicate-key check, the stock list, then
// whole documents written, read and refused. Each _data slot fills the table for the slot named
// after it, which runs once per row. No slot leaves state for another, so one can be run alone.
class TestDesignFile : public QObject {
    Q_OBJECT

private slots:
    void json_data();
    void json();
    void duplicateKeys_data();
    void duplicateKeys();
    void collidingKeysShareOneHash();
    void stockIsReadOnce_data();
    void stockIsReadOnce();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void resultsAreWorkedOutAgain();
    void wholeNumbersFromTheirDigits_data();
    void wholeNumbersFromTheirDigits();
    void byteOrderMark();
};

void TestDesignFile::json_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("nested values") << QByteArray(R"({"a":[1,-2.5e3,true,false,null,"x"],"b":{}})") << true;
    QTest::newRow("white space everywhere") << QByteArray(" {\n\t\"a\" :\r\n[ ] } ") << true;
    QTest::newRow("escapes and a surrogate pair") << QByteArray(R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])") << true;
    QTest::newRow("raw UTF-8") << QByteArray("[\"\xc3\xa9\xe2\x82\xac\"]") << true;
    QTest::newRow("duplicate key") << QByteArray(R"({"a":1,"a":2})") << false;
    QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
    QTest::newRow("leading zero") << QByteArray("[01]") << false;
    QTest::newRow("bare point") << QByteArray("[1.]") << false;
    QTest::newRow("plus sign") << QByteArray("[+1]") << false;
    QTest::newRow("beyond a double") << QByteArray("[1e999]") << false;
    QTest::newRow("NaN word") << QByteArray("[NaN]") << false;
    QTest::newRow("single quotes") << QByteArray("['a']") << false;
    QTest::newRow("raw control byte in a string") << QByteArray("[\"a\tb\"]") << false;
    QTest::newRow("lone high surrogate") << QByteArray(R"(["\ud83d"])") << false;
    QTest::newRow("lone low surrogate") << QByteArray(R"(["\ude00"])") << false;
    // C0 AF spells "/" (2F) in two bytes where UTF-8 allows one. Accepting it would give one
    // character two byte forms, and keys that mean the same would compare as different.
    QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]") << false;
    QTest::newRow("cut short") << QByteArray(R"({"a":[1,2)") << false;
    QTest::newRow("two documents") << QByteArray("{} {}") << false;
    QTest::newRow("comment") << QByteArray("[1 /* one */]") << false;
    QTest::newRow("empty text") << QByteArray("") << false;
    // Nested brackets can cost a level of recursion each, so depth has a limit. This row and the
    // next place it between 60 and 99 without fixing the exact figure.
    QTest::newRow("nested too deeply") << QByteArray(100, '[') + QByteArray(100, ']') << false;
    QTest::newRow("deep but within the limit") << QByteArray(60, '[') + QByteArray(60, ']') << true;
}

void TestDesignFile::json()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const auto parsed = json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(std::holds_alternative<json::Document>(parsed), valid);
    // This row alone has its decoded text checked, and it is found by its tag, so the tag here
    // must match the row's name. The pair d83d de00 joins to 10000 + 3d * 400 + 200 = 1f600 in
    // hexadecimal, which is f0 9f 98 80 in UTF-8.
    if (valid && QByteArray(QTest::currentDataTag()) == "escapes and a surrogate pair") {
        const std::string s(std::get<json::Document>(parsed).top.items()[0].text());
        QCOMPARE(QByteArray::fromStdString(s), QByteArray("\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"));
    }
    if (const auto *e = std::get_if<json::Error>(&parsed))
        QVERIFY(e->line >= 1 && e->column >= 1 && !e->reason.empty());
}

// Keys are told apart after unescaping, within each object alone, however many an object has
// (a long object is indexed rather than searched through).
void TestDesignFile::duplicateKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("twice");  // the key written twice, or empty for a document read
    QTest::newRow("a thousand keys, all different") << keys("k", 1000) << QByteArray();
    QTest::newRow("the last of a thousand keys repeats the first")
        << keys("k", 1000, R"(,"k0":1)") << QByteArray(R"("k0")");
    QTest::newRow("the seventeenth key repeats the sixteenth")
        << keys("k", 16, R"(,"k15":1)") << QByteArray(R"("k15")");
    QTest::newRow("the same key once escaped") << QByteArray(R"({"ab":1,"\u0061b":2})") << QByteArray(R"("\u0061b")");
    QTest::newRow("the same keys in sibling objects")
        << "[" + keys("k", 40) + "," + keys("k", 40) + "]" << QByteArray();
    QTest::newRow("an object's keys again in an object inside it")
        << keys("k", 30, "," + ("\"inner\":" + keys("k", 30))) << QByteArray();
    QTest::newRow("the last of keys alike in their first eight bytes repeats one")
        << keys("kavrel-design-", 100, R"(,"kavrel-design-42":1)") << QByteArray(R"("kavrel-design-42")");
    // "ab" and "ab" with a NUL are different keys, so a comparison must go by length and not stop
    // at the zero byte.
    QTest::newRow("a key and the same with a NUL after it, in a long object")
        << keys("k", 20, R"(,"ab":1,"ab\u0000":2)") << QByteArray();
    QTest::newRow("the key with the NUL twice, in a long object")
        << keys("k", 20, R"(,"ab\u0000":1,"ab":2,"ab\u0000":3)") << QByteArray(R"("ab\u0000")");
    std::vector<std::string> crowded;
    // Only the first and the tenth key are needed from this list. The rows below build their
    // objects with new calls, so colliding_keys has to give the same keys in the same order each
    // time.
    colliding(40, {}, &crowded);
    QTest::newRow("a thousand keys the standard library's hash gives one value") << colliding(1000) << QByteArray();
    QTest::newRow("the last of a thousand keys of one hash repeats the first")
        << colliding(1000, ",\"" + QByteArray::fromStdString(crowded[0]) + "\":1")
        << "\"" + QByteArray::fromStdString(crowded[0]) + '"';
    QTest::newRow("the last of forty keys of one hash repeats the tenth")
        << colliding(40, ",\"" + QByteArray::fromStdString(crowded[9]) + "\":1")
        << "\"" + QByteArray::fromStdString(crowded[9]) + '"';
    // The inner object also has a k19, which must not count. The outer object's own keys have to
    // survive while the inner one is read, so that its second k19 is found.
    QTest::newRow("a key twice after a long object inside")
        << keys("k", 20, "," + ("\"inner\":" + keys("k", 50)) + R"(,"k19":0)") << QByteArray(R"("k19")");
}

void TestDesignFile::duplicateKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, twice);
    const auto parsed = json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (twice.isEmpty()) {
        QVERIFY(std::holds_alternative<json::Document>(parsed));
        // Comparing the whole text proves that no key was lost, merged or moved. It works because
        // these rows are written without white space and with escapes spelled as the writer spells
        // them.
        QCOMPARE(QByteArray::fromStdString(written(std::get<json::Document>(parsed).top)), text);
        return;
    }
    QVERIFY(std::holds_alternative<json::Error>(parsed));
    const auto &e = std::get<json::Error>(parsed);
    QVERIFY2(e.reason.find("twice") != std::string::npos, e.reason.c_str());
    QCOMPARE(e.column, static_cast<std::size_t>(text.lastIndexOf(twice) + 1));
}

// The fixture above is what its rows say, where the standard library is the one it was made for.
void TestDesignFile::collidingKeysShareOneHash()
{
    std::vector<std::string> keys;
    colliding(200, {}, &keys);
    // The keys must be distinct, or equal hashes would prove nothing. The hash itself is checked
    // for libstdc++ with a 64-bit size_t only; with another library the keys are still valid test
    // data, though they need not collide.
    QCOMPARE(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
#if defined(__GLIBCXX__) && SIZE_MAX == UINT64_MAX
    for (const std::string &key : keys)
        QCOMPARE(std::hash<std::string_view>{}(key), std::hash<std::string_view>{}(keys[0]));
#endif
}

// A stock list keeps its texts as given, for the file, and what they read as, for designs.
void TestDesignFile::stockIsReadOnce_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<double>>("values");  // sorted, each once; empty where refused
    QTest::addColumn<int>("bad_line");           // 0 where read
    // Stock texts follow another grammar than the calculator's entries: here the letter takes the
    // place of the decimal point and scales, so 4k7 is 4700, and a stray letter as in 10x is
    // refused instead of ending the number.
    QTest::newRow("as people write them") << QStringList{"4k7", "1k", "220"} << QList<double>{220, 1000, 4700} << 0;
    QTest::newRow("one value in two ways") << QStringList{"4k7", "4700"} << QList<double>{4700} << 0;
    QTest::newRow("a text that is no value") << QStringList{"220", "10x"} << QList<double>{} << 2;
    QTest::newRow("a value beyond the range") << QStringList{"1M"} << QList<double>{} << 1;
}

void TestDesignFile::stockIsReadOnce()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, values);
    QFETCH(int, bad_line);
    std::vector<std::string> given;
    for (const QString &t : texts)
        given.push_back(t.toStdString());
    const StockList list(given);
    QVERIFY(list.texts() == given);
    QCOMPARE(list.fault() ? list.fault()->line : 0, bad_line);
    QCOMPARE(list.values() != nullptr, bad_line == 0);
    QList<double> read;
    for (const Value &v : list.values() ? *list.values() : Values{})
        read.append(v.ohm);
    QCOMPARE(read, values);
}

void TestDesignFile::roundTrip_data()
{
    QTest::addColumn<DesignSettings>("settings");
    QTest::addColumn<bool>("designed");
    DesignSettings plain;
    plain.vout = 13.75;
    plain.steps = {12, 9, 5, 3.3};
    QTest::newRow("cumulative, designed") << plain << true;
    QTest::newRow("inputs only") << plain << false;
    DesignSettings other;
    other.vout = 15.1;
    other.steps = {0.1 + 0.2 + 11, 5};  // a double with seventeen digits
    other.mode = StepMode::single;
    other.series = Series::E96;
    // An empty r1 leaves the choice of R1 to the design, the "auto" of the row's name.
    other.r1.reset();
    other.min_load_ma = 3.5;
    other.search = true;
    other.tolerance_pct = 1;
    other.vref = {1.2, 1.25, 1.3};
    other.iadj_ua = {50, 100};
    other.rating_w = 0.125;
    other.board = BoardSettings{0.5, std::array<double, 2>{15, 18}, 100, 2, 50, 40, 150, 35, 100, {0, 70}};
    other.monte_carlo = MonteCarloSettings{1000000, largest_seed - 1, Distribution::uniform, 1.5};
    QTest::newRow("single, auto R1, every spread, board, boards") << other << true;
    DesignSettings optional_parts = plain;
    optional_parts.board = BoardSettings{};
    optional_parts.monte_carlo = MonteCarloSettings{};
    QTest::newRow("board and boards without their optional figures") << optional_parts << true;
    DesignSettings coded;
    coded.vout = 12;
    coded.targets = {{1, 9}, {3, 5}};  // A and AB
    coded.r1.reset();
    coded.search_r1 = true;
    coded.series = Series::E12;
    QTest::newRow("targets for codes, R1 searched") << coded << true;
    DesignSettings stock = plain;
    stock.steps = {9};
    stock.stock = StockList(std::vector<std::string>{"100", "220", "330", "470", "1000", "2200", "4700", "10000"});
    QTest::newRow("values on hand") << stock << true;
    DesignSettings written = stock;
    // 4k7 and 4.7e3 are one value in two spellings. Both must come back as typed, so the document
    // has to store the texts and not the values read from them.
    written.stock = StockList(std::vector<std::string>{"4k7", "1k", "220", "4.7e3", "2R2"});
    QTest::newRow("values on hand as people write them, one twice") << written << false;
    DesignSettings none;
    none.vout = 5;
    QTest::newRow("no steps") << none << true;
}

// Two things are checked: the settings read equal those written, and a second document made from
// what was read matches the first byte for byte, which also covers field order and number
// formatting. For a designed document the results are worked out again from the file's own entries
// before the second text is written.
void TestDesignFile::roundTrip()
{
    QFETCH(DesignSettings, settings);
    QFETCH(bool, designed);
    const std::string first = document(settings, designed);
    const auto read = read_design_file(first);
    const auto *doc = std::get_if<DesignDocument>(&read);
    if (const auto *error = std::get_if<DocumentError>(&read))
        QFAIL(error->message.c_str());
    QVERIFY(doc->settings == settings);
    QCOMPARE(doc->entries.has_value(), designed);
    const auto again = doc->entries ? design_again(doc->settings, *doc->entries) : DesignOutcome{};
    const std::string second =
        design_file_text(doc->settings, doc->entries ? &std::get<Design>(again) : nullptr);
    QCOMPARE(QByteArray::fromStdString(second), QByteArray::fromStdString(first));
}

// Each row that uses edited starts from the same valid document and changes one piece, so the
// refusal comes from that piece. The reason is a part of the message, enough to show which setting
// is named and which rule it breaks. The pieces must match the writer's spelling and key order
// exactly.
void TestDesignFile::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("newer version") << edited("\"kavrel_design\":1", "\"kavrel_design\":2")
                                   << "version 2, written by a newer Kavrel";
    QTest::newRow("no version") << edited("\"kavrel_design\":1,", "") << "no \"kavrel_design\" version";
    QTest::newRow("version not whole") << edited("\"kavrel_design\":1", "\"kavrel_design\":1.5")
                                       << "kavrel_design must be a version number";
    QTest::newRow("not JSON") << edited("\"vout\":13.75,", "\"vout\":13.75,,") << "not valid JSON at line 2, column";
    QTest::newRow("not an object") << QByteArray("[1]") << "not a JSON object";
    QTest::newRow("no design") << QByteArray(R"({"kavrel_design":1})") << "design must be an object";
    QTest::newRow("no vout") << edited("\"vout\":13.75,", "") << "design.vout is missing";
    // A misspelt key is refused by name. If it were ignored, the setting meant would silently keep
    // its default.
    QTest::newRow("unknown input") << edited("\"search\":false", "\"search\":false,\"serach\":true")
                                   << "design.serach is not a setting this version knows";
    QTest::newRow("number as text") << edited("\"vout\":13.75", "\"vout\":\"13.75\"") << "design.vout must be a number";
    QTest::newRow("five steps") << edited("[12,9,5,3.3]", "[12,9,5,3.3,2]") << "design.steps must hold at most 4";
    QTest::newRow("unknown mode") << edited("\"cumulative\"", "\"both\"") << "design.mode must be";
    QTest::newRow("unknown series") << edited("\"E24\"", "\"E3\"") << "design.series must be one of";
    QTest::newRow("r1 neither number nor auto") << edited("\"r1\":220", "\"r1\":\"big\"") << "design.r1 must be";
    QTest::newRow("zero minimum load") << edited("\"min_load_ma\":10", "\"min_load_ma\":0") << "design.min_load_ma must be";
    QTest::newRow("tolerance of 100 %") << edited("\"tolerance_pct\":0", "\"tolerance_pct\":100") << "spread.tolerance_pct";
    QTest::newRow("vref out of order") << edited("[1.25,1.25,1.25]", "[1.3,1.25,1.2]") << "spread.vref must be MIN, TYP, MAX";
    QTest::newRow("two vref figures") << edited("[1.25,1.25,1.25]", "[1.25,1.25]") << "spread.vref must hold 3 numbers";
    QTest::newRow("target code out of order") << edited("\"search\":false", "\"search\":false,\"targets\":{\"BA\":9}")
                                              << "design.targets: \"BA\" is not a code";
    QTest::newRow("stock value out of range") << edited("\"search\":false", "\"search\":false,\"stock\":[\"220\",\"0.5\"]")
                                              << "design.stock: \"0.5\" reads as 0.5";
    // In the document the \n is a JSON escape, so this is one string with a line break inside, not
    // two list items.
    QTest::newRow("two stock values in one text") << edited("\"search\":false", "\"search\":false,\"stock\":[\"220\\n330\"]")
                                                  << "design.stock must be a list of value texts";
    // This closes the object that stands before the optional sections. The rows below put a board
    // or monte_carlo section after it, which the base document leaves out because its settings
    // have none.
    const char *board = "\"rating_w\":0.25}";
    QTest::newRow("unknown board figure") << edited(board, "\"rating_w\":0.25},\n\"board\":{\"ron\":1}")
                                          << "board.ron is not a setting this version knows";
    QTest::newRow("vin out of order") << edited(board, "\"rating_w\":0.25},\n\"board\":{\"vin\":[18,15]}")
                                      << "board.vin must be MIN, MAX";
    QTest::newRow("no boards") << edited(board, "\"rating_w\":0.25},\n\"monte_carlo\":{\"seed\":3}")
                               << "monte_carlo.boards is missing";
    QTest::newRow("seed with a fraction") << edited(board, "\"rating_w\":0.25},\n\"monte_carlo\":{\"boards\":5,\"seed\":1.5}")
                                          << "monte_carlo.seed must be a whole number";
    QTest::newRow("five entries") << edited(",\"820\"]", "]") << "entries must be a list of six texts";
    QTest::newRow("bad entry") << edited("\"5100\"", "\"0.5\"") << "entries: RB \"0.5\" reads as 0.5";
    QTest::newRow("R1 entry not the design's") << edited("[\"220\"", "[\"240\"") << "entries: R1 \"240\" is not design.r1";
    // Closing one more switch adds a parallel resistor and lowers Vout, so in cumulative mode a
    // second step of 13 after 12 cannot be reached.
    QTest::newRow("entries for unmet targets") << edited("[12,9,5,3.3]", "[12,13,5,3.3]") << "targets that cannot be met";
    // One byte over the limit. The text is blank, so without a size check before the parser the
    // message would be about JSON instead.
    QTest::newRow("too large") << QByteArray(static_cast<int>(design_file_max_bytes) + 1, ' ') << "at most 1024 KiB";
}

void TestDesignFile::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const auto read = read_design_file(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const auto *error = std::get_if<DocumentError>(&read);
    QVERIFY2(error, text.constData());
    QVERIFY2(QString::fromStdString(error->message).contains(reason), error->message.c_str());
}

void TestDesignFile::resultsAreWorkedOutAgain()
{
    // A file's results say nothing the reader believes: a doctored Vout is simply not read.
    const QByteArray text = edited("\"vout\":\"11.94\"", "\"vout\":\"12.00\"");
    // If 11.94 were not in the document, edited would return its sentence and std::get would
    // throw, so reaching the comparison proves that the file did carry the false figure. The Vout
    // checked is worked out from the settings and entries that were read.
    const auto read = read_design_file(text.toStdString());
    const auto &doc = std::get<DesignDocument>(read);
    const auto again = design_with(design_request(doc.settings), *doc.entries);
    QCOMPARE(two_decimals(std::get<Design>(again).steps[1].vout), std::string("11.94"));
}

// The seed has to be read from its digits, because a double holds every whole number exactly only
// up to 2^53: 9007199254740993 would become 9007199254740992. The refusal cell holds the whole
// message, compared for equality, so it pins how the offending figure is quoted too.
void TestDesignFile::wholeNumbersFromTheirDigits_data()
{
    QTest::addColumn<QByteArray>("boards_and_seed");  // the monte_carlo object's members
    QTest::addColumn<qulonglong>("seed");             // where it is read
    QTest::addColumn<QString>("refusal");             // the whole message, or empty

    const QString boards = "monte_carlo.boards must be a whole number of boards from 1 to 100000000";
    const QString seeds = "monte_carlo.seed must be a whole number from 0 to 18446744073709551615";
    QTest::newRow("a seed a double would round") << QByteArray("\"boards\":5,\"seed\":9007199254740993")
                                                 << 9007199254740993ull << QString();
    QTest::newRow("the largest seed") << QByteArray("\"boards\":5,\"seed\":18446744073709551615")
                                      << 18446744073709551615ull << QString();
    // This is 2^64, the first number that does not fit an unsigned 64-bit integer; it must be
    // refused and not wrap to 0.
    QTest::newRow("one seed more") << QByteArray("\"boards\":5,\"seed\":18446744073709551616") << 0ull
                                   << seeds + ", not 18446744073709551616";
    QTest::newRow("a negative seed") << QByteArray("\"boards\":5,\"seed\":-1") << 0ull << seeds + ", not -1";
    QTest::newRow("a seed with an exponent") << QByteArray("\"boards\":5,\"seed\":1e3") << 0ull
                                             << seeds + ", in digits alone, not 1e3";
    // The message stays short: the figure in its shortest form, not three hundred digits.
    QTest::newRow("a seed of 301 digits") << "\"boards\":5,\"seed\":1" + QByteArray(300, '0') << 0ull
                                          << seeds + ", not 1e+300";
    QTest::newRow("half a board") << QByteArray("\"boards\":1.5") << 0ull << boards + ", in digits alone, not 1.5";
    QTest::newRow("no board") << QByteArray("\"boards\":0") << 0ull << boards + ", not 0";
    QTest::newRow("one board too many") << QByteArray("\"boards\":100000001") << 0ull << boards + ", not 100000001";
}

void TestDesignFile::wholeNumbersFromTheirDigits()
{
    QFETCH(QByteArray, boards_and_seed);
    QFETCH(qulonglong, seed);
    QFETCH(QString, refusal);
    const QByteArray text = edited("\"rating_w\":0.25}", "\"rating_w\":0.25},\n\"monte_carlo\":{" + boards_and_seed + "}");
    const auto read = read_design_file(text.toStdString());
    // A row that should be read has an empty refusal, so an unexpected error fails here and prints
    // its message. The check after this branch catches the opposite case.
    if (const auto *error = std::get_if<DocumentError>(&read)) {
        QCOMPARE(QString::fromStdString(error->message), refusal);
        return;
    }
    QVERIFY2(refusal.isEmpty(), "read instead of refused");
    const auto &doc = std::get<DesignDocument>(read);
    QCOMPARE(doc.settings.monte_carlo->seed, seed);
    // And written back as the same digits.
    QVERIFY(design_file_text(doc.settings, nullptr).find("\"seed\":" + std::to_string(seed)) != std::string::npos);
}

void TestDesignFile::byteOrderMark()
{
    // As some editors save a file: the mark is skipped at the start, and only there.
    const QByteArray mark = "\xEF\xBB\xBF";
    // An empty piece is found at index 0 and replaced by nothing, so this is the valid document
    // unchanged.
    const QByteArray text = edited("", "");
    const auto plain = read_design_file(text.toStdString());
    const auto marked = read_design_file((mark + text).toStdString());
    QVERIFY(std::holds_alternative<DesignDocument>(plain));
    QVERIFY(std::holds_alternative<DesignDocument>(marked));
    QVERIFY(std::get<DesignDocument>(marked).settings == std::get<DesignDocument>(plain).settings);
    // After the one mark that is skipped, the second is neither JSON white space nor the start of
    // a value, so the parse fails.
    const auto twice = read_design_file((mark + mark + text).toStdString());
    QVERIFY(std::holds_alternative<DocumentError>(twice));
}

QTEST_APPLESS_MAIN(TestDesignFile)
#include "tst_design_file.moc"
