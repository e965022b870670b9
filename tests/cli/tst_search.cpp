// The exact joint search against a brute force written here on its own: every set of values
// scored through the window's calculation on the entry texts, ranked by the same four rules.

#include "engine/design.h"
#include "calculation/evaluate.h"
#include "calculation/read_resistance.h"
#include "engine/search.h"
#include "engine/values.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <set>

using namespace kavrel::core;

Q_DECLARE_METATYPE(SearchFault)

namespace {

struct Case {
    std::vector<Target> targets;
    std::optional<double> r1;  // nothing: searched
    double min_load_ma = 10;
    Values values;
};

Values stock(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *line : lines)
        text += std::string(line) + '\n';
    return std::get<Values>(read_stock(text));
}

// The best set by walking all of them. Each output is core::evaluate on the six texts.
struct Oracle {
    double worst = INFINITY;
    extended squares = 0;
    int distinct = 0;
    std::array<double, 6> values{};  // R1, R2, RA..RD; 0 for one no target uses
    std::uint64_t sets = 0;

    explicit Oracle(const Case &c)
    {
        unsigned used = 0;
        for (const Target &t : c.targets)
            used |= t.code;
        std::vector<int> walked{1};  // entry indices walked: R2 and each extra in use
        for (int s = 0; s < 4; ++s) {
            if (used & (1U << s))
                walked.push_back(2 + s);
        }
        std::vector<const Value *> r1s;
        std::vector<Value> given;
        if (c.r1) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, *c.r1).ptr;
            given.push_back({*c.r1, std::string(text, end)});
            r1s.push_back(&given.front());
        } else {
            for (const Value &v : c.values) {
                if (reference_voltage / v.ohm >= static_cast<extended>(c.min_load_ma) / 1000)
                    r1s.push_back(&v);
            }
        }
        for (const Value *r1 : r1s) {
            std::vector<std::size_t> pick(walked.size(), 0);
            for (;;) {
                std::array<std::string_view, 6> texts{"", "", "10000", "10000", "10000", "10000"};
                texts[0] = r1->text;
                for (std::size_t k = 0; k < walked.size(); ++k)
                    texts[std::size_t(walked[k])] = c.values[pick[k]].text;
                score(c, texts);
                std::size_t k = 0;
                while (k < pick.size() && ++pick[k] == c.values.size())
                    pick[k++] = 0;
                if (k == pick.size())
                    break;
            }
        }
    }

    void score(const Case &c, const std::array<std::string_view, 6> &texts)
    {
        ++sets;
        Inputs inputs;
        inputs.texts = texts;
        double w = 0;
        extended sq = 0;
        for (const Target &t : c.targets) {
            for (unsigned s = 0; s < 4; ++s)
                inputs.switches[s] = (t.code >> s) & 1U;
            const double vout = std::get<Results>(evaluate(inputs)).vout;
            const auto e = static_cast<double>((vout - t.vout) / t.vout * 100);
            w = std::max(w, std::fabs(e));
            sq += static_cast<extended>(e) * e;
        }
        std::array<double, 6> v{};
        std::set<double> different;
        for (std::size_t k = 0; k < 6; ++k) {
            if (uses_slot(c, k)) {
                v[k] = read_resistance(texts[k]);
                different.insert(v[k]);
            }
        }
        const int d = static_cast<int>(different.size());
        const bool better = w != worst ? w < worst
                            : sq != squares ? sq < squares
                            : d != distinct ? d < distinct
                                            : v < values;
        if (better) {
            worst = w;
            squares = sq;
            distinct = d;
            values = v;
        }
    }

    static bool uses_slot(const Case &c, std::size_t k)
    {
        if (k < 2)
            return true;
        for (const Target &t : c.targets) {
            if (t.code & (1U << (k - 2)))
                return true;
        }
        return false;
    }
};

SearchRequest request_of(const Case &c)
{
    SearchRequest r;
    r.targets = c.targets;
    r.r1 = c.r1;
    r.min_load = static_cast<extended>(c.min_load_ma) / 1000;
    r.values = c.values;
    return r;
}

}  // namespace

Q_DECLARE_METATYPE(Case)

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void sameAsBruteForce_data();
    void sameAsBruteForce();
    void beatsTheOneByOneChoice();
    void stopsWhenAsked();
    void faults_data();
    void faults();
    void stockLists_data();
    void stockLists();
};

void TestSearch::sameAsBruteForce_data()
{
    QTest::addColumn<Case>("c");
    const Values e6 = series_values(Series::E6), e12 = series_values(Series::E12);
    QTest::newRow("E6, three cumulative steps")
        << Case{{{0, 15}, {1, 12}, {3, 9}, {7, 5}}, 220, 10, e6};
    QTest::newRow("E12, two cumulative steps")
        << Case{{{0, 13.75}, {1, 9}, {3, 5}}, 220, 10, e12};
    QTest::newRow("E12, single steps") << Case{{{0, 24}, {1, 15}, {4, 5}}, 240, 10, e12};
    QTest::newRow("E12, mixed codes") << Case{{{0, 20}, {2, 15}, {3, 9}}, 150, 10, e12};
    QTest::newRow("a code with no step of its own") << Case{{{0, 12}, {6, 5}}, 220, 10, e12};
    QTest::newRow("equal targets: one value serves both")
        << Case{{{0, 12}, {1, 9}, {2, 9}}, 220, 10, e12};
    QTest::newRow("R1 searched, E6") << Case{{{0, 12}, {1, 5}, {3, extended(33) / 10}}, std::nullopt, 10, e6};
    QTest::newRow("R1 searched, a light load") << Case{{{0, 9}, {8, 5}}, std::nullopt, 0.5, e12};
    QTest::newRow("stock, four cumulative steps")
        << Case{{{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}}, 220, 10,
                stock({"220", "470", "680", "820", "1000", "1500", "2200", "3300", "4700",
                       "5600", "10000", "15000"})};
    QTest::newRow("stock, R1 searched among it")
        << Case{{{0, 5}, {1, extended(33) / 10}, {2, 2.5}}, std::nullopt, 5,
                stock({"100", "120", "150", "180", "220", "270", "330", "390", "470", "1000"})};
    // The last two resistors only ever closed together: searched as pairs.
    const Values shelf = stock({"100", "220", "330", "470", "680", "1000", "1500", "2200", "3300",
                                "4700", "6800", "10000", "22000"});
    QTest::newRow("stock, four resistors only together")
        << Case{{{0, 13.75}, {15, extended(33) / 10}}, 220, 10, shelf};
    QTest::newRow("stock, a step, then the other three together")
        << Case{{{0, 12}, {1, 9}, {14, 5}}, 240, 10, shelf};
    QTest::newRow("stock, C and D together in two codes, R1 searched")
        << Case{{{0, 9}, {12, 5}, {13, 4}}, std::nullopt, 2, shelf};
    QTest::newRow("stock: the exact answer, R2 = R1")
        << Case{{{0, 2.5}, {1, 1.875}}, std::nullopt, 1, stock({"100", "200", "300", "47.5"})};
}

void TestSearch::sameAsBruteForce()
{
    QFETCH(Case, c);
    const Oracle oracle(c);
    const SearchRequest r = request_of(c);
    const auto outcome = search_exact(r);
    QVERIFY(std::holds_alternative<SearchResult>(outcome));
    const auto &found = std::get<SearchResult>(outcome);

    QVERIFY(found.exact);
    QCOMPARE(found.score.worst, oracle.worst);
    QVERIFY(found.score.squares == oracle.squares);
    QCOMPARE(found.score.distinct, oracle.distinct);
    std::array<double, 6> values{found.r1};
    std::copy(found.lower.begin(), found.lower.end(), values.begin() + 1);
    QCOMPARE(values, oracle.values);
    // Every set is either scored or ruled out by a bound, once.
    QCOMPARE(brute_force_sets(r), oracle.sets);
    QCOMPARE(found.examined + found.pruned, oracle.sets);

    // The values in any order, some twice, decide the same.
    SearchRequest shuffled = r;
    std::reverse(shuffled.values.begin(), shuffled.values.end());
    shuffled.values.push_back(shuffled.values.front());
    const auto again = search_exact(shuffled);
    QVERIFY(std::holds_alternative<SearchResult>(again));
    QCOMPARE(std::get<SearchResult>(again).lower, found.lower);
    QCOMPARE(std::get<SearchResult>(again).r1, found.r1);
    QCOMPARE(brute_force_sets(shuffled), oracle.sets);

    // The promised outputs are the window's on the texts given.
    Inputs inputs;
    for (std::size_t k = 0; k < 6; ++k)
        inputs.texts[k] = found.texts[k];
    QCOMPARE(found.vouts.size(), c.targets.size());
    for (std::size_t t = 0; t < c.targets.size(); ++t) {
        inputs.switches = switches_of(c.targets[t].code);
        QVERIFY(std::get<Results>(evaluate(inputs)).vout == found.vouts[t]);
    }
}

void TestSearch::beatsTheOneByOneChoice()
{
    // The README's bench supply on E6: each value in turn leaves a worse worst error.
    DesignRequest greedy;
    greedy.r1 = 220;
    greedy.vout = 13.75;
    greedy.steps = {12, 9, 5, extended(33) / 10};
    greedy.series = Series::E6;
    const auto greedy_outcome = design(greedy);
    const auto &one_by_one = std::get<Design>(greedy_outcome);
    double greedy_worst = 0;
    for (const auto &step : one_by_one.steps)
        greedy_worst = std::max(greedy_worst, std::fabs(step.error_pct));

    SearchRequest exact;
    exact.r1 = 220;
    exact.targets = {{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}};
    exact.values = series_values(Series::E6);
    const auto outcome = search_exact(exact);
    const auto &found = std::get<SearchResult>(outcome);
    QVERIFY(found.exact);
    QVERIFY2(found.score.worst < greedy_worst - 1,
             (std::to_string(found.score.worst) + " against " + std::to_string(greedy_worst)).c_str());
    double worst = 0;
    for (const double e : found.errors)
        worst = std::max(worst, std::fabs(e));
    QCOMPARE(worst, found.score.worst);
}

void TestSearch::stopsWhenAsked()
{
    SearchRequest r;
    r.targets = {{0, 13.75}, {1, 12}, {3, 9}, {7, 5}, {15, extended(33) / 10}};
    r.values = series_values(Series::E192);  // R1 searched too: far more than one poll's work
    std::atomic<bool> stop{false};
    int reports = 0;
    r.control.stop = &stop;
    r.control.progress = [&](std::uint64_t, std::uint64_t) {
        ++reports;
        stop = true;
    };
    const auto outcome = search_exact(r);
    const auto &found = std::get<SearchResult>(outcome);
    QCOMPARE(reports, 1);
    QVERIFY(!found.exact);
    QVERIFY(found.examined + found.pruned < brute_force_sets(r));
}

void TestSearch::faults_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<SearchFault>("fault");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("other");
    const Values e24 = series_values(Series::E24);
    QTest::newRow("no values") << Case{{{0, 12}}, 220, 10, {}} << SearchFault::no_values << -1 << -1;
    QTest::newRow("a value above 100 kohm")
        << Case{{{0, 12}}, 220, 10, {{2200, "2200"}, {150000, "150000"}}}
        << SearchFault::value_out_of_range << 1 << -1;
    QTest::newRow("no-switch target missing")
        << Case{{{1, 9}}, 220, 10, e24} << SearchFault::no_switch_first << 0 << -1;
    QTest::newRow("a fifth switch") << Case{{{0, 12}, {16, 9}}, 220, 10, e24}
                                    << SearchFault::unknown_code << 1 << -1;
    QTest::newRow("a code twice") << Case{{{0, 12}, {3, 9}, {3, 5}}, 220, 10, e24}
                                  << SearchFault::repeated_code << 2 << 1;
    QTest::newRow("more switches, higher target") << Case{{{0, 12}, {3, 5}, {1, 4}}, 220, 10, e24}
                                                  << SearchFault::contradictory << 1 << 2;
    QTest::newRow("a step as high as no switch") << Case{{{0, 12}, {4, 12}}, 220, 10, e24}
                                                 << SearchFault::contradictory << 1 << 0;
    QTest::newRow("at the reference") << Case{{{0, 12}, {2, 1.25}}, 220, 10, e24}
                                      << SearchFault::at_or_below_vref << 1 << -1;
    QTest::newRow("R2 beyond 100 kohm") << Case{{{0, 600}}, 220, 10, e24}
                                        << SearchFault::above_reach << 0 << -1;
    QTest::newRow("below two 1 ohm in parallel") << Case{{{0, 12}, {1, extended(12515) / 10000}}, 220, 10, e24}
                                                 << SearchFault::below_reach << 1 << -1;
    QTest::newRow("R1 below 1 ohm") << Case{{{0, 12}}, 0.5, 10, e24}
                                    << SearchFault::r1_out_of_range << -1 << -1;
    QTest::newRow("no R1 draws 5 A") << Case{{{0, 12}}, std::nullopt, 5000, e24}
                                     << SearchFault::no_r1_for_load << -1 << -1;
}

void TestSearch::faults()
{
    QFETCH(Case, c);
    QFETCH(SearchFault, fault);
    QFETCH(int, target);
    QFETCH(int, other);
    const auto outcome = search_exact(request_of(c));
    QVERIFY(std::holds_alternative<SearchFailure>(outcome));
    const auto &f = std::get<SearchFailure>(outcome);
    QCOMPARE(f.fault, fault);
    QCOMPARE(f.target, target);
    QCOMPARE(f.other, other);
}

void TestSearch::stockLists_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("texts");  // empty: a bad line
    QTest::addColumn<int>("bad_line");
    QTest::newRow("sorted, repeats once, comments and blanks")
        << "4700\n\n  # shelf 2\n220 ohm\n1e3 # from a reel\n4.70e3\n" << QStringList{"220", "1000", "4700"} << 0;
    QTest::newRow("fractions and the top end")
        << "0.5e1\n100000\n2.2\r\n" << QStringList{"2.2", "5", "100000"} << 0;
    QTest::newRow("a line without a number") << "220\nabc\n" << QStringList{} << 2;
    QTest::newRow("above 100 kohm") << "220\n\n150000\n" << QStringList{} << 3;
    QTest::newRow("below 1 ohm") << "0.5" << QStringList{} << 1;
    QTest::newRow("comments only") << "# empty\n\n" << QStringList{} << 0;
    QTest::newRow("a spreadsheet's byte-order mark first")
        << QString::fromUtf8("\xEF\xBB\xBF" "220\r\n1000\r\n") << QStringList{"220", "1000"} << 0;
    QTest::newRow("a byte-order mark further on is text")
        << QString::fromUtf8("220\n\xEF\xBB\xBF" "1000\n") << QStringList{} << 2;
}

void TestSearch::stockLists()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, texts);
    QFETCH(int, bad_line);
    const auto read = read_stock(contents.toStdString());
    if (texts.isEmpty()) {
        QVERIFY(std::holds_alternative<BadStockLine>(read));
        const auto &bad = std::get<BadStockLine>(read);
        QCOMPARE(bad.line, bad_line);
        // A line that is text, not a number, is not a value; one of digits lies outside.
        const QString line = contents.split('\n').value(bad_line - 1);
        const bool number = !line.isEmpty() && line.front().isDigit();
        QCOMPARE(bad.fault, !bad_line ? StockFault::empty
                            : number ? StockFault::outside_range : StockFault::not_a_value);
        return;
    }
    const auto &values = std::get<Values>(read);
    QStringList got;
    for (const Value &v : values) {
        got << QString::fromStdString(v.text);
        QVERIFY(read_resistance(v.text) == v.ohm);
    }
    QCOMPARE(got, texts);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
