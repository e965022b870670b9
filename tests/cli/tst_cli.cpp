// kavrel-calc's contract, run against the built program: outputs, messages and exit statuses
// of the plain call, --table and --read, the designer's subcommands, and batch against the
// plain call byte for byte.

#include "kavrel/version.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace {

// A status of -1 stands for a program that did not start, was killed or crashed. The statuses the
// tests expect are 0, 1 and 2, so the default Run that run() returns on such a failure cannot pass
// a check of the status.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The program is started directly, never through a shell. KAVREL_CALC_UNDER_TEST names another
// one to hold to the same contract (a cross build's, through an emulator).
// A program still running after timeout_ms is killed, and its status is then -1.
Run run(const QStringList &args, const QByteArray &input = {}, int timeout_ms = 60000)
{
    QProcess process;
    // The arguments travel as a list, so texts with spaces, quotes or line breaks reach the
    // program unchanged. The variable is read at each call and falls back to the path built in as
    // KAVREL_CALC.
    process.start(qEnvironmentVariable("KAVREL_CALC_UNDER_TEST", QStringLiteral(KAVREL_CALC)), args);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Closing the channel gives the program its end of input once the bytes are written. batch
    // reads standard input to its end and would otherwise wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeout_ms)) {
        // The second wait collects the killed process before QProcess is destroyed. What it had
        // written so far is dropped, and the caller sees an empty Run.
        process.kill();
        process.waitForFinished();
        return {};
    }
    Run r;
    // After a crash exitCode() means nothing, so it is replaced by -1 and cannot be taken for one
    // of the program's own statuses.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

// Turns a literal text into a pattern that matches it and nothing else. Escaping matters for the
// dots and brackets in results such as "Radj (ohm) 2200.00", which would otherwise be read as
// pattern signs.
QString exactly(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

// The pattern must cover the whole stream, so an extra line makes it fail. The dot also matches
// line breaks here, which lets ".*" run over a usage text of several lines; patterns that must
// stay on one line say [^\n]* instead.
bool matches(const QByteArray &text, const QString &pattern)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(QString::fromUtf8(text)).hasMatch();
}

// The two lines of a successful plain call, as a pattern. The figures are passed as text, so the
// number of decimals and the rounding are checked along with the value.
QString results(const char *radj, const char *vout)
{
    return exactly(QStringLiteral("Radj (ohm) %1\nVout (V) %2\n").arg(radj, vout));
}

// One CSV field as the usual rules quote it.
QByteArray csv_field(const QByteArray &field)
{
    // Quotes are added only where the field needs them: a"b becomes "a""b", while 10k stays bare.
    // The batch test builds its expected output from this, so it has to quote exactly as the
    // program does.
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    QByteArray quoted = field;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

// Output that is not valid JSON gives an empty object, whose rows read as an empty array. A loop
// over them then runs zero times, so it is the checks of status or row count that notice it.
QJsonObject json_of(const Run &r)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(r.out, &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// CSV without the column named name, where it has one.
QByteArray without_column(const QByteArray &csv, const QByteArray &name)
{
    // The column's place comes from the header line and is then removed from each line that is
    // long enough. The empty piece after the last line break is shorter than that, so it survives,
    // and joining restores the final line break.
    QList<QByteArray> lines = csv.split('\n');
    const qsizetype at = lines.front().split(',').indexOf(name);
    if (at < 0)
        return csv;
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split(',');  // the fields here hold no quoted commas
        if (fields.size() > at)
            fields.removeAt(at);
        line = fields.join(',');
    }
    return lines.join('\n');
}

}  // namespace

// Each test starts the built program as a child process and looks at its streams and status, with
// design files passed through temporary directories. Rows for a test come from the function of the
// same name with _data after it, which Qt Test calls first.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void contract_data();
    void contract();
    void help_data();
    void help();
    void table();
    void stepsJson();
    void stepsCsvAndTableShareColumns();
    void stepsOverlapsNameTheirRows();
    void stepsBoardColumns_data();
    void stepsBoardColumns();
    void stepsBoardUsageErrors_data();
    void stepsBoardUsageErrors();
    void stepsMonteCarloSameBytesForAnyJobs();
    void stepsBoardWarnings();
    void stepsSafetySectionsFollowTheRows_data();
    void stepsSafetySectionsFollowTheRows();
    void stepsSafetyInJson();
    void stepsTransitionsAmongTargets();
    void design();
    void designSearchIsExactAndBeatsTheOneByOneChoice();
    void designWarnsOfOutputsShownAlike();
    void designKeepsLimits_data();
    void designKeepsLimits();
    void designAlternativesAndBudget();
    void designLimitsTakeTheSearch_data();
    void designLimitsTakeTheSearch();
    void designCommandReproducesTheSteps_data();
    void designCommandReproducesTheSteps();
    void designFile();
    void fileAndOptionsTogether_data();
    void fileAndOptionsTogether();
    void inputFilesReadWholeOrRefused_data();
    void inputFilesReadWholeOrRefused();
    void yieldAgainstTheTargets();
    void designHandedOn_data();
    void designHandedOn();
    void designReadsR1AsWritten_data();
    void designReadsR1AsWritten();
    void defaultsMeetTheirOwnLimits_data();
    void defaultsMeetTheirOwnLimits();
    void unusedSwitchesAreNotFitted_data();
    void unusedSwitchesAreNotFitted();
    void batchMatchesThePlainCall();
    void batchMalformedLines();
    void batchSkipsWhatIsNoRow_data();
    void batchSkipsWhatIsNoRow();
    void optionRanges_data();
    void optionRanges();
    void designResistancesArePlainDecimal_data();
    void designResistancesArePlainDecimal();
};

// A null out or err means that the stream must be empty; a non-null one is a pattern for the
// stream from start to end. Literal figures therefore go through results() or exactly(), and
// hand-written patterns escape their own dots.
void TestCli::contract_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // patterns for the whole stream
    QTest::addColumn<QString>("err");

    const QString none = QString();
    // The places are the entry's name, the quoted text and the number it was read as, the last two
    // being patterns. [^\n]* keeps the message to a single line, and no usage text may follow,
    // which separates a bad entry (1) from a usage error (2).
    const QString bad = QStringLiteral("kavrel-calc: %1: %2 reads as %3; [^\n]*1 to 100000 ohm\n");
    const QString usage = QStringLiteral("kavrel-calc: %1\nUsage: kavrel-calc .*--help' for more\\.\n");

    // The entries start at R1 220, R2 2200 and 10000 for the four extras. With no switch closed
    // Radj is R2, and 1.25 * (1 + 2200 / 220) = 13.75.
    QTest::newRow("window defaults") << QStringList{} << 0 << results("2200.00", "13.75") << none;
    // Closing a switch puts its resistor in parallel with R2: 2200 * 10000 / 12200 = 1803.28 ohm,
    // and 1.25 * (1 + 1803.28 / 220) = 11.50 V.
    QTest::newRow("SA on") << QStringList{"--sa"} << 0 << results("1803.28", "11.50") << none;
    QTest::newRow("SA and SB on") << QStringList{"--sa", "--sb"} << 0 << results("1527.78", "9.93") << none;
    // The switches are given out of order on purpose: three times 10000 ohm beside 2200 ohm makes
    // 1325.30 ohm whichever of them is named first.
    QTest::newRow("SA, SB and SC on") << QStringList{"--sc", "--sa", "--sb"} << 0 << results("1325.30", "8.78") << none;
    QTest::newRow("all four on") << QStringList{"--sa", "--sb", "--sc", "--sd"} << 0 << results("1170.21", "7.90") << none;
    // 1.25 * (1 + 3 / 50) is 1.325, halfway between 1.32 and 1.33, so the smallest rounding error
    // in the arithmetic would show in the last printed digit.
    QTest::newRow("extended precision: R1 50, R2 3") << QStringList{"--r1", "50", "--r2", "3"} << 0 << results("3.00", "1.32") << none;
    QTest::newRow("values after =") << QStringList{"--r1=50", "--r2=7"} << 0 << results("7.00", "1.43") << none;
    QTest::newRow("all ones, all on")
        << QStringList{"--r1", "1", "--r2", "1", "--ra", "1", "--rb", "1", "--rc", "1", "--rd", "1", "--sa", "--sb", "--sc", "--sd"}
        << 0 << results("0.20", "1.50") << none;
    // The smallest R1 with the largest R2 gives the highest output within the range, 1.25 * (1 +
    // 100000) = 125001.25 V. The same figure is the upper limit of a design's target voltage in
    // optionRanges_data().
    QTest::newRow("both ends of the range") << QStringList{"--r1", "1", "--r2", "100000"} << 0 << results("100000.00", "125001.25") << none;
    // 2.125 and the 2.375 of the next row have exact binary forms, so they are real ties and test
    // the rounding rule itself, not the error of a decimal fraction.
    QTest::newRow("tie at the second decimal goes down to even") << QStringList{"--r2", "2.125"} << 0 << results("2.12", "1.26") << none;
    QTest::newRow("tie at the second decimal goes up to even") << QStringList{"--r2", "2.375"} << 0 << results("2.38", "1.26") << none;
    // The double nearest to this text is 1 itself, so the entry passes the lower limit, whereas
    // the 0.999 further down stays below it and is refused.
    QTest::newRow("0. and seventeen 9s reads as 1") << QStringList{"--r1", "0.99999999999999999", "--r2", "1"} << 0 << results("1.00", "2.50") << none;
    // RB is used only when SB is closed. With SA alone the result is that of the second row, and
    // the text abc does no harm.
    QTest::newRow("open switch: its entry is never read") << QStringList{"--rb", "abc", "--sa"} << 0 << results("1803.28", "11.50") << none;
    QTest::newRow("leading space is the text") << QStringList{"--r1", " 220"} << 0 << results("2200.00", "13.75") << none;
    QTest::newRow("a unit letter ends the number") << QStringList{"--r1", "10k"} << 0 << results("2200.00", "276.25") << none;
    // An option that takes a value takes the next argument whatever it looks like, so SA is not
    // switched on here. The text reads as zero, and the pattern allows for a minus sign before it.
    QTest::newRow("an option's name as a value") << QStringList{"--r2", "--sa"} << 1 << none << bad.arg("R2", "\"--sa\"", "-?0");
    QTest::newRow("minus five is a text, and bad") << QStringList{"--r1", "-5"} << 1 << none << bad.arg("R1", "\"-5\"", "-5");
    QTest::newRow("just below 1") << QStringList{"--r2", "0.999"} << 1 << none << bad.arg("R2", "\"0\\.999\"", "0\\.999");
    QTest::newRow("just above 100000") << QStringList{"--sa", "--ra", "100000.5"} << 1 << none << bad.arg("RA", "\"100000\\.5\"", "100000\\.5");
    // R1 comes before RA in the program's own order, so R1 is reported although RA is bad too and
    // stands first on the command line.
    QTest::newRow("first bad entry in order") << QStringList{"--sa", "--ra", "x", "--r1", "0"} << 1 << none << bad.arg("R1", "\"0\"", "0");
    QTest::newRow("+INF") << QStringList{"--sc", "--rc", "+INF"} << 1 << none << bad.arg("RC", "\"\\+INF\"", "inf");
    QTest::newRow("+NAN") << QStringList{"--sd", "--rd", "+NAN"} << 1 << none << bad.arg("RD", "\"\\+NAN\"", "nan");
    QTest::newRow("1e999") << QStringList{"--sb", "--rb", "1e999"} << 1 << none << bad.arg("RB", "\"1e999\"", "inf");
    // The message shows the line break as \n and the quote as \", so one bad entry cannot spread
    // over several lines. The backslashes are doubled once for C++ and once more for the pattern.
    QTest::newRow("a line break stays on its line") << QStringList{"--r1", "a\nb\"c"} << 1 << none << bad.arg("R1", "\"a\\\\nb\\\\\"c\"", "0");
    QTest::newRow("empty text") << QStringList{"--r1="} << 1 << none << bad.arg("R1", "\"\"", "0");
    // A text of 131071 digits must not flood the terminal: 40 characters are shown, followed by
    // the full length. As a number it is beyond what a double can hold, so it reads as inf.
    QTest::newRow("a long text is cut, with its length") << QStringList{"--r1", QString(131071, '7')} << 1 << none
        << bad.arg("R1", "\"7{40}\"\\.\\.\\. \\(131071 bytes\\)", "inf");

    QTest::newRow("unknown option") << QStringList{"--r7", "1"} << 2 << none << usage.arg("unknown option '--r7'");
    // The cut counts the dashes: two dashes and 38 letters make the 40 characters shown, and 2 +
    // 200 = 202 is the full length.
    QTest::newRow("a long unknown option is cut") << QStringList{"--" + QString(200, 'x')} << 2 << none
        << usage.arg("unknown option '--x{38}'\\.\\.\\. \\(202 bytes\\)");
    QTest::newRow("missing value") << QStringList{"--sa", "--r1"} << 2 << none << usage.arg("option --r1 needs a value");
    QTest::newRow("flag with a value") << QStringList{"--sa=1"} << 2 << none << usage.arg("option --sa takes no value");
    QTest::newRow("stray argument") << QStringList{"220"} << 2 << none << usage.arg("unexpected argument \"220\"");
    QTest::newRow("--read without texts") << QStringList{"--read"} << 2 << none << usage.arg("--read needs at least one TEXT");
    // With --read a text that begins with a dash is still looked up as an option. The row with the
    // numbers below puts -- in front, after which -5 is a text.
    QTest::newRow("--read: an option before --") << QStringList{"--read", "-5"} << 2 << none << usage.arg("unknown option '-5'");
    QTest::newRow("--read with --table") << QStringList{"--read", "--table", "x"} << 2 << none << usage.arg("--read takes only texts, not --table");
    QTest::newRow("unknown subcommand option") << QStringList{"steps", "--sx"} << 2 << none
        << QStringLiteral("kavrel-calc: unknown option '--sx'\nUsage: kavrel-calc steps .*Try 'kavrel-calc steps --help' for more\\.\n");

    // --read shows how a text is read before it is judged, so inf, nan and negative numbers are
    // printed with status 0, where the plain call would refuse them as entries.
    QTest::newRow("--read: numbers before any range check")
        << QStringList{"--read", "--", "10k", "1e999", "-5", "abc", "+NAN", "", " 220", "0.99999999999999999", "-2.5e1"}
        << 0 << exactly("10\ninf\n-5\n0\nnan\n0\n220\n1\n-25\n") << none;
    QTest::newRow("--read: texts around the option") << QStringList{"2.5", "--read", "1e3"} << 0 << exactly("2.5\n1000\n") << none;
    const QString version = QStringLiteral("kavrel-calc %1\n").arg(QLatin1String(kavrel::version));
    QTest::newRow("--version") << QStringList{"--version"} << 0 << exactly(version) << none;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << exactly(version) << none;
}

void TestCli::contract()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    // isNull() tells the rows that expect silence from those that hold a pattern. With no pattern
    // the stream has to be empty, so a stray message fails a row that gets its figures right.
    QVERIFY2(out.isNull() ? r.out.isEmpty() : matches(r.out, out), r.out.constData());
    QVERIFY2(err.isNull() ? r.err.isEmpty() : matches(r.err, err), r.err.constData());
}

void TestCli::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("options");  // each must be listed
    QTest::newRow("main") << QStringList{"--help"}
        << QStringList{"--r1", "--rd", "--sa", "--sd", "--table", "--read", "--version"};
    QTest::newRow("main, short") << QStringList{"-h"} << QStringList{"--r1", "--read"};
    QTest::newRow("steps") << QStringList{"steps", "--help"}
        << QStringList{"--cumulative", "--tolerance", "--vref", "--iadj", "--min-load", "--rating", "--format"};
    QTest::newRow("design") << QStringList{"design", "--help"}
        << QStringList{"--r1", "--vout", "--steps", "--series", "--single", "--min-load", "--search", "--format"};
    QTest::newRow("batch") << QStringList{"batch", "--help"} << QStringList{"--help", "--version"};
}

// Help that was asked for is a success: it goes to standard output with status 0, while the usage
// text after a mistake goes to standard error with status 2.
void TestCli::help()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, options);
    const Run r = run(args);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Usage: kavrel-calc"));
    QVERIFY(r.err.isEmpty());
    for (const QString &option : options)
        QVERIFY2(r.out.contains(option.toUtf8()), qPrintable(option));
    // Defaults, the range and the steps' columns are filled in; a misspelt field would stay.
    QVERIFY2(!r.out.contains('{') && !r.out.contains('}'), r.out.constData());
}

void TestCli::table()
{
    const Run r = run({"--table", "--sa"});
    QCOMPARE(r.status, 0);
    // Trimming takes off the final line break, which would otherwise give split() an empty
    // seventeenth line and spoil both the count and last().
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines.first(), QByteArray("none  Radj (ohm)   2200.00  Vout (V)     13.75"));
    // The codes run like binary numbers with A as the lowest bit: index 3 is A and B, and index 15
    // is all four. The --sa given above has no effect, since the table starts at none anyway.
    QCOMPARE(lines[3], QByteArray("AB    Radj (ohm)   1527.78  Vout (V)      9.93"));
    QCOMPARE(lines.last(), QByteArray("ABCD  Radj (ohm)   1170.21  Vout (V)      7.90"));
    QSet<QByteArray> labels;
    // The label fills the first four columns, padded with spaces. Sixteen lines with sixteen
    // different labels mean that no combination is repeated or left out.
    for (const QByteArray &line : lines)
        labels.insert(line.left(4));
    QCOMPARE(labels.size(), 16);

    // Every extra is used by some combination, so a bad one is reported with no switch given.
    const Run bad = run({"--table", "--rb", "0"});
    QCOMPARE(bad.status, 1);
    QVERIFY(bad.out.isEmpty());
    QVERIFY(bad.err.startsWith("kavrel-calc: RB: \"0\""));
}

void TestCli::stepsJson()
{
    const QJsonArray all = json_of(run({"steps", "--format", "json"}))["rows"].toArray();
    QCOMPARE(all.size(), 16);
    // In JSON the row with no switch closed carries an empty string as its code, while the table
    // and the CSV write none there. Scripts and the tests below depend on the difference.
    QCOMPARE(all.first()["switches"].toString(), QString());
    QCOMPARE(all.first()["radj"].toString(), QStringLiteral("2200.00"));
    QCOMPARE(all.last()["switches"].toString(), QStringLiteral("ABCD"));
    QCOMPARE(all.last()["vout"].toString(), QStringLiteral("7.90"));
    for (const auto &value : all) {
        const QJsonObject row = value.toObject();
        QVERIFY(row["vout_min"].isDouble() && row["divider_ma"].isDouble());
        // No spread: all three are the nominal Vout; 220 ohm draws 5.68 mA, below 10 mA. RA..RD
        // are equal, so A, B, C and D give one output, as do AB, AC, ..., and are named.
        QCOMPARE(row["vout_min"].toDouble(), row["vout_max"].toDouble());
        const auto closed = row["switches"].toString().size();
        // With four equal extras the output depends only on how many switches are closed. One
        // closed has 4 codes, so 3 others alike; two closed has 6, so 5 others; three closed has
        // 4, so 3 others; none and all four stand alone.
        QCOMPARE(row["overlaps"].toArray().size(), closed == 0 || closed == 4 ? 0 : closed == 2 ? 5 : 3);
        // The overlaps of a row make one warning together, however many codes they name. It comes
        // in addition to the one about the minimum load, which stands first.
        QCOMPARE(row["warnings"].toArray().size(), row["overlaps"].toArray().isEmpty() ? 1 : 2);
        QVERIFY(row["warnings"][0].toString().contains("minimum load"));
    }

    // The minimum load is set to 5 mA because even the lowest reference draws more, 1.2 V / 220
    // ohm = 5.45 mA. Only warnings about power and overlaps can then appear.
    const Run spread = run({"steps", "--cumulative", "--tolerance", "1", "--vref", "1.2:1.25:1.3",
                            "--iadj", "50:100", "--min-load", "5", "--rating", "0.06", "--format=json"});
    QCOMPARE(spread.status, 0);
    const QJsonArray rows = json_of(spread)["rows"].toArray();
    QStringList switches;
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        switches << row["switches"].toString();
        QVERIFY(row["vout_min"].toDouble() < row["vout_typ"].toDouble());
        QVERIFY(row["vout_typ"].toDouble() < row["vout_max"].toDouble());
    }
    // --cumulative keeps the codes that close the switches one after another, five rows instead of
    // sixteen, so that rows[4] below is the one with all four closed.
    QCOMPARE(switches, (QStringList{"", "A", "AB", "ABC", "ABCD"}));
    // 12.5 V across R2 alone burns 0.071 W; with RA..RD in too, R2 gets less.
    QCOMPARE(rows[0]["warnings"].toArray().size(), 1);
    QVERIFY(rows[0]["warnings"][0].toString().startsWith("R2 "));
    for (const auto &warning : rows[4]["warnings"].toArray())  // none about power
        QVERIFY2(warning.toString().startsWith("worst case overlaps"), qPrintable(warning.toString()));
    // The power of an extra is null while its switch is open and a number once it is closed. A
    // script can thus tell a resistor not in use from one that burns very little.
    QVERIFY(rows[0]["p_ra_w"].isNull() && rows[4]["p_rd_w"].isDouble());

    // RD is bad although no switch was named, because the steps include codes that close SD. A bad
    // entry gives status 1, while the malformed options after it give 2.
    const Run bad_entry = run({"steps", "--rd", "abc"});
    QCOMPARE(bad_entry.status, 1);
    QVERIFY(bad_entry.err.startsWith("kavrel-calc: RD: \"abc\""));
    QCOMPARE(run({"steps", "--vref", "1.3:1.25:1.2"}).status, 2);
    QCOMPARE(run({"steps", "--format", "xml"}).status, 2);
}

void TestCli::stepsCsvAndTableShareColumns()
{
    const Run csv = run({"steps", "--format", "csv", "--r1", "240"});
    const Run table = run({"steps", "--r1", "240"});
    QCOMPARE(csv.status, 0);
    const QList<QByteArray> csv_lines = csv.out.trimmed().split('\n');
    const QList<QByteArray> table_lines = table.out.trimmed().split('\n');
    QCOMPARE(csv_lines.size(), 17);
    QCOMPARE(table_lines.size(), 17);
    // simplified() squeezes the padding of the table to single spaces, so its header can be
    // compared with the CSV's name by name. No column name may contain a space for this to hold.
    QCOMPARE(csv_lines[0].split(','), table_lines[0].simplified().split(' '));
    QCOMPARE(csv_lines[0], QByteArray("switches,radj,vout,vout_min,vout_typ,vout_max,divider_ma,"
                                      "p_r1_w,p_leg_w,p_r2_w,p_ra_w,p_rb_w,p_rc_w,p_rd_w,overlaps,warnings"));
    QCOMPARE(csv_lines[1].split(',').size(), 16);
    // With R1 at 240 ohm the no-switch output is 1.25 * (1 + 2200 / 240) = 12.71 V, which shows
    // that the entry options reach the steps in both formats.
    QVERIFY(csv_lines[1].startsWith("none,2200.00,12.71,"));
    QVERIFY(table_lines[1].startsWith("none      2200.00  12.71"));
}

void TestCli::stepsOverlapsNameTheirRows()
{
    // RA at 100 kohm barely moves A off the no-switch output: with 5 % resistors the two
    // overlap, and a script must find each overlap's row by its switches.
    const QStringList args{"steps", "--cumulative", "--tolerance", "5", "--ra", "100000", "--format"};
    const QJsonArray rows = json_of(run(args + QStringList{"json"}))["rows"].toArray();
    QSet<QString> names;
    for (const auto &row : rows)
        names << row.toObject()["switches"].toString();
    QStringList named;
    for (const auto &row : rows) {
        for (const auto &other : row.toObject()["overlaps"].toArray()) {
            QVERIFY2(names.contains(other.toString()), qPrintable(other.toString()));
            named << other.toString();
        }
    }
    // The empty code must be among the names, as the no-switch row overlaps A here: 2200 ohm
    // beside 100000 ohm is 2152.85 ohm, which lowers 13.75 V to about 13.48 V, well within 5 %
    // resistors.
    QVERIFY(named.contains(QString()));

    const Run csv = run(args + QStringList{"csv"});
    QCOMPARE(csv.status, 0);
    QList<QByteArray> lines = csv.out.trimmed().split('\n');
    // takeFirst() returns the header and removes it, so the loops below see data rows only. The
    // column is found by name, which keeps the test valid if columns are added before it.
    const qsizetype overlaps = lines.takeFirst().split(',').indexOf("overlaps");
    QSet<QByteArray> csv_names;
    for (const auto &line : lines)
        csv_names << line.split(',').first();
    QVERIFY(csv_names.contains("none"));
    int found = 0;
    for (const auto &line : lines) {
        const QByteArray cell = line.split(',').value(overlaps);
        if (cell.isEmpty())
            continue;
        // A cell lists its overlaps with semicolons, so that they need no quotes in a CSV. The
        // names are those of the first column, with none for no switch.
        for (const auto &other : cell.split(';')) {
            QVERIFY2(csv_names.contains(other.trimmed()), line.constData());
            ++found;
        }
    }
    // Both formats must report the same number of overlaps. The checks inside the loop would still
    // pass if the CSV had left some of them out.
    QCOMPARE(found, named.size());
}

void TestCli::stepsBoardColumns_data()
{
    // Each option adds its columns between p_rd_w and overlaps, and nothing else does.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("columns");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("monte carlo") << QStringList{"--monte-carlo", "10"} << "mc_mean,mc_sd,mc_min,mc_max";
    // The yield has a column only when --band says which boards count as good; the other four
    // figures need no band.
    QTest::newRow("monte carlo with a band") << QStringList{"--monte-carlo", "10", "--band", "1"}
                                             << "mc_mean,mc_sd,mc_min,mc_max,mc_yield_pct";
    QTest::newRow("supply") << QStringList{"--vin", "15:20"} << "p_reg_w,headroom_v";
    QTest::newRow("supply and theta-ja") << QStringList{"--vin", "15:20", "--theta-ja", "50"}
                                         << "p_reg_w,tj_c,headroom_v";
    QTest::newRow("switch on-resistance") << QStringList{"--switch-ron", "1"}
                                          << "vout_ron,ron_error_pct,i_sa_ma,i_sb_ma,i_sc_ma,i_sd_ma,v_open_v";
    // Temperature drift has no figures of its own: it widens the spread, which shows in the
    // existing minimum and maximum columns.
    QTest::newRow("drift widens, adds nothing") << QStringList{"--tempco", "100", "--temp", "0:70"} << QString();
}

void TestCli::stepsBoardColumns()
{
    QFETCH(QStringList, args);
    QFETCH(QString, columns);
    const Run r = run(QStringList{"steps", "--cumulative", "--format", "csv"} + args);
    QCOMPARE(r.status, 0);
    const QByteArray header = r.out.left(r.out.indexOf('\n'));
    const QByteArray base = "switches,radj,vout,vout_min,vout_typ,vout_max,divider_ma,p_r1_w,p_leg_w,p_r2_w,"
                            "p_ra_w,p_rb_w,p_rc_w,p_rd_w,";
    // The header is compared as a whole, so a new column, a changed order or a lost comma fails
    // here. The extra comma is added only where the option brings columns with it.
    QCOMPARE(header, base + (columns.isEmpty() ? QByteArray() : columns.toUtf8() + ',') + "overlaps,warnings");
    // Every row has every column, and no figure is anything but a number.
    for (const QByteArray &line : r.out.trimmed().split('\n').mid(1))
        QVERIFY2(!line.contains("inf") && !line.contains("nan"), line.constData());
}

void TestCli::stepsBoardUsageErrors_data()
{
    // The options are passed to steps as they stand, and the message is the exact text after the
    // program's name, up to the line break before the usage.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString boards = QStringLiteral("--monte-carlo needs a whole number of boards from 1 to 100000000, not \"%1\"");
    QTest::newRow("no boards") << QStringList{"--monte-carlo", "0"} << boards.arg("0");
    QTest::newRow("too many boards") << QStringList{"--monte-carlo", "100000001"} << boards.arg("100000001");
    QTest::newRow("boards not whole") << QStringList{"--monte-carlo", "2.5"} << boards.arg("2.5");
    // The value is 2 to the power of 64, one more than the largest seed. A parser that wrapped
    // around would take it for 0 and draw boards from a seed nobody asked for.
    QTest::newRow("seed beyond 64 bits") << QStringList{"--monte-carlo", "5", "--seed", "18446744073709551616"} << "--seed needs a whole number from 0 to 18446744073709551615, not \"18446744073709551616\"";
    // An option that has no effect without another one is refused instead of ignored. The same
    // holds for --band, --load, --theta-ja and the pair --tempco and --temp in the rows below.
    QTest::newRow("seed alone") << QStringList{"--seed", "3"} << "--seed needs --monte-carlo";
    QTest::newRow("band alone") << QStringList{"--band", "1"} << "--band needs --monte-carlo";
    QTest::newRow("band above 100") << QStringList{"--monte-carlo", "5", "--band", "100.5"} << "--band needs a percentage above 0 up to 100, not \"100.5\"";
    QTest::newRow("no such distribution") << QStringList{"--monte-carlo", "5", "--distribution", "gauss"} << "--distribution is normal or uniform, not \"gauss\"";
    QTest::newRow("no jobs") << QStringList{"--monte-carlo", "5", "--jobs", "0"} << "--jobs needs a whole number of jobs from 1 to 256, not \"0\"";
    QTest::newRow("vin upside down") << QStringList{"--vin", "20:15"} << "--vin needs MIN <= MAX, not \"20:15\"";
    QTest::newRow("vin infinite") << QStringList{"--vin", "15:inf"} << "--vin needs MIN:MAX, each a voltage above 0 up to 1000 V, not \"15:inf\"";
    QTest::newRow("load without vin") << QStringList{"--load", "100"} << "--load needs --vin";
    QTest::newRow("theta-ja without vin") << QStringList{"--theta-ja", "50"} << "--theta-ja needs --vin";
    QTest::newRow("negative load") << QStringList{"--vin", "15:20", "--load", "-1"} << "--load needs a current from 0 to 100000 mA, not \"-1\"";
    // The value is quoted as it was typed, 1e3 and not 1000, so the user finds it again on the
    // command line.
    QTest::newRow("ambient beyond 200 C") << QStringList{"--vin", "15:20", "--ta", "1e3"} << "--ta needs a temperature from -100 to 200 C, not \"1e3\"";
    QTest::newRow("negative on-resistance") << QStringList{"--switch-ron", "-0.1"} << "--switch-ron needs a resistance from 0 to 100000 ohm, not \"-0.1\"";
    QTest::newRow("tempco alone") << QStringList{"--tempco", "100"} << "--tempco needs --temp";
    QTest::newRow("temp alone") << QStringList{"--temp", "0:70"} << "--temp needs --tempco";
    QTest::newRow("tempco above 5000 ppm") << QStringList{"--tempco", "5001", "--temp", "0:70"} << "--tempco needs a coefficient from 0 to 5000 ppm/K, not \"5001\"";
    QTest::newRow("temp of one value") << QStringList{"--tempco", "100", "--temp", "70"} << "--temp needs MIN:MAX, each a temperature from -100 to 200 C, not \"70\"";
}

void TestCli::stepsBoardUsageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(QStringList{"steps"} + args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    // Only the start is compared, as the usage text after it may grow. It must be the usage of
    // steps, not that of the plain call.
    QVERIFY2(r.err.startsWith("kavrel-calc: " + message.toUtf8() + "\nUsage: kavrel-calc steps"), r.err.constData());
}

void TestCli::stepsMonteCarloSameBytesForAnyJobs()
{
    // Three blocks of boards and a short fourth, on one job and on several.
    const QStringList args{"steps", "--tolerance", "5", "--vref", "1.2:1.25:1.3", "--iadj", "50:100",
                           "--monte-carlo", "30000", "--band", "2", "--seed", "99", "--format", "json"};
    // The run on one job is the reference. Seven jobs and the program's own default must give the
    // same bytes, so the random numbers of a board may depend on the seed and on its place, but
    // not on which job draws it.
    const Run one = run(args + QStringList{"--jobs", "1"});
    QCOMPARE(one.status, 0);
    QCOMPARE(run(args + QStringList{"--jobs", "7"}).out, one.out);
    QCOMPARE(run(args).out, one.out);
    // An option given twice takes its last value, so 100 replaces the seed 99 in args. Different
    // output shows that the seed is really used.
    QVERIFY(run(args + QStringList{"--seed", "100"}).out != one.out);
    // The boards stay within the worst case, and the band catches some of them.
    for (const auto &value : json_of(one)["rows"].toArray()) {
        const QJsonObject row = value.toObject();
        // A drawn board cannot lie outside the corner values of its parts, so a minimum below
        // vout_min would mean that the draw and the worst case use different spreads.
        QVERIFY(row["mc_min"].toDouble() >= row["vout_min"].toDouble());
        QVERIFY(row["mc_max"].toDouble() <= row["vout_max"].toDouble());
        QVERIFY(row["mc_sd"].toDouble() > 0);
        // Strictly between 0 and 100: a yield at either end would also come out of a band that is
        // ignored or that catches nothing.
        QVERIFY(row["mc_yield_pct"].toDouble() > 0 && row["mc_yield_pct"].toDouble() < 100);
    }
}

void TestCli::stepsBoardWarnings()
{
    // The README's bench supply from 15..25 V: 13.75 V at the top needs 2.5 V of headroom
    // (15 - 13.86 is short), 25 - 3.19 V passes a 20 V input-output limit on the lowest step,
    // and 100 mA at 60 C/W heat the lowest step beyond 125 C, the highest not.
    const Run r = run({"steps", "--cumulative", "--tolerance", "1", "--vref", "1.2:1.25:1.3", "--iadj", "50:100",
                       "--r1", "220", "--r2", "2200", "--ra", "13000", "--rb", "5100", "--rc", "1300", "--rd", "820",
                       "--vin", "15:25", "--load", "100", "--theta-ja", "60", "--vdiff-max", "20", "--format", "json"});
    QCOMPARE(r.status, 0);
    const QJsonArray rows = json_of(r)["rows"].toArray();
    QCOMPARE(rows.size(), 5);
    // Joins the warnings of one row into one text to search in. Row 0 is the code with no switch,
    // the highest output, and row 4 has all four closed, the lowest.
    auto warnings = [&](int k) {
        QStringList out;
        for (const auto &w : rows[k]["warnings"].toArray())
            out << w.toString();
        return out.join(" | ");
    };
    // Headroom is the lowest supply less the row's highest output, as checked at the end. The
    // leading 0 in the pattern means that this maximum lies between 14 and 15 V, so the whole
    // spread counts and not just the typical 13.86 V.
    QVERIFY2(warnings(0).contains(QRegularExpression("headroom 0\\.\\d\\d V below the 2\\.5 V dropout")), qPrintable(warnings(0)));
    QVERIFY2(warnings(4).contains(QRegularExpression("input-output 21\\.\\d\\d V above the 20 V limit")), qPrintable(warnings(4)));
    QVERIFY2(warnings(4).contains(QRegularExpression("junction \\d+\\.\\d C above the 125 C limit")), qPrintable(warnings(4)));
    QVERIFY(!warnings(0).contains("junction"));
    double last_heat = 0;
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        // The rows fall in output, so at the same supply and load the regulator has more voltage
        // to take up on each following one, and its heat must rise from row to row.
        QVERIFY(row["p_reg_w"].toDouble() > last_heat);  // the lower the step, the hotter
        last_heat = row["p_reg_w"].toDouble();
        QCOMPARE(row["headroom_v"].toDouble(), 15 - row["vout_max"].toDouble());
    }
}

void TestCli::stepsSafetySectionsFollowTheRows_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("faults_start");
    QTest::addColumn<QByteArray>("transitions_start");
    // Each section is set off by an empty line. In the table it has a title as well; in the CSV
    // the header line alone marks where a new set of columns begins.
    QTest::newRow("table") << "table" << QByteArray("\nSingle faults:\nswitches  fault ")
                           << QByteArray("\nTransitions:\nfrom  to    peak_v  dip_v  make_within");
    QTest::newRow("csv") << "csv" << QByteArray("\nswitches,fault,min_v,max_v,output,warnings\n")
                         << QByteArray("\nfrom,to,peak_v,dip_v,make_within,warnings\nnone,A,");
}

// The rows stay as they are; each section comes after them, the faults first.
void TestCli::stepsSafetySectionsFollowTheRows()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, faults_start);
    QFETCH(QByteArray, transitions_start);
    const QStringList base{"steps", "--cumulative", "--tolerance", "1", "--format", format};
    const Run plain = run(base);
    const Run transitions = run(base + QStringList{"--transitions"});
    QCOMPARE(transitions.status, 0);
    // The output without --transitions must be the start of the output with it, byte for byte, so
    // that a reader of the rows is not disturbed by the added section.
    QVERIFY(transitions.out.startsWith(plain.out));
    QVERIFY(transitions.out.mid(plain.out.size()).startsWith(transitions_start));

    const Run both = run(base + QStringList{"--faults", "--transitions"});
    QCOMPARE(both.status, 0);
    const qsizetype faults_at = both.out.indexOf(faults_start);
    const qsizetype transitions_at = both.out.indexOf(transitions_start);
    // indexOf() gives -1 for a text it does not find, so these comparisons also fail when a
    // section is absent, not only when the two are in the wrong order.
    QVERIFY(faults_at > 0 && transitions_at > faults_at);
}

void TestCli::stepsSafetyInJson()
{
    // The bench supply's steps on 15..17 V against a 12 V load: 2.5 V of dropout leaves
    // 12.5..14.5 V where a fault takes regulation away.
    const Run r = run({"steps", "--cumulative", "--r1", "220", "--r2", "2200", "--ra", "13000", "--rb", "5100",
                       "--rc", "1300", "--rd", "820", "--vin", "15:17", "--vout-limit", "12", "--faults",
                       "--transitions", "--format", "json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = json_of(r);
    const QJsonArray rows = doc["rows"].toArray();
    const QJsonArray faults = doc["faults"].toArray();
    const QJsonArray transitions = doc["transitions"].toArray();
    QCOMPARE(rows.size(), 5);
    // Every step has R1 and R2 open and shorted and one fault per open switch, three per
    // closed one: 8, 10, 12, 14 and 16.
    QCOMPARE(faults.size(), 60);
    // Five cumulative steps have four pairs of neighbours, and each pair is crossed in both
    // directions. Jumps such as none to AB are not among them, unlike in a design for any codes.
    QCOMPARE(transitions.size(), 8);
    for (const auto &value : faults) {
        const QJsonObject f = value.toObject();
        // The warning has to follow the fault's highest voltage exactly: one where it passes the
        // 12 V of --vout-limit, none at or below it.
        const bool over = f["max_v"].toDouble() > 12;
        QCOMPARE(f["warnings"].toArray().size(), over ? 1 : 0);
        if (f["fault"].toString() == "R1 shorted") {
            // With R1 shorted the output rises until the supply stops it: 17 V at most, less the
            // 2.5 V dropout, leaves 14.5 V.
            QCOMPARE(f["max_v"].toDouble(), 14.5);
            QCOMPARE(f["output"].toString(), QStringLiteral("highest the supply allows"));
        }
    }
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        QCOMPARE(row["fault_max_v"].toDouble(), 14.5);  // R1 shorted, in every step
        QVERIFY(row["fault_max_cause"].toArray().contains(QJsonValue("R1 shorted")));
        // A shorted R2 leaves nothing but the reference, 1.25 * (1 + 0 / 220) = 1.25 V, so the
        // lowest fault of a step cannot lie above that.
        QVERIFY(row["fault_min_v"].toDouble() <= 1.25);
    }
    // none to A: breaking first stays at none's 13.75 V; making first reaches A's 11.50 V.
    const QJsonObject first = transitions[0].toObject();
    QCOMPARE(first["from"].toString(), QStringLiteral("none"));
    QCOMPARE(first["to"].toString(), QStringLiteral("A"));
    // The peak and the dip are taken from the spread of both ends, the maximum of the higher step
    // and the minimum of the lower, and not from their typical voltages.
    QCOMPARE(first["peak_v"].toDouble(), rows[0]["vout_max"].toDouble());
    QCOMPARE(first["dip_v"].toDouble(), rows[1]["vout_min"].toDouble());
    QCOMPARE(first["make_within"].toString(), QStringLiteral("yes"));
    QCOMPARE(first["warnings"].toArray().size(), 1);
}

// A design for any codes: the transitions are those among its targets, the no-switch output
// with them, and never through a code it does not use.
void TestCli::stepsTransitionsAmongTargets()
{
    // The directory is removed with this object at the end of the test, so the file must be used
    // up before then. It is closed before the program reads it, as buffered bytes may not be on
    // disk earlier.
    QTemporaryDir dir;
    QFile file(dir.filePath("targets.kavrel.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(run({"design", "--vout", "13.75", "--targets", "A=12,AB=9,C=5", "--format", "json"}).out);
    file.close();
    const Run r = run({"steps", "--from", file.fileName(), "--transitions", "--format", "json"});
    QCOMPARE(r.status, 0);
    const QJsonObject doc = json_of(r);
    QStringList pairs, outside;
    for (const auto &value : doc["transitions"].toArray()) {
        const QJsonObject t = value.toObject();
        // The code of no switch is empty in JSON, so it has to be compared through the word none;
        // the pairs below show that transitions use that word even there.
        pairs << t["from"].toString() + ">" + t["to"].toString();
        if (t["make_within"].toString() == "no")
            outside << pairs.back();
    }
    // Four codes, the three targets and none, give 4 * 3 = 12 ordered pairs. The order is fixed
    // too, by the start code and then by the end code.
    QCOMPARE(pairs, (QStringList{"none>A", "none>AB", "none>C", "A>none", "A>AB", "A>C", "AB>none", "AB>A", "AB>C",
                                 "C>none", "C>A", "C>AB"}));
    // Closing first between C and A or AB passes through AC or ABC, below both ends.
    QCOMPARE(outside, (QStringList{"A>C", "AB>C", "C>A", "C>AB"}));
}

void TestCli::design()
{
    const Run r = run({"design", "--r1", "220", "--vout", "13.75", "--steps", "12,9,5,3.3", "--format", "json"});
    QCOMPARE(r.status, 0);
    const QJsonObject d = json_of(r);
    const QJsonArray values = d["values"].toArray();
    QCOMPARE(values.size(), 6);
    QStringList names;
    for (const auto &v : values)
        names << v.toObject()["name"].toString();
    QCOMPARE(names, (QStringList{"R1", "R2", "RA", "RB", "RC", "RD"}));
    // The ideal R2 is (13.75 / 1.25 - 1) * 220 = 2200 ohm, which is a standard value, so the
    // chosen one equals it and the no-switch step has no error.
    QCOMPARE(values[1]["ideal"].toDouble(), 2200.0);
    QCOMPARE(values[1]["chosen"].toDouble(), 2200.0);
    const QJsonArray steps = d["steps"].toArray();
    QCOMPARE(steps.size(), 5);
    QCOMPARE(steps[0]["switches"].toString(), QString());
    QCOMPARE(steps[0]["vout"].toString(), QStringLiteral("13.75"));
    QCOMPARE(steps[0]["error_pct"].toDouble(), 0.0);
    QCOMPARE(steps[4]["switches"].toString(), QStringLiteral("ABCD"));
    QCOMPARE(steps[4]["target"].toDouble(), 3.3);
    QVERIFY(d["command"].toString().startsWith("kavrel-calc --r1 220 --r2 2200 --ra "));

    // The text may stand anywhere in the message, but the message must be one line that starts
    // with the program's name.
    const QString unmet = QStringLiteral("kavrel-calc: [^\n]*%1[^\n]*\n");
    // Status 1 is for a request that is well formed but cannot be met, 2 for one that is
    // malformed. For example 600 V with R1 220 needs (600 / 1.25 - 1) * 220 = 105380 ohm, above
    // the 100000 limit: status 1.
    const struct {
        QStringList args;
        int status;
        QString err;
    } cases[] = {
        {{"--vout", "1.25"}, 1, unmet.arg("1\\.25 V reference")},
        {{"--vout", "12", "--steps", "5,9"}, 1, unmet.arg("step 2 \\(9 V\\): not below step 1")},
        {{"--vout", "12", "--steps", "13", "--single"}, 1, unmet.arg("step 1 \\(13 V\\): not below the no-switch")},
        {{"--vout", "600", "--r1", "220"}, 1, unmet.arg("R2: .*needs 105380\\.00 ohm, outside 1 to 100000 ohm")},
        // A hair above the reference: the value itself, not a rounded 0.00.
        {{"--vout", "13.75", "--steps", "1.2500000001", "--r1", "220"}, 1, unmet.arg("RA: step 1 \\(1\\.2500000001 V\\) needs 1\\.76e-08 ohm, outside")},
        // A tiny voltage in its short form, not three hundred digits.
        {{"--vout", "13.75", "--steps", "1e-300"}, 1, "kavrel-calc: step 1 \\(1e-300 V\\): at or below the 1\\.25 V reference, which no divider can give\n"},
        {{"--vout", "1e-300", "--search"}, 1, unmet.arg("the no-switch target \\(1e-300 V\\): at or below")},
        {{"--r1", "auto", "--min-load", "5000", "--vout", "12"}, 1, unmet.arg("R1: no E24 value")},
        {{"--steps", "5"}, 2, unmet.arg("--vout V is required")},
        {{"--vout", "12", "--steps", "9,8,7,6,5"}, 2, unmet.arg("one to four voltages")},
        {{"--vout", "12", "--series", "E3"}, 2, unmet.arg("--series is one of")},
        {{"--vout", "12V"}, 2, unmet.arg("--vout needs a voltage")},
        {{"--vout", "12", "--targets", "A=9,AB=5,A=7"}, 2, unmet.arg("--targets names A twice")},
        {{"--vout", "12", "--targets", "BA=5"}, 2, unmet.arg("--targets needs CODE=V pairs")},
        {{"--vout", "12", "--targets", "A=5,"}, 2, unmet.arg("--targets needs CODE=V pairs")},
        {{"--vout", "12", "--targets", "A=5", "--steps", "9"}, 2, unmet.arg("no --steps or --single")},
        {{"--vout", "12", "--targets", "A=5,AB=9"}, 1, unmet.arg("target AB \\(9 V\\): not below target A \\(5 V\\)")},
        {{"--vout", "12", "--targets", "C=12"}, 1, unmet.arg("target C \\(12 V\\): not below the no-switch target")},
        {{"--vout", "600", "--r1", "220", "--search"}, 1, unmet.arg("the no-switch target \\(600 V\\): above what the largest E24 values")},
        {{"--vout", "12", "--stock", "no such file"}, 1, unmet.arg("--stock: \"no such file\": No such file or directory")},
        {{"--vout", "12", "--stock", "x", "--series", "E6"}, 2, unmet.arg("--stock gives the values itself")},
        {{"--vout", "12", "--r1", "largest"}, 2, unmet.arg("--r1 needs auto, search or a resistance from 1 to 100000 ohm")},
    };
    for (const auto &c : cases) {
        const Run e = run(QStringList{"design"} + c.args);
        QVERIFY2(e.status == c.status, qPrintable(c.args.join(' ')));
        QVERIFY(e.out.isEmpty());
        // A usage text follows the message only with status 2, so only then may more text come
        // after it. With status 1 the one line has to be the whole of standard error.
        QVERIFY2(matches(e.err, c.err + (c.status == 2 ? ".*" : "")), e.err.constData());
    }
}

void TestCli::designSearchIsExactAndBeatsTheOneByOneChoice()
{
    // The README's bench supply on E6: each value in turn leaves a worse worst error than the
    // best set, and the search accounts for all 31^5 sets.
    const QStringList args{"design", "--r1", "220", "--vout", "13.75", "--steps", "12,9,5,3.3",
                           "--series", "E6", "--format", "json"};
    const QJsonObject greedy = json_of(run(args));
    const QJsonObject exact = json_of(run(args + QStringList{"--search"}));
    // The default of true makes this fail when the field is absent, so the one-by-one choice has
    // to say false outright. The next line uses the opposite default for the same reason.
    QCOMPARE(greedy["search"]["exact"].toBool(true), false);
    QCOMPARE(exact["search"]["exact"].toBool(), true);
    const qint64 examined = exact["search"]["examined"].toInteger();
    QVERIFY(examined > 0);
    // E6 has six values in each of the five decades from 1 to 100000 ohm, and the top value itself
    // makes 31. R1 is fixed, so five resistors give 31 to the power of 5 = 28629151 sets, each
    // either examined or pruned.
    QCOMPARE(examined + exact["search"]["pruned"].toInteger(), 28629151);
    // The gain must be more than one percentage point, so this set of targets keeps the test clear
    // of differences that are only rounding.
    QVERIFY2(exact["worst_error_pct"].toDouble() < greedy["worst_error_pct"].toDouble() - 1,
             qPrintable(QString::number(exact["worst_error_pct"].toDouble())));
    double worst = 0, squares = 0;
    const QJsonArray steps = exact["steps"].toArray();
    for (const auto &step : steps) {
        const double e = step.toObject()["error_pct"].toDouble();
        // The summary figures are worked out again from the steps. An error can be positive or
        // negative, so the worst one is taken by its size, and the mean covers the no-switch step
        // too.
        worst = std::max(worst, std::fabs(e));
        squares += e * e;
    }
    QCOMPARE(exact["worst_error_pct"].toDouble(), worst);
    QCOMPARE(exact["rms_error_pct"].toDouble(), std::sqrt(squares / double(steps.size())));
    QCOMPARE(exact["distinct_values"].toInt(), 6);

    // The table and CSV say the same.
    const Run table = run(args.mid(0, args.size() - 2) + QStringList{"--search"});
    QVERIFY(table.out.contains(QStringLiteral("search: exact, %1 sets examined, %2 pruned\n")
                                   .arg(examined).arg(exact["search"]["pruned"].toInteger()).toUtf8()));
    const Run csv = run(args.mid(0, args.size() - 1) + QStringList{"csv", "--search"});
    QVERIFY(csv.out.contains("\nworst_error_pct,rms_error_pct,distinct_values,search_exact,examined,pruned,lower_bound_pct,most_power_w\n"));
    // The commas on both sides tie the figures to their columns: six different values, an exact
    // search and the same count of sets as in the JSON.
    QVERIFY(csv.out.contains(",6,true," + QByteArray::number(examined) + ','));
}

// The search's limits from the options: kept where a set keeps them, refused with the limit
// that binds (status 1) where none does, a usage error (2) for a malformed one.
void TestCli::designKeepsLimits_data()
{
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<int>("status");
    // Rows with status 0 leave this empty, as their checks depend on which limit is given. For the
    // others it is a part of the message that names the limit in the way.
    QTest::addColumn<QString>("said");  // on standard error, or a check of the JSON below
    QTest::newRow("0.25 W over 1 %") << QStringList{"--rating", "0.25", "--tolerance", "1"} << 0 << "";
    QTest::newRow("R1 searched from 100 to 4k7 ohm") << QStringList{"--r1", "100:4k7"} << 0 << "";
    // The values are written in two ways on purpose: 7k15 is 7150 ohm, with the letter in place of
    // the decimal point, and 2.61k is 2610 ohm.
    QTest::newRow("RA and RB locked") << QStringList{"--lock", "RA=7k15,RB=2.61k"} << 0 << "";
    // On E24: with at most four values the E96 search takes the sanitizer build past the time
    // limit, and the row would then test the machine's speed instead of the cap.
    QTest::newRow("four values at most, E24") << QStringList{"--max-distinct", "4", "--series", "E24"} << 0 << "";
    QTest::newRow("no resistor may burn 1 mW")
        << QStringList{"--rating", "0.001"} << 1 << "kavrel-calc: no set keeps every resistor within the 0.001 W rating";
    // The default minimum load asks for at least 10 mA and this option for at most 1 mA, so no R1
    // can satisfy both. The message has to name the two figures.
    QTest::newRow("a divider of at most 1 mA")
        << QStringList{"--max-divider", "1"} << 1 << "kavrel-calc: no R1 draws a divider current from 10 mA to 1 mA";
    QTest::newRow("R1 range upside down") << QStringList{"--r1", "4k7:100"} << 2 << "--r1 MIN:MAX needs";
    QTest::newRow("a lock on R1's name") << QStringList{"--lock", "R1=220"} << 2 << "--lock needs";
    QTest::newRow("half a value") << QStringList{"--max-distinct", "2.5"} << 2 << "--max-distinct needs";
}

void TestCli::designKeepsLimits()
{
    QFETCH(QStringList, limits);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QStringList base{"design", "--r1", "search", "--vout", "13.75", "--steps", "12,9,5,3.3",
                           "--series", "E96", "--format", "json"};
    // The limits come after the base, so a row that gives --series E24 replaces the E96 given
    // before it.
    const Run r = run(base + limits);
    QCOMPARE(r.status, status);
    if (status != 0) {
        QVERIFY2(r.err.contains(said.toUtf8()), r.err.constData());
        return;
    }
    const QJsonObject d = json_of(r);
    QCOMPARE(d["search"]["proven"].toBool(), true);
    // Once the search is proven, no set within the limits can be better than the one found, so the
    // lower bound has risen to the worst error itself.
    QCOMPARE(d["search"]["lower_bound_pct"].toDouble(), d["worst_error_pct"].toDouble());
    std::map<QString, double> chosen;
    for (const auto &v : d["values"].toArray())
        chosen[v.toObject()["name"].toString()] = v.toObject()["chosen"].toDouble();
    // The limits as the search kept them, and as the file keeps them for the next run.
    const QJsonObject design = d["design"].toObject();
    // The checks look at which option the row holds, so a row with a new limit needs a check of
    // its own here; without one only the search result and the reading back of the file are
    // tested.
    if (limits.contains("--rating"))
        QVERIFY(d["most_power_w"].toDouble() <= 0.25);
    if (limits.contains("100:4k7")) {
        QVERIFY(chosen["R1"] >= 100 && chosen["R1"] <= 4700);
        QCOMPARE(design["r1_range"].toArray(), (QJsonArray{100, 4700}));
    }
    if (limits.contains("--lock")) {
        // A locked value has to appear exactly as given, both among the chosen values and in the
        // saved design, where it is a number of ohms and no longer the text typed.
        QCOMPARE(chosen["RA"], 7150.0);
        QCOMPARE(chosen["RB"], 2610.0);
        QCOMPARE(design["lock"].toObject()["RA"].toDouble(), 7150.0);
    }
    if (limits.contains("--max-distinct")) {
        QVERIFY(d["distinct_values"].toInt() <= 4);
        QCOMPARE(design["max_distinct"].toInt(), 4);
    }
    // The file designs the same again.
    QTemporaryDir dir;
    QFile file(dir.filePath("limits.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The output is written as it came, since the JSON result doubles as the design file.
    file.write(r.out);
    file.close();
    const Run again = run({"design", "--from", file.fileName(), "--format", "json"});
    QCOMPARE(again.status, 0);
    // No limit is given in the second run, so equal values mean that the file brought them all
    // back. A limit lost on the way would let the search settle on another set.
    QCOMPARE(json_of(again)["values"].toArray(), d["values"].toArray());
}

// What only the search keeps takes it without --search: a lock, a cap or values on hand quietly
// dropped by the one-at-a-time choice would hand back a board that does not keep them.
void TestCli::designLimitsTakeTheSearch_data()
{
    QTest::addColumn<QStringList>("limits");
    QTest::newRow("RA locked") << QStringList{"--lock", "RA=4k7"};
    QTest::newRow("one value at most") << QStringList{"--max-distinct", "1"};
    QTest::newRow("values on hand") << QStringList{"--prefer", "on-hand"};
    QTest::newRow("three sets") << QStringList{"--alternatives", "3"};
}

void TestCli::designLimitsTakeTheSearch()
{
    QFETCH(QStringList, limits);
    QTemporaryDir dir;
    QFile on_hand(dir.filePath("on-hand"));
    QVERIFY(on_hand.open(QIODevice::WriteOnly));
    on_hand.write("1k\n2k2\n4k7\n");
    on_hand.close();
    // The rows are made before the file exists, so its path is put in here, over the on-hand that
    // only holds the place.
    if (limits.first() == "--prefer")
        limits.last() = on_hand.fileName();
    const Run r = run(QStringList{"design", "--vout", "12", "--steps", "9,5,3.3", "--format", "json"} + limits);
    QCOMPARE(r.status, 0);
    const QJsonObject d = json_of(r);
    QVERIFY(d["search"].isObject());
    // The search must have run to its end as well. A field that is absent reads as false and fails
    // here too.
    QCOMPARE(d["search"]["proven"].toBool(), true);
    std::map<QString, double> chosen;
    for (const auto &v : d["values"].toArray())
        chosen[v.toObject()["name"].toString()] = v.toObject()["chosen"].toDouble();
    // Only the two limits with a value known in advance are checked by figure: 4k7 is 4700 ohm,
    // and with one value at most the fitted resistors are all the same.
    if (limits.first() == "--lock")
        QCOMPARE(chosen["RA"], 4700.0);
    if (limits.first() == "--max-distinct")
        QCOMPARE(d["distinct_values"].toInt(), 1);
    if (limits.first() == "--alternatives")
        QCOMPARE(d["alternatives"].toArray().size(), 3);
    // The same in the table: a search, not the one-at-a-time line.
    limits.removeAll("--format");
    // Without --format the program prints the table, which has to name the search although
    // --search was not given.
    const Run table = run(QStringList{"design", "--vout", "12", "--steps", "9,5,3.3"} + limits);
    QVERIFY2(table.out.contains("\nsearch: exact, "), table.out.constData());
}

void TestCli::designAlternativesAndBudget()
{
    const QStringList base{"design", "--r1", "search", "--vout", "13.75", "--steps", "12,9,5,3.3",
                           "--series", "E192", "--format", "json"};
    // The three best, in order, the chosen set first.
    const QJsonObject three = json_of(run(base + QStringList{"--alternatives", "3", "--search"}));
    const QJsonArray sets = three["alternatives"].toArray();
    // Exactly as many sets as asked for, the best one included, so sets[0] is the chosen design
    // and sets[1] is the first real alternative.
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[0].toObject()["values"].toArray().size(), 6);
    for (const auto &v : sets[0].toObject()["values"].toArray()) {
        const QString name = v.toObject()["name"].toString();
        bool found = false;
        // The two lists are compared by name and chosen value, not as whole objects, so other
        // fields in either of them may differ.
        for (const auto &w : three["values"].toArray())
            found = found || (w.toObject()["name"] == name && w.toObject()["chosen"] == v.toObject()["chosen"]);
        QVERIFY2(found, qPrintable(name));
    }
    QCOMPARE(sets[0].toObject()["worst_error_pct"].toDouble(), three["worst_error_pct"].toDouble());
    // Neighbours are compared in pairs: the worst error may stay equal but not fall, and the
    // values must differ, so the same set is not offered twice in a row.
    for (qsizetype k = 1; k < sets.size(); ++k) {
        QVERIFY(sets[k - 1].toObject()["worst_error_pct"].toDouble() <= sets[k].toObject()["worst_error_pct"].toDouble());
        QVERIFY(sets[k].toObject()["values"] != sets[k - 1].toObject()["values"]);
    }
    // No time at all: the best found so far, not proven, and a bound it does not beat.
    const QStringList seven{"design", "--r1", "search", "--vout", "13.75", "--targets",
                            "A=12,AB=9,ABC=5,ABCD=3.3,B=11,BC=7", "--series", "E192",
                            "--min-load", "0.001", "--time-limit", "0.000001"};
    // Stopping early is not an error. The status stays 0, and the result says for itself that it
    // is unproven.
    const Run hurried = run(seven + QStringList{"--format", "json"});
    QCOMPARE(hurried.status, 0);
    const QJsonObject h = json_of(hurried);
    QCOMPARE(h["search"]["proven"].toBool(true), false);
    // An unproven result still has a meaning: the best possible worst error lies between this
    // bound and the one found, so the bound can never be the larger of the two.
    QVERIFY(h["search"]["lower_bound_pct"].toDouble() <= h["worst_error_pct"].toDouble());
    const Run table = run(seven);
    QVERIFY(table.out.contains("not proven best: stopped at the time limit; no set within the limits has a worst error below "));
}

void TestCli::designWarnsOfOutputsShownAlike()
{
    // One value serves both equal targets, so the window shows them alike.
    const Run r = run({"design", "--vout", "12", "--targets", "A=9,B=9", "--series", "E12", "--format", "json"});
    // Two codes that look the same are worth a warning but no refusal. The design is printed with
    // status 0, and the warning goes both to standard error and into the JSON.
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains("kavrel-calc: warning: targets A and B both show "), r.err.constData());
    QCOMPARE(json_of(r)["warnings"].toArray().size(), 1);

    // R2, RA and RB all 2200 ohm hit both steps exactly; B alone then shows what A does.
    const Run alike = run({"design", "--vout", "13.75", "--targets", "A=7.5,AB=5.4167", "--r1", "220"});
    QCOMPARE(alike.status, 0);
    // With one 2200 ohm extra Radj is 1100 and the output 1.25 * (1 + 1100 / 220) = 7.50 V; with
    // two it is 733.33 ohm and 5.4167 V. RB equals RA, so B alone also gives 7.50 V.
    QVERIFY(alike.out.contains("--r2 2200 --ra 2200 --rb 2200 "));
    QCOMPARE(alike.err, QByteArray("kavrel-calc: warning: B, not targeted, shows 7.50 V like target A\n"));

    const Run apart = run({"design", "--vout", "13.75", "--targets", "A=12,AB=9"});
    QCOMPARE(apart.status, 0);
    // Targets of 12 and 9 V need different extras, so the codes are told apart and standard error
    // must stay empty.
    QVERIFY2(apart.err.isEmpty(), apart.err.constData());
}

void TestCli::designCommandReproducesTheSteps_data()
{
    QTest::addColumn<QStringList>("args");
    const QStringList base{"--vout", "15", "--series", "E12"};
    QTest::newRow("cumulative") << base + QStringList{"--r1", "auto", "--steps", "12,9,5"};
    QTest::newRow("single") << base + QStringList{"--r1", "auto", "--steps", "12,9,5", "--single"};
    QTest::newRow("searched") << base + QStringList{"--r1", "auto", "--steps", "12,9,5", "--search"};
    // The targets need not follow one another: C and BD each close switches that A and AB leave
    // open, so the printed command has to carry all four extras.
    QTest::newRow("any codes") << base + QStringList{"--targets", "A=12,AB=9,C=5,BD=7"};
    QTest::newRow("R1 searched") << base + QStringList{"--r1", "search", "--steps", "12,9"};
    // STOCK holds the place of the file's path, which is known only once the test has made its
    // directory.
    QTest::newRow("stock, one at a time") << QStringList{"--vout", "15", "--steps", "12,9", "--stock", "STOCK", "--r1", "220"};
    QTest::newRow("stock, searched") << QStringList{"--vout", "15", "--steps", "12,9", "--stock", "STOCK", "--search", "--r1", "220"};
}

void TestCli::designCommandReproducesTheSteps()
{
    // The printed command, run as given, shows every designed step's voltage.
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QFile stock(dir.filePath("stock.txt"));
    QVERIFY(stock.open(QIODevice::WriteOnly));
    // The file tries what a list of values may hold: a comment on its own line and after a value,
    // an empty line, and a value written as 3300.0 that must count as 3300.
    stock.write("# on the shelf\n220\n1000\n1500 # a reel\n\n2200\n3300.0\n4700\n10000\n");
    stock.close();
    args.replaceInStrings(QStringLiteral("STOCK"), stock.fileName());
    const Run designed = run(QStringList{"design", "--format", "json"} + args);
    QCOMPARE(designed.status, 0);
    const QJsonObject d = json_of(designed);
    // The command is cut at its spaces, which works as long as it holds only options and numbers.
    // The program's name comes off first, because run() supplies the program itself.
    QStringList command = d["command"].toString().split(' ');
    QCOMPARE(command.takeFirst(), QStringLiteral("kavrel-calc"));
    const Run table = run(command);
    QCOMPARE(table.status, 0);
    const QList<QByteArray> lines = table.out.split('\n');
    for (const auto &value : d["steps"].toArray()) {
        const QJsonObject step = value.toObject();
        const QString label = step["switches"].toString().isEmpty() ? "none" : step["switches"].toString();
        // The label is compared after trimming its four columns, so A does not match AB, as a
        // search for the start of the line would.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) {
            return l.left(4).trimmed() == label.toUtf8();
        });
        QVERIFY(line != lines.end());
        // The space in front of the voltage is part of the check: without it a line ending in
        // 15.00 would also satisfy 5.00.
        QVERIFY2(line->endsWith(" " + step["vout"].toString().toUtf8()), line->constData());
    }
    if (args.contains("STOCK") || args.contains(stock.fileName())) {
        const QList<QByteArray> shelf{"220", "1000", "1500", "2200", "3300", "4700", "10000"};
        for (const auto &value : d["values"].toArray()) {
            // A resistor that is not fitted has no chosen value, and null would read as 0 and
            // fail. Where the field is absent the comparison holds as well, so the fitted ones are
            // checked.
            if (value.toObject()["fitted"] != false)
                QVERIFY(shelf.contains(QByteArray::number(value.toObject()["chosen"].toDouble())));
        }
    }
}

void TestCli::designReadsR1AsWritten_data()
{
    QTest::addColumn<QString>("r1");
    // An R1 that is accepted is saved as plain ohms, whatever form it was typed in, because the
    // entries are later read by the window's rules.
    QTest::addColumn<QString>("entry");  // the window's R1, or empty: a usage error
    QTest::newRow("code") << "4k7" << "4700";
    QTest::newRow("multiplier after a decimal") << "4.7k" << "4700";
    QTest::newRow("ohms code") << "2R2" << "2.2";
    QTest::newRow("plain") << "240" << "240";
    // design takes the letter as a multiplier, while the plain call stops at it and reads 10k as
    // 10 (see contract_data()). Handing the text on unchanged would give a different board.
    QTest::newRow("10k is ten kilohms") << "10k" << "10000";
    QTest::newRow("above the range") << "1M" << "";
    QTest::newRow("a letter no code has") << "10x" << "";
    QTest::newRow("what the window would read as 220") << "220 ohm x" << "";
}

void TestCli::designReadsR1AsWritten()
{
    QFETCH(QString, r1);
    QFETCH(QString, entry);
    // The minimum load is lowered so that it does not get in the way: 10000 ohm draws only 1.25 V
    // / 10000 = 0.125 mA, still above 0.1 mA.
    const Run r = run({"design", "--vout", "5", "--steps", "3", "--min-load", "0.1", "--r1", r1, "--format", "json"});
    if (entry.isEmpty()) {
        QCOMPARE(r.status, 2);
        // The refusal has to quote the text as typed, besides naming the option.
        QVERIFY2(r.err.contains("--r1 needs") && r.err.contains(r1.toUtf8()), r.err.constData());
        return;
    }
    QCOMPARE(r.status, 0);
    QCOMPARE(json_of(r)["entries"][0].toString(), entry);
}

void TestCli::defaultsMeetTheirOwnLimits_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("r1");  // the largest value drawing the minimum load: Vref / R1 >= it
    // 1.25 V / 10 mA = 125 ohm: the value at or below it.
    QTest::newRow("E24, the default 10 mA") << QStringList{} << "120";
    // 125 ohm is the limit, so E6 must step down to 100, its next value being 150. In the same way
    // E96 gives 124, and 5 mA allows 250 ohm, for which E24 has 240.
    QTest::newRow("E6") << QStringList{"--series", "E6"} << "100";
    QTest::newRow("E96") << QStringList{"--series", "E96"} << "124";
    QTest::newRow("E24, 5 mA") << QStringList{"--min-load", "5"} << "240";
    QTest::newRow("searched") << QStringList{"--search"} << "120";
}

void TestCli::defaultsMeetTheirOwnLimits()
{
    // No R1 given: the design draws the minimum load, so its steps warn of nothing.
    QFETCH(QStringList, args);
    QFETCH(QString, r1);
    const Run designed = run(QStringList{"design", "--vout", "13.75", "--steps", "12,9,5,3.3", "--format", "json"} + args);
    QCOMPARE(designed.status, 0);
    const QJsonObject d = json_of(designed);
    // The file keeps the word auto beside the value it led to, so a later run with another minimum
    // load can choose R1 afresh.
    QCOMPARE(d["design"]["r1"].toString(), QStringLiteral("auto"));
    QCOMPARE(d["entries"][0].toString(), r1);
    QTemporaryDir dir;
    QFile file(dir.filePath("d.kavrel.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(designed.out);
    file.close();
    // steps judges the design by the minimum load stored in the file. An R1 one value larger, 130
    // ohm in E24, would draw 9.6 mA and warn in every row.
    const Run steps = run({"steps", "--from", file.fileName(), "--format", "json"});
    QCOMPARE(steps.status, 0);
    for (const auto &row : json_of(steps)["rows"].toArray())
        QVERIFY2(row.toObject()["warnings"].toArray().isEmpty(), qPrintable(row.toObject()["switches"].toString()));
}

void TestCli::designHandedOn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("start");
    // The line ends of the bill of materials are CRLF, unlike those of the other CSV outputs
    // tested here, so they are part of the expected start.
    QTest::newRow("bill of materials") << "bom" << QByteArray("Designator,Value,Quantity,Tolerance,Power,Series,Comment\r\n");
    QTest::newRow("SPICE deck") << "spice" << QByteArray("Kavrel design: ");
}

void TestCli::designHandedOn()
{
    // design and steps --from its file hand on the same text; steps needs the file.
    QFETCH(QString, format);
    QFETCH(QByteArray, start);
    const QStringList args{"design", "--vout", "13.75", "--targets", "A=12,AB=9,C=5", "--tolerance", "1"};
    const Run direct = run(args + QStringList{"--format", format});
    QCOMPARE(direct.status, 0);
    QVERIFY2(direct.out.startsWith(start), direct.out.constData());
    QTemporaryDir dir;
    QFile file(dir.filePath("d.kavrel.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(run(args + QStringList{"--format", "json"}).out);
    file.close();
    // Three ways lead to the same bytes: the options alone, steps from the saved file, and design
    // from it. The file must therefore carry all that the two formats print, the tolerance
    // included.
    QCOMPARE(run({"steps", "--from", file.fileName(), "--format", format}).out, direct.out);
    QCOMPARE(run({"design", "--from", file.fileName(), "--format", format}).out, direct.out);
    // Without a file steps knows only six entries and no targets or series, so these formats are
    // refused as a usage error.
    const Run alone = run({"steps", "--format", format});
    QCOMPARE(alone.status, 2);
    QVERIFY2(alone.err.contains("needs --from FILE"), alone.err.constData());
}

void TestCli::yieldAgainstTheTargets()
{
    // Targets some codes miss by more than 1 %: with a 2 % band around each, far fewer boards
    // fall near the target than near the nominal there.
    const Run designed = run({"design", "--vout", "13.75", "--targets", "A=12,AB=9,C=5", "--series", "E6",
                              "--format", "json"});
    QCOMPARE(designed.status, 0);
    QJsonObject d = json_of(designed);
    // The settings are written into the saved JSON directly, which tests the reading of the file
    // without any option taking part. The reference and the adjustment current have no spread, so
    // only the resistors vary.
    d["spread"] = QJsonObject{{"tolerance_pct", 1}, {"vref", QJsonArray{1.25, 1.25, 1.25}},
                              {"iadj_ua", QJsonArray{0, 0}}, {"rating_w", 0.25}};
    d["monte_carlo"] = QJsonObject{{"boards", 20000}, {"seed", 1}, {"distribution", "normal"}, {"band_pct", 2}};
    QTemporaryDir dir;
    QFile file(dir.filePath("d.kavrel.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(d).toJson());
    file.close();
    // The errors are kept by switch code to match them with the rows of steps, which has more
    // codes than the design has targets.
    QMap<QString, double> errors;
    for (const auto &step : d["steps"].toArray())
        errors[step.toObject()["switches"].toString()] = step.toObject()["error_pct"].toDouble();

    const QJsonArray rows = json_of(run({"steps", "--from", file.fileName(), "--format", "json"}))["rows"].toArray();
    // Three fitted switches give 2 * 2 * 2 = 8 codes, of which four have a target, the no-switch
    // one among them.
    QCOMPARE(rows.size(), 8);  // D is not fitted
    for (const auto &value : rows) {
        const QJsonObject row = value.toObject();
        const QString code = row["switches"].toString();
        const QJsonValue target = row["mc_yield_target_pct"];
        // A code without a target has no yield against it, so the figure is null there; a number
        // such as 0 would look like a board that always misses.
        QCOMPARE(target.isDouble(), errors.contains(code));
        if (!target.isDouble())
            continue;
        const double nominal = row["mc_yield_pct"].toDouble();
        QVERIFY(target.toDouble() >= 0 && target.toDouble() <= 100);
        // Off its target by more than the band's half: fewer boards near the target.
        if (std::fabs(errors[code]) > 1)
            QVERIFY2(target.toDouble() < nominal, qPrintable(code));
        // When the nominal output hits its target exactly, both bands cover the same voltages, and
        // the same boards must be counted in each.
        if (errors[code] == 0)
            QCOMPARE(target.toDouble(), nominal);
    }
    // design shows both beside each step, in its table and its CSV.
    const Run table = run({"design", "--from", file.fileName()});
    QVERIFY(table.out.contains("yield (%)  target yield (%)"));
    const Run csv = run({"design", "--from", file.fileName(), "--format", "csv"});
    QVERIFY(csv.out.contains("switches,target,vout,error_pct,mc_yield_pct,mc_yield_target_pct\n"));
}

void TestCli::unusedSwitchesAreNotFitted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("fitted");  // the extras fitted, by switch letter
    const QStringList base{"design", "--vout", "13.75"};
    QTest::newRow("any codes, D unused") << base + QStringList{"--targets", "A=12,AB=9,C=5"} << "ABC";
    QTest::newRow("two cumulative steps") << base + QStringList{"--steps", "12,9"} << "AB";
    QTest::newRow("one single step, searched") << base + QStringList{"--steps", "12", "--single", "--search"} << "A";
    // D alone shows that the unused extras are decided one by one: RA, RB and RC are left out
    // although they come before the one that is fitted.
    QTest::newRow("only D") << base + QStringList{"--targets", "D=5"} << "D";
    QTest::newRow("every switch") << base + QStringList{"--steps", "12,9,5,3.3"} << "ABCD";
}

void TestCli::unusedSwitchesAreNotFitted()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fitted);
    const Run designed = run(args + QStringList{"--format", "json"});
    QCOMPARE(designed.status, 0);
    const QJsonObject d = json_of(designed);
    const QJsonArray entries = d["entries"].toArray();
    const QString command = d["command"].toString();
    QStringList unfitted_values;
    for (const auto &value : d["values"].toArray()) {
        const QJsonObject v = value.toObject();
        // Only a field that is present and false equals false, so a fitted resistor may go without
        // it. For one that is not fitted, the ideal value must be null as well.
        if (v["fitted"] == false) {
            QVERIFY(v["chosen"].isNull() && v["ideal"].isNull());
            unfitted_values << v["name"].toString();
        }
    }
    QStringList unfitted;
    for (int s = 0; s < 4; ++s) {
        const QChar letter('A' + s);
        const bool is_fitted = fitted.contains(letter);
        // The entries run R1, R2, RA to RD, so the extra of switch s stands at 2 + s.
        QCOMPARE(entries[2 + s].isNull(), !is_fitted);
        // An extra that is not fitted must not appear in the command, where a placeholder would
        // look like a part to buy. The space after the option makes the search look for the option
        // followed by a value.
        QCOMPARE(command.contains(QStringLiteral("--r%1 ").arg(letter.toLower())), is_fitted);
        if (!is_fitted)
            unfitted << QStringLiteral("R%1").arg(letter);
    }
    QCOMPARE(unfitted_values, unfitted);

    // The file reads back to the same bytes, and its steps are the codes of fitted switches.
    QTemporaryDir dir;
    QFile file(dir.filePath("d.kavrel.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(designed.out);
    file.close();
    // Reading a design and writing it again must not change a byte, so a file can pass through the
    // program any number of times.
    QCOMPARE(run({"design", "--from", file.fileName(), "--format", "json"}).out, designed.out);
    const QJsonArray rows = json_of(run({"steps", "--from", file.fileName(), "--format", "json"}))["rows"].toArray();
    // One row for each combination of the fitted switches: 2 rows when only D is used, 16 when all
    // four are.
    QCOMPARE(rows.size(), 1 << fitted.size());
    for (const auto &row : rows) {
        for (const QChar c : row.toObject()["switches"].toString())
            QVERIFY(fitted.contains(c));
    }
    // A null where a target closes the switch is refused; the text an older file wrote for an
    // unused one is read, and written back as null.
    if (!unfitted.isEmpty()) {
        QByteArray older = designed.out;
        // Only entries in a list have a comma directly before null; the fields of the values have
        // a colon there and are left alone.
        older.replace(",null", ",\"10000\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(older);
        file.close();
        QCOMPARE(run({"design", "--from", file.fileName(), "--format", "json"}).out, designed.out);
    }
    QByteArray broken = designed.out;
    // Finds the last item of the entries by position: the closing bracket after the list's name,
    // then the last comma before it. What lies between the two is RD.
    const qsizetype at = broken.indexOf("\"entries\":[");
    const qsizetype close = broken.indexOf(']', at);
    const qsizetype last = broken.lastIndexOf(',', close);
    broken.replace(last + 1, close - last - 1, "null");  // RD
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();
    const Run refused = run({"design", "--from", file.fileName()});
    // Where D is used the null takes away a value that a target needs, so the file is refused. In
    // the other rows RD was null already, so the file is unchanged and still valid.
    QCOMPARE(refused.status, fitted.contains('D') ? 1 : 0);
}

void TestCli::designFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("supply.kavrel.json");
    // Writes the text to the one path used throughout the test, replacing what was there. It
    // reports a failed or short write, and the callers check it, so no later step reads a stale
    // file unnoticed.
    auto save = [&](const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const QStringList design{"design", "--vout", "13.75", "--steps", "12,9,5,3.3", "--series", "E12"};
    const Run written = run(design + QStringList{"--format", "json"});
    QCOMPARE(written.status, 0);

    // The file goes through --from unchanged, and an option given as well takes its place.
    QVERIFY(save(written.out));
    const Run again = run({"design", "--from", path, "--format", "json"});
    QCOMPARE(again.out, written.out);
    // The file says E12 and the option E24. The result equals a design with no series given, so
    // this also shows that E24 is the default.
    QCOMPARE(run({"design", "--from", path, "--series", "E24"}).out,
             run({"design", "--vout", "13.75", "--steps", "12,9,5,3.3"}).out);

    // steps reads the chosen values and the file's spread.
    QByteArray spread = written.out;
    // The tolerance is changed in the text after the values were chosen, so the entries taken from
    // the first output still describe this file.
    spread.replace("\"tolerance_pct\":0", "\"tolerance_pct\":1");
    QVERIFY(save(spread));
    const QJsonObject d = json_of(written);
    QStringList entries;
    const QStringList names{"--r1", "--r2", "--ra", "--rb", "--rc", "--rd"};
    // All four steps are in use, so the six entries are all texts. They turn into options in the
    // same order as the names above.
    for (int k = 0; k < 6; ++k)
        entries << names[k] << d["entries"][k].toString();
    const Run from_file = run({"steps", "--from", path, "--cumulative", "--format", "csv"});
    QCOMPARE(from_file.status, 0);
    QCOMPARE(from_file.out, run(QStringList{"steps", "--cumulative", "--tolerance", "1", "--format", "csv"} + entries).out);

    // And the file's board and boards, each part unless an option gives it anew.
    QByteArray board = spread;
    // The two parts are put in right after the spread, whose closing brace marks the place.
    // Settings left out of them take their defaults, as in the option list that follows.
    board.replace("\"rating_w\":0.25}", "\"rating_w\":0.25},\n\"board\":{\"switch_ron\":0.5,\"vin\":[16,18],"
                  "\"load_ma\":100},\n\"monte_carlo\":{\"boards\":2000,\"seed\":7,\"band_pct\":1}");
    QVERIFY(save(board));
    const QStringList on_board{"--tolerance", "1", "--switch-ron", "0.5", "--vin", "16:18", "--load", "100",
                               "--monte-carlo", "2000", "--seed", "7", "--band", "1"};
    const Run with_board = run({"steps", "--from", path, "--cumulative", "--format", "csv"});
    QCOMPARE(with_board.status, 0);
    // The file's targets add their yield; the rest is what the options give.
    QByteArray without_targets;
    for (const QByteArray &line : with_board.out.split('\n')) {
        if (line.isEmpty())
            continue;
        // The column stands after 27 figures, none of them quoted.
        qsizetype from = -1;
        // The switches and 27 figures are 28 fields, so the 28th comma stands just before the
        // column to remove. Starting at -1 makes the first search begin at the start of the line.
        for (int k = 0; k < 28; ++k)
            from = line.indexOf(',', from + 1);
        const qsizetype to = line.indexOf(',', from + 1);
        // The text up to that comma and the text from the next one on are joined, so exactly one
        // comma is left between the neighbours.
        without_targets += line.left(from) + line.mid(to) + '\n';
    }
    QVERIFY(with_board.out.contains(",mc_yield_pct,mc_yield_target_pct,"));
    QCOMPARE(without_targets, run(QStringList{"steps", "--cumulative", "--format", "csv"} + on_board + entries).out);
    // --monte-carlo 300 replaces only the number of boards: the seed 7 and the band of 1 % still
    // come from the file, so the reference has to give them as options.
    QCOMPARE(without_column(run({"steps", "--from", path, "--cumulative", "--format", "csv", "--monte-carlo", "300"}).out,
                            "mc_yield_target_pct"),
             run(QStringList{"steps", "--cumulative", "--format", "csv", "--tolerance", "1", "--switch-ron", "0.5",
                             "--vin", "16:18", "--load", "100", "--monte-carlo", "300", "--seed", "7", "--band", "1"} +
                 entries).out);

    // Refused files: exit 1, the reason on standard error, nothing on standard output.
    QByteArray newer = written.out;
    // The version is checked before the rest is read, so even a file that is otherwise valid gets
    // the message about the newer program and not a complaint about some field.
    newer.replace("\"kavrel_design\":1", "\"kavrel_design\":7");
    // Cuts the file before its chosen values and closes the object again. What is left are the
    // inputs: enough for design, as the end of the test shows, but not for steps, which needs
    // values.
    QByteArray undesigned = written.out.left(written.out.indexOf(",\n\"values\"")) + "}\n";
    const struct {
        QByteArray text;
        QStringList args;
        const char *reason;
    } refused[] = {
        {newer, {"design"}, "version 7, written by a newer Kavrel"},
        {newer, {"steps"}, "version 7, written by a newer Kavrel"},
        {"{\"kavrel_design\":1,", {"design"}, "not valid JSON at line 1"},
        {undesigned, {"steps"}, "holds no chosen values yet"},
    };
    for (const auto &c : refused) {
        QVERIFY(save(c.text));
        const Run r = run(c.args + QStringList{"--from", path});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        // The message starts with the quoted path, so the user can tell which file was refused.
        QVERIFY2(r.err.startsWith("kavrel-calc: \"" + path.toUtf8() + "\": ") && r.err.contains(c.reason),
                 r.err.constData());
    }
    QVERIFY(save(undesigned));
    QCOMPARE(run({"design", "--from", path}).status, 0);  // the inputs alone are a design to make
    const Run missing = run({"design", "--from", dir.filePath("none.kavrel.json")});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains("No such file"));
}

// The design file the next table starts from: every part given, none at its default, all
// four switches fitted.
const QByteArray &full_design_file()
{
    // A static local is filled on the first call, so the program designs once and each row of the
    // table works from the same bytes. The reference returned stays valid until the end of the
    // run.
    static const QByteArray text = [] {
        QByteArray out = run({"design", "--vout", "13.75", "--steps", "12,9,5,3.3", "--format", "json"}).out;
        // The replacements look for the exact text the program writes. One that finds nothing
        // changes nothing and reports nothing, which is why the table checks for the board part
        // before it uses the file.
        out.replace("\"spread\":{\"tolerance_pct\":0,\"vref\":[1.25,1.25,1.25],\"iadj_ua\":[0,0]",
                    "\"spread\":{\"tolerance_pct\":1,\"vref\":[1.2,1.25,1.3],\"iadj_ua\":[50,100]");
        out.replace("\"rating_w\":0.25}",
                    "\"rating_w\":0.25},\n"
                    "\"board\":{\"switch_ron\":0.5,\"vin\":[17,20],\"load_ma\":500,\"dropout_v\":2,"
                    "\"theta_ja\":5,\"ta_c\":30,\"tj_max_c\":120,\"vdiff_max_v\":35,\"tempco_ppm\":100,"
                    "\"temp\":[0,70]},\n"
                    "\"monte_carlo\":{\"boards\":2000,\"seed\":7,\"distribution\":\"uniform\",\"band_pct\":2}");
        return out;
    }();
    return text;
}

void TestCli::fileAndOptionsTogether_data()
{
    // Each option given beside a file replaces that one setting and keeps the rest of the
    // file: the same output as the file's settings all given as options, that one changed.
    QTest::addColumn<QStringList>("options");    // the command and its options beside --from FILE
    QTest::addColumn<QStringList>("reference");  // the same without the file

    const QJsonObject d = QJsonDocument::fromJson(full_design_file()).object();
    QVERIFY(d["board"].isObject());  // the replacements above found their text
    QStringList entries;
    const QStringList names{"--r1", "--r2", "--ra", "--rb", "--rc", "--rd"};
    for (int k = 0; k < 6; ++k)
        entries << names[k] << d["entries"][k].toString();
    // These pairs say in options what full_design_file() says in JSON, and the two must be changed
    // together. For example "vin":[17,20] is --vin 17:20 here.
    const QList<QStringList> file_options{
        {"--tolerance", "1"}, {"--vref", "1.2:1.25:1.3"}, {"--iadj", "50:100"}, {"--min-load", "10"},
        {"--rating", "0.25"}, {"--switch-ron", "0.5"}, {"--vin", "17:20"}, {"--load", "500"},
        {"--dropout", "2"}, {"--theta-ja", "5"}, {"--ta", "30"}, {"--tj-max", "120"},
        {"--vdiff-max", "35"}, {"--tempco", "100"}, {"--temp", "0:70"}, {"--monte-carlo", "2000"},
        {"--seed", "7"}, {"--distribution", "uniform"}, {"--band", "2"}};
    // The file as options after start, with one of them given anew.
    const auto with = [&](QStringList out, const QString &option, const QString &value) {
        bool replaced = false;
        for (const QStringList &pair : file_options) {
            const bool same = pair[0] == option;
            // Exactly one value is swapped and the others stay, so a file whose other settings
            // were lost beside an option would give a different output.
            out << pair[0] << (same ? value : pair[1]);
            replaced = replaced || same;
        }
        // An option that is not one of the file's settings here, such as --jobs or --r2, goes at
        // the end. For --r2 it then follows the entry given earlier and replaces it.
        if (!replaced)
            out << option << value;
        return out;
    };
    const struct {
        const char *part;
        const char *option;
        const char *value;
    } rows[] = {
        {"board", "--load", "600"},          // valid with the file's supply, no --vin
        {"board", "--vin", "20:22"},         // keeps the load and theta-ja
        {"board", "--theta-ja", "8"},
        {"board", "--switch-ron", "2"},
        {"boards", "--monte-carlo", "3000"}, // keeps the seed, distribution and band
        {"boards", "--seed", "18446744073709551615"},
        {"boards", "--band", "5"},
        {"boards", "--distribution", "normal"},
        {"boards", "--jobs", "4"},           // the file's boards drawn on four
        {"drift", "--temp", "0:100"},        // keeps the tempco
        {"drift", "--tempco", "50"},         // keeps the range
        {"spreads", "--tolerance", "2"},     // keeps vref and iadj
        {"spreads", "--vref", "1.22:1.25:1.28"},
        {"spreads", "--rating", "0.125"},
        {"entries", "--r2", "2400"},         // an entry in place of the file's
    };
    for (const auto &row : rows) {
        // The same option goes beside the file in the first list and into the full set of options
        // in the second; the test compares the output of both.
        QTest::addRow("%s: %s %s", row.part, row.option, row.value)
            << QStringList{"steps", "--format", "csv", row.option, row.value}
            << with(QStringList{"steps", "--format", "csv"} + entries, row.option, row.value);
    }
    // design takes the file's inputs, and every setting steps does, the same way.
    const QStringList targets{"design", "--vout", "13.75", "--steps", "12,9,5,3.3"};
    // The new steps also stand in the reference's start, and with() adds them once more at the
    // end, which changes nothing.
    QTest::newRow("design: --steps 12,9") << QStringList{"design", "--steps", "12,9"}
                                          << with(QStringList{"design", "--vout", "13.75", "--steps", "12,9"}, "--steps", "12,9");
    QTest::newRow("design: --series E12") << QStringList{"design", "--series", "E12"} << with(targets, "--series", "E12");
    QTest::newRow("design: --vout 15") << QStringList{"design", "--vout", "15"}
                                       << with(QStringList{"design", "--vout", "15", "--steps", "12,9,5,3.3"}, "--vout", "15");
    QTest::newRow("design: --seed 3") << QStringList{"design", "--seed", "3"} << with(targets, "--seed", "3");
}

void TestCli::fileAndOptionsTogether()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, reference);
    QTemporaryDir dir;
    const QString path = dir.filePath("full.kavrel.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(full_design_file()) == full_design_file().size());
    file.close();
    const Run expected = run(reference);
    // The reference has to succeed on its own first. Otherwise two runs that fail with empty
    // output would count as equal.
    QVERIFY2(expected.status == 0, expected.err.constData());
    // The subcommand is the first item and has to stay in front, so the file goes in between it
    // and its options.
    const Run r = run(QStringList{options.front(), "--from", path} + options.mid(1));
    QVERIFY2(r.status == 0, r.err.constData());
    // The file's targets add their yield, which options alone have no targets for.
    QCOMPARE(without_column(r.out, "mc_yield_target_pct"), expected.out);
}

void TestCli::inputFilesReadWholeOrRefused_data()
{
    QTest::addColumn<QStringList>("args");  // FILE stands for the file
    QTest::addColumn<QString>("reason");

    // The rows are used after this function has returned, so the directory must outlive it. Being
    // static, it is removed when the test program ends.
    static const QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.kavrel.json");
    QVERIFY(QProcess::execute("mkfifo", {fifo}) == 0);
    const QString large = dir.filePath("large.kavrel.json");
    QFile f(large);
    // One byte more than 1 MiB, 1048577 line breaks, the smallest size that must be refused. The
    // write is checked because a shorter file would be accepted as far as size goes.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray((1 << 20) + 1, '\n')) == (1 << 20) + 1);
    f.close();

    const struct {
        const char *name;
        QStringList args;
        QString prefix;
    } readers[] = {
        {"design --from", {"design", "--from", "FILE"}, {}},
        {"steps --from", {"steps", "--from", "FILE"}, {}},
        {"design --stock", {"design", "--vout", "13.75", "--steps", "12", "--stock", "FILE"}, "--stock: "},
        {"design --prefer", {"design", "--vout", "13.75", "--steps", "12", "--prefer", "FILE"}, "--prefer: "},
    };
    // Reading these the ordinary way would hang or never end: opening a FIFO waits for a writer,
    // and /dev/zero has no end. The program has to look at the kind of file first and name it.
    const struct {
        const char *name;
        QString path;
        const char *reason;
    } files[] = {
        {"a FIFO", fifo, "is a FIFO"},
        {"a directory", dir.path(), "is a directory"},
        {"/dev/zero", "/dev/zero", "is a character device"},
        {"a file over 1 MiB", large, "is larger than 1 MiB"},
    };
    for (const auto &reader : readers) {
        for (const auto &file : files) {
            QStringList args = reader.args;
            // The anchors limit the replacement to an argument that is exactly FILE, so no other
            // text with that word in it would be touched.
            args.replaceInStrings(QRegularExpression("^FILE$"), file.path);
            QTest::addRow("%s, %s", reader.name, file.name)
                << args << QStringLiteral("kavrel-calc: %1\"%2\": %3\n").arg(reader.prefix, file.path, file.reason);
        }
    }
}

void TestCli::inputFilesReadWholeOrRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Run r = run(args, {}, 1000);  // waiting on the file would never end by itself
    QCOMPARE(r.status, 1);
    // The whole message is compared, including the option's name in front for --stock and
    // --prefer, so a usage text after it would fail the test.
    QCOMPARE(QString::fromUtf8(r.err), reason);
    QVERIFY(r.out.isEmpty());
}

void TestCli::batchMatchesThePlainCall()
{
    // The columns are the six entries and then the closed switches as letters. Good rows, bad
    // entries and texts that need quoting are mixed, and some bad texts belong to open switches,
    // where they must not matter.
    const QList<QList<QByteArray>> rows{
        {"220", "2200", "10000", "10000", "10000", "10000", ""},
        {"220", "2200", "10000", "10000", "10000", "10000", "AB"},
        {"50", "3", "x", "x", "x", "x", ""},
        {"1", "1", "1", "1", "1", "1", "ABCD"},
        {"2,2", "2200", "1", "1", "1", "1", ""},
        {" 220", "2200 ohm", "4.7e3", "1.5.3", ".5e1", "10k", "DCBA"},
        {"-5", "2200", "1", "1", "1", "1", ""},
        {"220", "2200", "+INF", "abc", "1", "1", "A"},
        {"220", "2200", "10000", "abc", "1", "1", "AC"},
        {"220", "2200", "10000", "10000", "1e999", "10000", "C"},
        {"a\"b", "2200", "1", "1", "1", "1", ""},
        {"1", "100000", "1", "1", "1", "1", ""},
        {"0.99999999999999999", "2.125", "1", "1", "1", "1", ""},
    };
    QByteArray input = "r1,r2,ra,rb,rc,rd,switches\n";
    QByteArray expected = "r1,r2,ra,rb,rc,rd,switches,radj,vout,error\n";
    for (const auto &row : rows) {
        QByteArray line;
        QStringList args;
        for (int k = 0; k < 7; ++k) {
            line += (k ? "," : "") + csv_field(row[k]);
            // The form with = keeps a text such as -5 or "2200 ohm" attached to its option. The
            // seventh field is no entry and becomes switches below.
            if (k < 6)
                args << QStringLiteral("--%1=%2").arg(QStringList{"r1", "r2", "ra", "rb", "rc", "rd"}[k], QString::fromUtf8(row[k]));
        }
        for (const char c : row[6])
            args << QStringLiteral("--s%1").arg(QChar(c).toLower());
        input += line + '\n';
        const Run one = run(args);
        if (one.status == 0) {
            const QList<QByteArray> out = one.out.split('\n');
            // The figures are cut from the plain call's two lines: "Radj (ohm) " is 11 characters
            // long and "Vout (V) " is 9. The error column stays empty, hence the comma at the end.
            expected += line + ',' + out[0].mid(11) + ',' + out[1].mid(9) + ",\n";
        } else {
            QCOMPARE(one.status, 1);
            // The message starts with "kavrel-calc: ", which is 13 characters, and the two after
            // it are the name of the first bad entry. batch puts just that name in its error
            // column.
            expected += line + ",,," + one.err.mid(13, 2) + '\n';
        }
    }
    const Run batch = run({"batch"}, input);
    QCOMPARE(batch.out, expected);
    // One bad row is enough to turn the status to 1, yet the rows after it are still worked out
    // and standard error stays empty, as the error column says it all.
    QCOMPARE(batch.status, 1);  // some rows hold bad entries
    QVERIFY(batch.err.isEmpty());

    // Without the header line, and with CRLF line ends, the output is the same.
    QByteArray crlf = input.mid(input.indexOf('\n') + 1);
    // The header was cut off in the line above, so both changes are tested together. The output
    // has its own header and plain line ends whatever the input had.
    crlf.replace("\n", "\r\n");
    QCOMPARE(run({"batch"}, crlf).out, expected);
}

void TestCli::batchMalformedLines()
{
    // In turn: no seventh field, an unknown letter, a letter twice, a good row, a small letter, a
    // quote inside a bare field, a quoted line break, and a quote that is not closed at the end of
    // the input.
    const QByteArray input = "220,2200,1,1,1,1\n"
                             "220,2200,1,1,1,1,AE\n"
                             "220,2200,1,1,1,1,AA\n"
                             "220,2200,10000,10000,10000,10000,A\n"
                             "220,2200,1,1,1,1,a\n"
                             "22\"0,2200,1,1,1,1,\n"
                             "\"multi\nline\",2200,1,1,1,1,\n"
                             "220,2200,1,1,1,1,\"A";
    const Run r = run({"batch"}, input);
    QCOMPARE(r.status, 1);
    // A malformed row is not dropped: its fields are written back, quoted where needed, so output
    // rows still match input rows. The field with a line break is proper CSV and fails only as R1,
    // not as malformed.
    QCOMPARE(r.out, QByteArray("r1,r2,ra,rb,rc,rd,switches,radj,vout,error\n"
                               "220,2200,1,1,1,1,,,,malformed\n"
                               "220,2200,1,1,1,1,AE,,,malformed\n"
                               "220,2200,1,1,1,1,AA,,,malformed\n"
                               "220,2200,10000,10000,10000,10000,A,1803.28,11.50,\n"
                               "220,2200,1,1,1,1,a,,,malformed\n"
                               "\"22\"\"0\",2200,1,1,1,1,,,,malformed\n"
                               "\"multi\nline\",2200,1,1,1,1,,,,R1\n"
                               "220,2200,1,1,1,1,A,,,malformed\n"));
    const QList<QByteArray> messages = r.err.trimmed().split('\n');
    // Eight rows give six messages: the good one has none, and the row with the bad R1 reports it
    // in its error column only.
    QCOMPARE(messages.size(), 6);
    const char *lines[] = {"1", "2", "3", "5", "6", "9"};
    for (int k = 0; k < 6; ++k)
        QVERIFY2(messages[k].startsWith(QByteArray("kavrel-calc: batch: line ") + lines[k] + ": malformed: "),
                 messages[k].constData());

    const Run empty = run({"batch"}, {});
    QCOMPARE(empty.status, 0);
    // Empty input is no mistake: the header is still written and the status is 0, so a script that
    // has no rows to offer gets a valid CSV.
    QCOMPARE(empty.out, QByteArray("r1,r2,ra,rb,rc,rd,switches,radj,vout,error\n"));
    // batch takes its rows from standard input, and a file name as an argument is a usage error,
    // not a file to open.
    QCOMPARE(run({"batch", "file.csv"}).status, 2);
}

void TestCli::batchSkipsWhatIsNoRow_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("rows");  // the output after its header
    QTest::addColumn<int>("status");
    // The UTF-8 byte order mark, which some programs put at the start of a text file. Left in
    // place it would spoil the header's first name or the first R1.
    const QByteArray mark = "\xef\xbb\xbf";
    const QByteArray row = "220,2200,10000,10000,10000,10000,A";
    const QByteArray result = row + ",1803.28,11.50,\n";
    QTest::newRow("before the header") << mark + "r1,r2,ra,rb,rc,rd,switches\n" + row + '\n' << result << 0;
    QTest::newRow("before a first data row") << mark + row + '\n' << result << 0;
    QTest::newRow("with CRLF line ends") << mark + "r1,r2,ra,rb,rc,rd,switches\r\n" + row + "\r\n" << result << 0;
    // The mark without anything behind it counts as empty input and not as a row with too few
    // fields.
    QTest::newRow("alone") << mark << QByteArray() << 0;
    // Only the very start can hold one; anywhere else it is text, here an R1 that reads as 0.
    QTest::newRow("on a later line it is text") << row + '\n' + mark + row + '\n'
        << result + mark + row + ",,,R1\n" << 1;
    QTest::newRow("two at the start: the second is text") << mark + mark + row + '\n'
        << mark + row + ",,,R1\n" << 1;
    QTest::newRow("an empty last line") << row + "\n\n" << result << 0;
    QTest::newRow("empty lines anywhere, CRLF too") << "\n\r\nr1,r2,ra,rb,rc,rd,switches\n\n" + row + "\r\n\r\n" + row + '\n'
        << result + result << 0;
}

void TestCli::batchSkipsWhatIsNoRow()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, rows);
    QFETCH(int, status);
    const Run r = run({"batch"}, input);
    QCOMPARE(r.out, "r1,r2,ra,rb,rc,rd,switches,radj,vout,error\n" + rows);
    // Skipped lines are passed over without a message, even where a bad R1 in another row sets the
    // status to 1.
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(r.status, status);
}

void TestCli::optionRanges_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // Each refused row must end with the option and its bad value, since the test takes the last
    // two arguments for them. The range is searched for word by word in the message and in the
    // help.
    QTest::addColumn<QString>("range");  // for a refused value: what the message and the help say

    const QString percent = "from 0 to below 100";
    const QString vref = "from 0.1 to 10 V";
    const QString iadj = "from 0 to 10000 uA";
    const QString rating = "from 0.001 to 1000 W";
    // The upper limit is what the entries allow at most, 1.25 * (1 + 100000 / 1). One hundredth of
    // a volt more is tested below and refused.
    const QString target = "above 0 up to 125001.25 V";
    const QString ohm = "from 1 to 100000 ohm";
    const QString accepted;
    // Rows for the ends of a range give the same option twice. Both values are checked as they are
    // read, so one run covers both ends, and the last one takes effect.
    const struct {
        const char *tag;
        QStringList args;
        int status;
        QString range;
    } cases[] = {
        {"tolerance 100 %", {"steps", "--tolerance", "100"}, 2, percent},
        {"tolerance below 0", {"steps", "--tolerance", "-0.5"}, 2, percent},
        {"tolerance infinite", {"steps", "--tolerance", "inf"}, 2, percent},
        {"tolerance at both ends", {"steps", "--tolerance", "0", "--tolerance=99.99"}, 0, accepted},
        {"vref of 1e308 V", {"steps", "--cumulative", "--vref", "1e308:1e308:1e308"}, 2, vref},
        {"vref MIN of 0 V", {"steps", "--vref", "0:1.25:1.3"}, 2, vref},
        {"vref MIN below 0.1 V", {"steps", "--vref", "0.09:1.25:1.3"}, 2, vref},
        {"vref MAX above 10 V", {"steps", "--vref", "1.2:1.25:10.5"}, 2, vref},
        {"vref of 0.1 and 10 V", {"steps", "--vref", "0.1:1.25:10"}, 0, accepted},
        {"iadj MAX of 1e308", {"steps", "--iadj", "0:1e308"}, 2, iadj},
        {"iadj TYP below 0", {"steps", "--iadj", "-1:5"}, 2, iadj},
        {"iadj of 10 mA", {"steps", "--iadj", "10000:10000"}, 0, accepted},
        {"min-load above 10 A", {"steps", "--min-load", "10001"}, 2, "above 0 up to 10000 mA"},
        {"min-load of 0 and 10 A", {"steps", "--min-load", "0", "--min-load", "10000"}, 0, accepted},
        {"rating of 0 W", {"steps", "--rating", "0"}, 2, rating},
        {"rating below 1 mW", {"steps", "--rating", "0.0009"}, 2, rating},
        {"rating of 1e308 W", {"steps", "--rating", "1e308"}, 2, rating},
        {"rating of 1 mW and 1000 W", {"steps", "--rating", "0.001", "--rating", "1000"}, 0, accepted},
        {"vout of 1e300 V", {"design", "--vout", "1e300"}, 2, target},
        {"vout of 0 V", {"design", "--vout", "0"}, 2, target},
        {"vout above the most a divider gives", {"design", "--vout", "125001.26"}, 2, target},
        {"a step of 1e300 V", {"design", "--vout", "12", "--steps", "9,1e300"}, 2, target},
        {"a code's target of 0 V", {"design", "--vout", "12", "--targets", "A=9,B=0"}, 2, target},
        {"r1 below 1 ohm", {"design", "--vout", "12", "--r1", "0.5"}, 2, ohm},
        {"r1 above 100000 ohm", {"design", "--vout", "12", "--r1", "100001"}, 2, ohm},
        {"r1 of 1e308 ohm", {"design", "--vout", "12", "--r1", "1e308"}, 2, ohm},
        {"r1 at both ends", {"design", "--vout", "1.26", "--r1", "1", "--r1", "100000"}, 0, accepted},
        {"design min-load of 0", {"design", "--vout", "12", "--r1", "auto", "--min-load", "0"}, 2, "above 0 up to 10000 mA"},
        {"design min-load above 10 A", {"design", "--vout", "12", "--min-load", "1e6"}, 2, "above 0 up to 10000 mA"},
        // In range but not met: exit 1 with the reason, not a usage error.
        {"the most a divider gives, with R1 too large", {"design", "--vout", "125001.25", "--r1", "100000"}, 1, accepted},
        {"min-load of 10 A: no R1", {"design", "--vout", "12", "--r1", "auto", "--min-load", "10000"}, 1, accepted},
    };
    for (const auto &c : cases)
        QTest::newRow(c.tag) << c.args << c.status << c.range;
}

void TestCli::optionRanges()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, range);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    if (status == 0) {
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // Values at the ends of the ranges must still give finite figures, so an overflow or a
        // division by zero would show here.
        QVERIFY(!r.out.contains("inf") && !r.out.contains("nan"));
        return;
    }
    QVERIFY(r.out.isEmpty());
    if (status == 1) {
        // In these rows the option is valid and the divider is what fails, so the message names a
        // resistor instead of an option, and no usage text follows.
        QVERIFY2(matches(r.err, "kavrel-calc: R[12]: [^\n]*\n"), r.err.constData());
        return;
    }
    // The message names the option, gives its range and quotes the value.
    const QString option = args[args.size() - 2];
    // All three parts are escaped, because ranges and values contain dots. The final .* takes in
    // the usage text that comes after a usage error.
    const QString pattern = QStringLiteral("kavrel-calc: %1 needs [^\n]*%2, not \"%3\"\n.*")
                                .arg(QRegularExpression::escape(option), QRegularExpression::escape(range),
                                     QRegularExpression::escape(args.last()));
    QVERIFY2(matches(r.err, pattern), r.err.constData());
    // The command's help states the same range.
    const Run help = run({args.first(), "--help"});
    // The help wraps its lines and indents them, so its white space is squeezed first. A range
    // broken across two lines is then found as well.
    QVERIFY2(help.out.simplified().contains(range.toUtf8()), qPrintable(option + ": " + range));
}

void TestCli::designResistancesArePlainDecimal_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected");  // each must be in the output
    QTest::addColumn<QStringList>("refused");   // none may be
    // 100000 is where the usual short form of a number changes to 1e+05. The three texts catch
    // that form with and without the plus sign and in capitals.
    const QStringList exponents{"e+", "e5", "E5"};
    QTest::newRow("table") << "table"
        << QStringList{"R1 100000 ohm", "\nR1       100000.00        100000\n", "kavrel-calc --r1 100000 --r2 ",
                       "R1(ohm) 100000,"}
        << exponents;
    QTest::newRow("csv") << "csv" << QStringList{"\nR1,100000,100000\n", "kavrel-calc --r1 100000 --r2 "} << exponents;
    QTest::newRow("json") << "json"
        << QStringList{"{\"name\":\"R1\",\"ideal\":100000,\"chosen\":100000}", "\"100000\"", "kavrel-calc --r1 100000 --r2 "}
        << exponents;
}

void TestCli::designResistancesArePlainDecimal()
{
    QFETCH(QString, format);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, refused);
    // R1 is put at the top of the range, and 1.26 V keeps R2 small: (1.26 / 1.25 - 1) * 100000 =
    // 800 ohm. The design can therefore be made, and a long number has to be printed.
    const Run r = run({"design", "--vout", "1.26", "--r1", "100000", "--format", format});
    QCOMPARE(r.status, 0);
    for (const QString &text : expected)
        QVERIFY2(r.out.contains(text.toUtf8()), qPrintable(text + "\n" + r.out));
    // The whole output is searched, the command and the settings included, so an exponent anywhere
    // in it fails the test.
    for (const QString &text : refused)
        QVERIFY2(!r.out.contains(text.toUtf8()), qPrintable(text + "\n" + r.out));
}

// This main creates Qt's core application only, enough for starting processes, so the tests run on
// a machine without a display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
