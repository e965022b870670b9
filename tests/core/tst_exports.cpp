// A design handed on: every deck run through the circuit simulator, each code's output held to
// Kavrel's own, and the bill of materials read back by a strict CSV reader and held to the
// design's values.

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "designfile/design_file.h"
#include "designfile/exports.h"
#include "engine/steps.h"
#include "engine/value_text.h"

#include <QtTest>

#include <charconv>
#include <cmath>

using namespace kavrel::core;

namespace {

// Each data row starts from these settings and changes only what it is about; members not set here
// keep the defaults of DesignSettings.
DesignSettings bench(std::vector<double> steps)
{
    DesignSettings s;
    s.vout = 13.75;
    s.steps = std::move(steps);
    return s;
}

// QVERIFY returns without a value, so it cannot be used in a function that returns a Design. A
// request with no design stops the whole test program instead of failing one row.
Design designed(const DesignSettings &s)
{
    const auto outcome = design(design_request(s));
    if (!std::holds_alternative<Design>(outcome))
        qFatal("a case that cannot be designed");
    return std::get<Design>(outcome);
}

// Each code's output as Kavrel works it out for the board: Vref and Iadj typical, the switches'
// on-resistance in the leg.
std::vector<double> kavrel_vouts(const DesignSettings &s, const Design &d)
{
    // The divider is read back from the design's texts, so the comparison uses the values as they
    // are written out. The four switch bits set here serve only this read; the states evaluated
    // below come from d.steps.
    Inputs inputs;
    for (std::size_t k = 0; k < entry_count; ++k)
        inputs.texts[k] = d.texts[k];
    inputs.switches = switches_of(0b1111);
    const Divider divider = std::get<Divider>(read(inputs));
    std::vector<Switches> states;
    for (const DesignedStep &step : d.steps)
        states.push_back(step.switches);
    StepBoard board = design_step_board(s);
    // Only the typical output is taken from each row, so the random boards are dropped before
    // step_rows runs.
    board.monte_carlo.reset();
    std::vector<double> out;
    for (const StepRow &row : step_rows(divider, states, design_spread(s), {}, board))
        out.push_back(row.range.typ);
    return out;
}

// RFC 4180 read strictly: CRLF after every record, quotes only around a whole field (doubled
// inside), every record as wide as the header. Nothing on any fault.
std::optional<QList<QStringList>> strict_csv(const QByteArray &text)
{
    QList<QStringList> records;
    QStringList record;
    QByteArray field;
    qsizetype at = 0;
    bool quoted = false;
    // Clearing both the text and the flag lets the next field open with a quote of its own.
    auto end_field = [&] {
        record << QString::fromUtf8(field);
        field.clear();
        quoted = false;
    };
    while (at < text.size()) {
        const char c = text[at];
        // A quote opens a field only as its first character. `"R1,RA"` becomes the one field
        // R1,RA, because the inner loop takes commas and line ends as plain text until the closing
        // quote.
        if (field.isEmpty() && !quoted && c == '"') {
            quoted = true;
            ++at;
            for (;;) {
                if (at >= text.size())
                    return std::nullopt;
                // A doubled quote stands for one and the field goes on; a single one closes it.
                // `"a""b"` therefore gives a"b.
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += text[at++];
            }
            if (at < text.size() && text[at] != ',' && text[at] != '\r')
                return std::nullopt;
            continue;
        }
        if (c == ',') {
            end_field();
            ++at;
        } else if (c == '\r') {
            // The length is tested before the next byte is read, so a CR at the very end is
            // refused without reading past the text.
            if (at + 1 >= text.size() || text[at + 1] != '\n')
                return std::nullopt;
            // The last field of a record has no comma after it, so it must be ended before the
            // record is stored.
            end_field();
            records << record;
            record.clear();
            at += 2;
        } else if (c == '"' || c == '\n') {
            return std::nullopt;
        } else {
            field += c;
            ++at;
        }
    }
    if (!record.isEmpty() || !field.isEmpty())
        return std::nullopt;  // the last record without its CRLF
    for (const QStringList &r : records) {
        if (r.size() != records.front().size())
            return std::nullopt;
    }
    return records;
}

}  // namespace

// QTest::addColumn and QFETCH carry the settings through Qt's metatype system, which needs this
// declaration before their first use.
Q_DECLARE_METATYPE(DesignSettings)

class TestExports : public QObject {
    Q_OBJECT

private slots:
    void designs_data();
    // Qt Test finds a test's rows by the name of the test plus _data, so each test has a forwarder
    // to the shared table. Slots ending in _data are not run as tests themselves.
    void deckRunsAndHoldsEachOutput_data() { designs_data(); }
    void deckRunsAndHoldsEachOutput();
    void billOfMaterialsHoldsTheValues_data() { designs_data(); }
    void billOfMaterialsHoldsTheValues();
};

void TestExports::designs_data()
{
    QTest::addColumn<DesignSettings>("settings");
    QTest::newRow("cumulative, R1 220") << [] { auto s = bench({12, 9, 5, 3.3}); s.r1 = 220; return s; }();
    QTest::newRow("cumulative, two steps: C and D not fitted") << bench({12, 9});
    // The codes use bits 0 to 2 and none sets bit 3, which is what leaves D out.
    QTest::newRow("any codes, D not fitted") << [] {
        auto s = bench({});
        s.targets = {{0b0001, 12}, {0b0011, 9}, {0b0100, 5}};
        return s;
    }();
    QTest::newRow("single steps on E6") << [] {
        auto s = bench({12, 9, 5});
        s.mode = StepMode::single;
        s.series = Series::E6;
        return s;
    }();
    // The board member is optional and has to be filled before switch_ron can be set. The two Iadj
    // limits differ, so this row also makes the deck test expect random boards.
    QTest::newRow("on-resistance and Iadj") << [] {
        auto s = bench({12, 9, 5, 3.3});
        s.iadj_ua = {50, 100};
        s.board = BoardSettings{};
        s.board->switch_ron = 0.5;
        return s;
    }();
    QTest::newRow("a supply with headroom, a load") << [] {
        auto s = bench({12, 9, 5, 3.3});
        s.board = BoardSettings{};
        s.board->vin = std::array<double, 2>{17, 20};
        s.board->load_ma = 500;
        return s;
    }();
    // Tolerance, Vref and Iadj all spread here, and the count of 3 replaces the 100 boards the
    // deck test otherwise expects.
    QTest::newRow("spreads and boards, uniform") << [] {
        auto s = bench({12, 5});
        s.tolerance_pct = 1;
        s.vref = {1.2, 1.25, 1.3};
        s.iadj_ua = {50, 100};
        s.monte_carlo = MonteCarloSettings{};
        s.monte_carlo->boards = 3;
        s.monte_carlo->distribution = Distribution::uniform;
        return s;
    }();
    QTest::newRow("stock: one value twice") << [] {
        auto s = bench({12, 9, 5, 3.3});
        s.r1 = 220;
        s.stock = StockList(std::vector<std::string>{"220", "1000", "2200", "4700", "10000"});
        return s;
    }();
}

void TestExports::deckRunsAndHoldsEachOutput()
{
    QFETCH(DesignSettings, settings);
    // A missing simulator fails the test instead of skipping it, so the decks cannot go unchecked
    // unnoticed.
    const QString simulator = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
    QVERIFY2(!simulator.isEmpty(), "ngspice is part of the test set-up (scripts/setup.sh)");
    const Design d = designed(settings);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("design.cir")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(spice_deck(settings, d)));
    // Closing flushes the deck to disk before another process opens it; the directory and its
    // contents go when dir leaves scope.
    file.close();
    QProcess run;
    // With -b the simulator runs the deck in batch mode and exits, without waiting for commands.
    run.start(simulator, {QStringLiteral("-b"), file.fileName()});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QByteArray output = run.readAllStandardOutput();
    // Leaving out the first letter matches both "Error" and "error", in case a message is printed
    // while the exit code is still 0.
    QVERIFY2(!output.contains("rror"), output.constData());

    // The operating points come first, one "code NAME" and its v(out) each, in the steps' order.
    const QList<QByteArray> lines = output.split('\n');
    QStringList codes;
    std::vector<double> simulated;
    qsizetype boards = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QByteArray line = lines[k].trimmed();
        if (line == "board")
            ++boards;
        // Once the first "board" line has been seen, later code lines belong to the random boards
        // and must not be taken for typical outputs.
        if (boards > 0 || !line.startsWith("code "))
            continue;
        codes << QString::fromLatin1(line.mid(5));
        qsizetype v = k + 1;
        while (v < lines.size() && !lines[v].startsWith("v(out) = "))
            ++v;
        QVERIFY(v < lines.size());
        // The prefix "v(out) = " is 9 characters long. What remains is trimmed because from_chars
        // accepts no leading space.
        const QByteArray figure = lines[v].mid(9).trimmed();
        double value = 0;
        QVERIFY(std::from_chars(figure.constData(), figure.constData() + figure.size(), value).ec == std::errc());
        simulated.push_back(value);
    }
    QStringList expected_codes;
    for (const DesignedStep &step : d.steps) {
        const std::string letters = switch_letters(step.switches);
        expected_codes << QString::fromStdString(letters.empty() ? "none" : letters);
    }
    // This comes before the loop over the outputs because codes and simulated grow together: equal
    // lists mean that simulated has one value for each step and can be indexed.
    QCOMPARE(codes, expected_codes);
    const auto vouts = kavrel_vouts(settings, d);
    // The tolerance is relative: at 12 V the two results may differ by 12 nV.
    for (std::size_t k = 0; k < vouts.size(); ++k)
        QVERIFY2(std::fabs(simulated[k] - vouts[k]) <= 1e-9 * std::fabs(vouts[k]),
                 qPrintable(QStringLiteral("%1: %2 V simulated, %3 V by Kavrel")
                                .arg(codes[static_cast<qsizetype>(k)]).arg(simulated[k], 0, 'g', 17).arg(vouts[k], 0, 'g', 17)));
    // Any one spread is enough to call for boards. Iadj from 50 to 100 without Monte Carlo
    // settings gives 100, the uniform row gives 3, and a design with no spread must print none.
    const bool spread = settings.tolerance_pct > 0 || settings.vref[0] != settings.vref[2] ||
                        settings.iadj_ua[0] != settings.iadj_ua[1];
    QCOMPARE(boards, spread ? static_cast<qsizetype>(settings.monte_carlo ? settings.monte_carlo->boards : 100) : 0);
}

void TestExports::billOfMaterialsHoldsTheValues()
{
    QFETCH(DesignSettings, settings);
    const Design d = designed(settings);
    const auto csv = strict_csv(QByteArray::fromStdString(bom_csv(settings, d)));
    QVERIFY(csv.has_value());
    QCOMPARE(csv->front(), (QStringList{"Designator", "Value", "Quantity", "Tolerance", "Power", "Series", "Comment"}));
    QStringList listed;
    for (qsizetype r = 1; r < csv->size(); ++r) {
        const QStringList &row = (*csv)[r];
        // Resistors of equal value share a row, so the first field may hold several names and the
        // quantity must equal their number.
        const QStringList designators = row[0].split(',');
        QCOMPARE(row[2].toInt(), designators.size());
        const auto ohm = read_value(row[1].toStdString());
        QVERIFY(ohm.has_value());
        for (const QString &name : designators) {
            const auto at = std::find_if(entries.begin(), entries.end(),
                                         [&](const EntryInfo &e) { return name == QLatin1String(e.name.data(), static_cast<qsizetype>(e.name.size())); });
            QVERIFY(at != entries.end());
            // The entries and d.texts share one index, so the position of the name found gives the
            // text the design holds for that resistor.
            QCOMPARE(read_resistance(d.texts[static_cast<std::size_t>(at - entries.begin())]), *ohm);
            listed << name;
        }
        QCOMPARE(row[5], settings.stock ? QStringLiteral("stock") : QString::fromLatin1(series_name(settings.series).data()));
        QVERIFY(row[4].startsWith(QString::fromStdString(shortest(settings.rating_w)) + " W"));
    }
    // Every fitted resistor once, none that is not fitted.
    QStringList fitted{"R1", "R2"};
    for (std::size_t s = 0; s < switch_count; ++s) {
        if (d.fitted[s])
            fitted << QStringLiteral("R%1").arg(QChar('A' + static_cast<char>(s)));
    }
    // Sorting removes the effect of row order but keeps duplicates, so a resistor listed twice
    // makes the lists differ just as a missing one does.
    listed.sort();
    fitted.sort();
    QCOMPARE(listed, fitted);
}

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
