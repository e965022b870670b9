// The calculator's option writer against its reader: what a design hands the window or offers
// as a kavrel-calc command is read back to the same entries and switches, whatever the texts.

#include "options/arguments.h"
#include "options/command_line.h"
#include "options/entry_options.h"

#include <QtTest>

#include <array>
#include <string>
#include <vector>

using namespace kavrel;

namespace {

using Texts = std::array<std::string, core::entry_count>;

// The entry options are copied as they stand; the switches and `table`, which carry no text of
// their own, are added with false. A new option the writer puts in its words has to be listed here
// too.
std::vector<options::OptionSpec> calculator_options()
{
    std::vector<options::OptionSpec> known(options::entry_options.begin(), options::entry_options.end());
    for (const auto name : options::switch_options)
        known.push_back({name, false});
    known.push_back({"table", false});
    return known;
}

// The words as a program's argv gets them, and what the calculator's reader makes of them.
options::Arguments read_back(std::vector<std::string> &words)
{
    // The pointers lead into the caller's strings, so `words` must stay unchanged while argv is in
    // use. No program name goes in front.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    const auto known = calculator_options();
    auto parsed = options::parse_arguments(argv, known, options::SingleDash::positional);
    // QVERIFY returns without a value and so can't be used in this function; qFatal ends the whole
    // program with the reader's message.
    if (const auto *error = std::get_if<options::UsageError>(&parsed))
        qFatal("refused: %s", error->message.c_str());
    return std::get<options::Arguments>(parsed);
}

}  // namespace

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus _data, which fills its rows.
    void windowArgumentsReadBack_data();
    void windowArgumentsReadBack();
    void offeredCommandLeavesOutWhatIsNotFitted();
};

void TestOptions::windowArgumentsReadBack_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("closed");  // SA as bit 0
    QTest::newRow("the defaults, no switch") << QStringList{"220", "2200", "10000", "10000", "10000", "10000"} << 0;
    QTest::newRow("every switch") << QStringList{"240", "5100", "12000", "5100", "1300", "820"} << 0b1111;
    // 0b0101 closes SA and SC. R2's text is `--sa`, and it must come back as a text, not as a
    // switch.
    QTest::newRow("texts that look like options")
        << QStringList{"-5", "--sa", "--", "-platform", "a=b", ""} << 0b0101;
    QTest::newRow("spaces and other scripts") << QStringList{" 10k ", "4,7", "\xc3\xa9", "1e3", "+INF", "abc"} << 0b1000;
}

void TestOptions::windowArgumentsReadBack()
{
    QFETCH(QStringList, texts);
    QFETCH(int, closed);
    Texts given;
    core::Switches switches{};
    for (std::size_t k = 0; k < given.size(); ++k)
        given[k] = texts[static_cast<int>(k)].toStdString();
    for (std::size_t s = 0; s < switches.size(); ++s)
        switches[s] = (closed >> s) & 1;

    std::vector<std::string> words = options::window_arguments(given, switches);
    const options::Arguments back = read_back(words);
    // A text torn from its option would turn up here.
    QVERIFY(back.positional.empty());
    const auto read = options::entry_texts(back);
    for (std::size_t k = 0; k < given.size(); ++k)
        QCOMPARE(std::string(read[k]), given[k]);
    QVERIFY(options::switch_states(back) == switches);
}

// The first call closes all four switches, so each text is written. The second closes SB alone:
// RA, RC and RD have texts but are left out.
void TestOptions::offeredCommandLeavesOutWhatIsNotFitted()
{
    const Texts texts{"220", "2200", "13000", "5100", "1300", "820"};
    QCOMPARE(options::calculator_command(texts, {true, true, true, true}),
             std::string("kavrel-calc --r1 220 --r2 2200 --ra 13000 --rb 5100 --rc 1300 --rd 820 --table"));
    QCOMPARE(options::calculator_command(texts, {false, true, false, false}),
             std::string("kavrel-calc --r1 220 --r2 2200 --rb 5100 --table"));
}

// No application object is made, as the options need none.
QTEST_APPLESS_MAIN(TestOptions)
#include "tst_options.moc"
