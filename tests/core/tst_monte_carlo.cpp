// Random boards: the generator against its published definitions, the own logarithm against
// the C library's, and the Monte Carlo run against what its distributions imply: nominal
// boards give the nominal output exactly, the mean and spread agree with the first-order
// (plus the second-order bias) values, the yield with cases worked out in closed form, and
// the result does not depend on the number of jobs.

#include "engine/board.h"
#include "calculation/evaluate.h"
#include "engine/monte_carlo.h"
#include "engine/random.h"
#include "engine/worst_case.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <numeric>

using namespace kavrel::core;

Q_DECLARE_METATYPE(Distribution)

namespace {

constexpr std::array<unsigned, 16> all_codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// R1 220, R2 2200 and four different extras, so that every code has its own output.
const Divider board{220, 2200, {13000, 5100, 1300, 820}, {}};

Spread spread_of(double tolerance, double vref_min, double vref_typ, double vref_max,
                 double iadj_typ = 0, double iadj_max = 0)
{
    Spread s;
    s.tolerance = tolerance;
    s.vref_min = vref_min;
    s.vref_typ = vref_typ;
    s.vref_max = vref_max;
    s.iadj_typ = iadj_typ;
    s.iadj_max = iadj_max;
    return s;
}

MonteCarloRequest request(std::uint64_t boards, Distribution distribution = Distribution::normal,
                          std::optional<double> band = {}, unsigned jobs = 4)
{
    MonteCarloRequest r;
    r.boards = boards;
    r.seed = 20261223;
    r.distribution = distribution;
    r.band_pct = band;
    r.jobs = jobs;
    return r;
}

std::vector<CodeSummary> run(const Spread &spread, std::span<const unsigned> codes,
                             const MonteCarloRequest &r)
{
    auto out = monte_carlo(board, spread, codes, r);
    if (!out)
        qFatal("a run without a cancel flag was cancelled");
    return *out;
}

// The circuit written out once more, independently of the core: x is R1, R2, RA..RD, Vref, Iadj.
double vout_of(const std::array<double, 8> &x, unsigned code)
{
    double g = 1 / x[1];
    for (unsigned k = 0; k < 4; ++k)
        g += (code >> k) & 1U ? 1 / x[k + 2] : 0;
    const double radj = 1 / g;
    return x[6] * (1 + radj / x[0]) + x[7] * radj;
}

// Variance of a standard normal cut off at +-3: 1 - 6 phi(3) / (2 Phi(3) - 1).
double truncated_variance()
{
    const double phi3 = std::exp(-4.5) / std::sqrt(2 * M_PI);
    return 1 - 6 * phi3 / std::erf(3 / std::sqrt(2.0));
}

struct Moments {
    double mean;
    double sd;
};

// Mean to second order (the bias of the curvature) and sd to first order, with the
// derivatives taken by central differences on vout_of.
Moments expected(const Spread &s, Distribution distribution, unsigned code)
{
    const double tol = static_cast<double>(s.tolerance);
    const double vmin = static_cast<double>(s.vref_min), vmax = static_cast<double>(s.vref_max);
    const double itypical = static_cast<double>(s.iadj_typ), imax = static_cast<double>(s.iadj_max);
    const bool normal = distribution == Distribution::normal;
    std::array<double, 8> mu{board.r1, board.r2, board.extras[0], board.extras[1],
                             board.extras[2], board.extras[3],
                             normal ? static_cast<double>(s.vref_typ) : (vmin + vmax) / 2,
                             (itypical + imax) / 2};
    std::array<double, 8> var{};
    for (std::size_t k = 0; k < 6; ++k)
        var[k] = normal ? std::pow(mu[k] * tol / 3, 2) * truncated_variance()
                        : std::pow(mu[k] * tol, 2) / 3;
    var[6] = normal ? std::pow((vmax - vmin) / 6, 2) * truncated_variance() : std::pow(vmax - vmin, 2) / 12;
    var[7] = std::pow(imax - itypical, 2) / 12;

    const double f0 = vout_of(mu, code);
    double mean = f0;
    double variance = 0;
    for (std::size_t k = 0; k < mu.size(); ++k) {
        const double h = mu[k] != 0 ? mu[k] * 1e-4 : 1e-6;
        auto up = mu, down = mu;
        up[k] += h;
        down[k] -= h;
        const double fu = vout_of(up, code), fd = vout_of(down, code);
        const double first = (fu - fd) / (2 * h);
        const double second = (fu - 2 * f0 + fd) / (h * h);
        variance += first * first * var[k];
        mean += second * var[k] / 2;
    }
    return {mean, std::sqrt(variance)};
}

bool same_bits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

class TestMonteCarlo : public QObject {
    Q_OBJECT

private slots:
    void streamsFollowTheirPublishedDefinitions();
    void logarithmWithinTwoUnitsOfTheLibrarys();
    void normalHasItsShape();
    void aSeedGivesTheseBitsEverywhere();

    void nominalBoardsGiveTheNominalOutput();
    void meanAndSpreadMatchTheDistributions_data();
    void meanAndSpreadMatchTheDistributions();
    void yieldMatchesAClosedForm_data();
    void yieldMatchesAClosedForm();
    void yieldAgainstTheTargetMatchesAClosedForm_data();
    void yieldAgainstTheTargetMatchesAClosedForm();
    void truncationKeepsBoardsInsideTheWorstCase();
    void histogramCountsEveryBoard();
    void sameBytesForAnyNumberOfJobs();
    void cancelAndProgress();
};

void TestMonteCarlo::streamsFollowTheirPublishedDefinitions()
{
    // splitmix64 from state 0, and xoshiro256** from the state {1, 2, 3, 4}, as their
    // authors' reference code gives them.
    std::uint64_t state = 0;
    QCOMPARE(splitmix_next(state), 0xe220a8397b1dcdafULL);
    QCOMPARE(splitmix_next(state), 0x6e789e6aa1b965f4ULL);
    QCOMPARE(splitmix_next(state), 0x06c45d188009454fULL);

    Generator xoshiro(std::array<std::uint64_t, 4>{1, 2, 3, 4});
    const std::array<std::uint64_t, 6> reference{11520ULL, 0ULL, 1509978240ULL, 1215971899390074240ULL,
                                                 1216172134540287360ULL, 607988272756665600ULL};
    for (const std::uint64_t expected : reference)
        QCOMPARE(xoshiro.next(), expected);

    // Uniform: the top 53 bits.
    Generator a(7, 3), b(7, 3);
    QCOMPARE(a.uniform(), static_cast<double>(b.next() >> 11) * 0x1.0p-53);
    // Streams of one seed differ, as do seeds.
    QVERIFY(Generator(7, 3).next() != Generator(7, 4).next());
    QVERIFY(Generator(7, 3).next() != Generator(8, 3).next());
}

void TestMonteCarlo::logarithmWithinTwoUnitsOfTheLibrarys()
{
    // glibc's log is within one unit of the true value, ours within a few.
    Generator random(1, 1);
    std::vector<double> xs{1.0, 0.5, 0.70710678118654752, 0.7071067811865476, 1e-300, 5e-324,
                           0x1.0p-1022, 0.999999999999, 1 - 0x1.0p-53, 2.0, 1e300};
    for (int k = 0; k < 200000; ++k)
        xs.push_back(random.uniform() + 0x1.0p-60);
    for (int k = 0; k < 20000; ++k)
        xs.push_back(std::ldexp(1 + random.uniform(), static_cast<int>(random.next() % 2000) - 1000));
    for (const double x : xs) {
        const double ours = portable_log(x);
        const double theirs = std::log(x);
        const double ulp = std::nextafter(std::fabs(theirs), INFINITY) - std::fabs(theirs);
        if (!(std::fabs(ours - theirs) <= 2 * ulp))
            QFAIL(qPrintable(QString::asprintf("log(%a): %a, the library %a", x, ours, theirs)));
    }
}

void TestMonteCarlo::normalHasItsShape()
{
    Generator random(42, 0);
    constexpr int n = 1000000;
    double sum = 0, sum_sq = 0;
    int within_one = 0, beyond_two = 0;
    for (int k = 0; k < n; ++k) {
        const double z = random.normal();
        sum += z;
        sum_sq += z * z;
        within_one += std::fabs(z) < 1;
        beyond_two += std::fabs(z) > 2;
    }
    const double mean = sum / n;
    QVERIFY2(std::fabs(mean) < 5 / std::sqrt(n), qPrintable(QString::number(mean)));
    QVERIFY(std::fabs(sum_sq / n - 1) < 5 * std::sqrt(2.0 / n));
    // 0.682689 and 0.045500 of a normal; binomial errors about 0.0005 and 0.0002.
    QVERIFY(std::fabs(within_one / double(n) - 0.682689) < 0.0025);
    QVERIFY(std::fabs(beyond_two / double(n) - 0.045500) < 0.0011);
}

void TestMonteCarlo::aSeedGivesTheseBitsEverywhere()
{
    // A seed promises the same output on every machine: these bits, taken from an x86-64 GCC
    // build, hold it, so that a build for another processor or by another compiler that draws
    // other boards (or anchors them to another nominal output) fails here.
    Generator random(2026, 3);
    std::array<std::uint64_t, 4> normals{};
    for (std::uint64_t &bits : normals)
        bits = std::bit_cast<std::uint64_t>(random.normal());
    const std::array<std::uint64_t, 4> expected_normals{0xbfd6130e438b4f9bULL, 0xc0012cb0eb0f8a8aULL,
                                                        0xc0043848f827fc23ULL, 0xbff22ef093959099ULL};
    QCOMPARE(normals, expected_normals);

    const Spread s = spread_of(0.05, 1.2, 1.25, 1.3, 50e-6, 100e-6);
    MonteCarloRequest r = request(boards_per_block + 99, Distribution::normal, 1.0);
    r.switch_ron = 2.2;
    const std::array<unsigned, 2> codes{0, 13};
    std::vector<std::uint64_t> bits;
    for (const CodeSummary &c : run(s, codes, r)) {
        for (const double figure : {c.mean, c.sd, c.min, c.max, *c.yield_pct})
            bits.push_back(std::bit_cast<std::uint64_t>(figure));
    }
    // mean, sd, min, max and yield of code 0 (13.916, 0.345, 12.81, 15.26 V, 27.7 %), then of
    // code 13.
    const std::vector<std::uint64_t> expected_bits{
        0x402bd4ff1263a258ULL, 0x3fd60dc51747fbe2ULL, 0x40299f8e3a0257e0ULL, 0x402e84078382a81aULL,
        0x403bba96bda548a7ULL, 0x400c4ffa99b24131ULL, 0x3fb03f1a51e27a51ULL, 0x400aab7bad7236bcULL,
        0x400e0eed258f7d70ULL, 0x4042b68b412e589eULL};
    QCOMPARE(bits, expected_bits);
}

void TestMonteCarlo::nominalBoardsGiveTheNominalOutput()
{
    // Tolerance 0 and Vref fixed: every board is the nominal one, whatever the draws, and
    // gives the exact nominal output, also with Iadj fixed above zero and a switch on-resistance.
    for (const Distribution distribution : {Distribution::normal, Distribution::uniform}) {
        for (const double ron : {0.0, 4.7}) {
            const Spread s = spread_of(0, 1.2, 1.2, 1.2, 80e-6, 80e-6);
            MonteCarloRequest r = request(20000, distribution, 0);
            r.switch_ron = ron;
            for (const CodeSummary &c : run(s, all_codes, r)) {
                const Divider d = board.with(switches_of(c.code));
                const double exact = operating_point(with_switch_ron(d, ron), s.vref_typ, s.iadj_typ).vout;
                QVERIFY(same_bits(c.centre, exact));
                QVERIFY(same_bits(c.min, exact) && same_bits(c.max, exact));
                QVERIFY(same_bits(c.mean, exact));
                QCOMPARE(c.sd, 0.0);
            }
        }
    }
    // And with Vref 1.25 V and no Iadj that is the window's vout: band 0 holds every board.
    for (const CodeSummary &c : run(spread_of(0, 1.25, 1.25, 1.25), all_codes, request(5000, Distribution::normal, 0))) {
        QVERIFY(same_bits(c.mean, results(board.with(switches_of(c.code))).vout));
        QCOMPARE(*c.yield_pct, 100.0);
    }
}

void TestMonteCarlo::meanAndSpreadMatchTheDistributions_data()
{
    QTest::addColumn<Distribution>("distribution");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("vref_min");
    QTest::addColumn<double>("vref_max");
    QTest::addColumn<double>("iadj_typ");
    QTest::addColumn<double>("iadj_max");
    QTest::newRow("normal, 1 % resistors alone") << Distribution::normal << 0.01 << 1.25 << 1.25 << 0.0 << 0.0;
    QTest::newRow("normal, 5 % resistors alone") << Distribution::normal << 0.05 << 1.25 << 1.25 << 0.0 << 0.0;
    QTest::newRow("normal, Vref 1.2..1.3 alone") << Distribution::normal << 0.0 << 1.2 << 1.3 << 0.0 << 0.0;
    QTest::newRow("normal, everything") << Distribution::normal << 0.02 << 1.2 << 1.3 << 50e-6 << 100e-6;
    QTest::newRow("uniform, 5 % resistors alone") << Distribution::uniform << 0.05 << 1.25 << 1.25 << 0.0 << 0.0;
    QTest::newRow("uniform, Iadj 0..500 uA alone") << Distribution::uniform << 0.0 << 1.25 << 1.25 << 0.0 << 500e-6;
    QTest::newRow("uniform, everything") << Distribution::uniform << 0.01 << 1.2 << 1.3 << 50e-6 << 100e-6;
}

void TestMonteCarlo::meanAndSpreadMatchTheDistributions()
{
    QFETCH(Distribution, distribution);
    QFETCH(double, tolerance);
    QFETCH(double, vref_min);
    QFETCH(double, vref_max);
    QFETCH(double, iadj_typ);
    QFETCH(double, iadj_max);
    const Spread s = spread_of(tolerance, vref_min, (vref_min + vref_max) / 2, vref_max, iadj_typ, iadj_max);
    constexpr std::uint64_t n = 400000;
    const std::array<unsigned, 4> codes{0, 1, 6, 15};
    for (const CodeSummary &c : run(s, codes, request(n, distribution))) {
        const Moments m = expected(s, distribution, c.code);
        // Five standard errors; the sd's for a distribution no more peaked than the normal.
        const double mean_error = 5 * m.sd / std::sqrt(double(n));
        const double sd_error = 5 * m.sd / std::sqrt(2.0 * n);
        QVERIFY2(std::fabs(c.mean - m.mean) <= mean_error,
                 qPrintable(QString::asprintf("code %u: mean %.9g, expected %.9g +- %.2g", c.code, c.mean, m.mean, mean_error)));
        QVERIFY2(std::fabs(c.sd - m.sd) <= sd_error,
                 qPrintable(QString::asprintf("code %u: sd %.9g, expected %.9g +- %.2g", c.code, c.sd, m.sd, sd_error)));
    }
}

void TestMonteCarlo::yieldMatchesAClosedForm_data()
{
    // Only Vref varies, so Vout is Vref times the code's fixed ratio and the band around the
    // window's vout (1.25 V times the ratio) is a band of Vref around 1.25 V.
    QTest::addColumn<Distribution>("distribution");
    QTest::addColumn<double>("vref_typ");
    QTest::addColumn<double>("band");
    QTest::addColumn<double>("share");
    // Uniform on [1.2, 1.3]: +-3 % is [1.2125, 1.2875], 0.075 of 0.1 (TYP does not matter).
    QTest::newRow("uniform, band 3 %") << Distribution::uniform << 1.22 << 3.0 << 0.75;
    // Uniform: +-10 % covers [1.2, 1.3] whole.
    QTest::newRow("uniform, band wider than the spread") << Distribution::uniform << 1.25 << 10.0 << 1.0;
    // Normal with sigma 1/60 cut at +-3 sigma: +-2 % is +-1.5 sigma, erf(1.5/sqrt 2) / erf(3/sqrt 2).
    QTest::newRow("normal, band 2 %") << Distribution::normal << 1.25 << 2.0
                                      << std::erf(1.5 / std::sqrt(2.0)) / std::erf(3 / std::sqrt(2.0));
}

void TestMonteCarlo::yieldMatchesAClosedForm()
{
    QFETCH(Distribution, distribution);
    QFETCH(double, vref_typ);
    QFETCH(double, band);
    QFETCH(double, share);
    constexpr std::uint64_t n = 400000;
    const double error = 5 * std::sqrt(std::max(share * (1 - share), 1e-12) / n) * 100;
    for (const CodeSummary &c : run(spread_of(0, 1.2, vref_typ, 1.3), all_codes, request(n, distribution, band))) {
        QVERIFY2(std::fabs(*c.yield_pct - share * 100) <= error,
                 qPrintable(QString::asprintf("code %u: %.4f %%, expected %.4f %%", c.code, *c.yield_pct, share * 100)));
    }
}

void TestMonteCarlo::yieldAgainstTheTargetMatchesAClosedForm_data()
{
    // Vref alone uniform on [1.2, 1.3], as above: a target of v times the code's ratio
    // (its vout at 1.25 V over 1.25 V) and a band of b % hold Vref within v (1 +- b / 100).
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("band");
    QTest::addColumn<double>("share");
    // [1.164, 1.236]: 0.036 of 0.1.
    QTest::newRow("target below the nominal") << 1.2 << 3.0 << 0.36;
    // [1.287, 1.313]: 0.013 of 0.1.
    QTest::newRow("target at the top of the spread") << 1.3 << 1.0 << 0.13;
    // [1.47, 1.53]: no board.
    QTest::newRow("target beyond every board") << 1.5 << 2.0 << 0.0;
    // The nominal itself: the same share as against the nominal, 0.075 of 0.1.
    QTest::newRow("target at the nominal") << 1.25 << 3.0 << 0.75;
}

void TestMonteCarlo::yieldAgainstTheTargetMatchesAClosedForm()
{
    QFETCH(double, v);
    QFETCH(double, band);
    QFETCH(double, share);
    constexpr std::uint64_t n = 400000;
    MonteCarloRequest r = request(n, Distribution::uniform, band);
    for (unsigned code = 0; code < 16; code += 2) {  // the odd codes have no target
        const double ratio = results(board.with(switches_of(code))).vout / 1.25;
        r.targets.emplace_back(code, v * ratio);
    }
    const double error = 5 * std::sqrt(std::max(share * (1 - share), 1e-12) / n) * 100;
    for (const CodeSummary &c : run(spread_of(0, 1.2, 1.25, 1.3), all_codes, r)) {
        QCOMPARE(c.yield_target_pct.has_value(), c.code % 2 == 0);
        if (!c.yield_target_pct)
            continue;
        QVERIFY2(std::fabs(*c.yield_target_pct - share * 100) <= error,
                 qPrintable(QString::asprintf("code %u: %.4f %%, expected %.4f %%", c.code,
                                              *c.yield_target_pct, share * 100)));
        if (v == 1.25)
            QCOMPARE(*c.yield_target_pct, *c.yield_pct);
    }
}

void TestMonteCarlo::truncationKeepsBoardsInsideTheWorstCase()
{
    // Left uncut, a normal Vref would pass MIN or MAX on about 1 board in 370.
    const Spread s = spread_of(0.01, 1.2, 1.25, 1.3);
    for (const CodeSummary &c : run(s, all_codes, request(200000))) {
        const Divider d = board.with(switches_of(c.code));
        const VoutRange range = worst_case(d, s);
        QVERIFY(c.min >= range.min && c.max <= range.max);
        QCOMPARE(c.histogram_lo, range.min);
        QCOMPARE(c.histogram_hi, range.max);
    }
}

void TestMonteCarlo::histogramCountsEveryBoard()
{
    // Vref uniform over [1.2, 1.3] alone: Vout uniform over the worst-case band, so ten bins of
    // it hold a tenth each (binomial error about 0.0009 of the boards).
    constexpr std::uint64_t n = 100000;
    MonteCarloRequest r = request(n, Distribution::uniform);
    r.histogram_bins = 10;
    for (const CodeSummary &c : run(spread_of(0, 1.2, 1.25, 1.3), all_codes, r)) {
        QCOMPARE(c.histogram.size(), std::size_t(10));
        QCOMPARE(std::accumulate(c.histogram.begin(), c.histogram.end(), std::uint64_t(0)), n);
        for (const std::uint64_t count : c.histogram)
            QVERIFY2(std::fabs(double(count) - n / 10.0) < 5 * std::sqrt(n * 0.09), qPrintable(QString::number(count)));
    }
}

void TestMonteCarlo::sameBytesForAnyNumberOfJobs()
{
    // Not a multiple of the block size, so the last block is a short one.
    const Spread s = spread_of(0.05, 1.2, 1.25, 1.3, 50e-6, 100e-6);
    MonteCarloRequest r = request(3 * boards_per_block + 1234, Distribution::normal, 1.0, 1);
    r.histogram_bins = 7;
    r.switch_ron = 2.2;
    const auto one = run(s, all_codes, r);
    for (const unsigned jobs : {2U, 3U, 16U}) {
        r.jobs = jobs;
        const auto many = run(s, all_codes, r);
        for (std::size_t i = 0; i < one.size(); ++i) {
            QVERIFY(same_bits(one[i].mean, many[i].mean) && same_bits(one[i].sd, many[i].sd));
            QVERIFY(same_bits(one[i].min, many[i].min) && same_bits(one[i].max, many[i].max));
            QVERIFY(same_bits(*one[i].yield_pct, *many[i].yield_pct));
            QVERIFY(one[i].histogram == many[i].histogram);
        }
    }
    // The seed decides the boards.
    r.seed += 1;
    QVERIFY(!same_bits(run(s, all_codes, r)[0].mean, one[0].mean));
    // The codes asked for do not change a board: code 5 alone gives what it gave among all.
    r.seed -= 1;
    const std::array<unsigned, 1> code5{5};
    const auto alone = run(s, code5, r);
    QVERIFY(same_bits(alone[0].mean, one[5].mean) && same_bits(alone[0].sd, one[5].sd));
}

void TestMonteCarlo::cancelAndProgress()
{
    const Spread s = spread_of(0.01, 1.2, 1.25, 1.3);
    std::atomic<bool> cancel{true};
    std::atomic<std::uint64_t> done{0};
    QVERIFY(!monte_carlo(board, s, all_codes, request(100000), {&cancel, &done}));
    QCOMPARE(done.load(), std::uint64_t(0));
    cancel = false;
    QVERIFY(monte_carlo(board, s, all_codes, request(100000), {&cancel, &done}));
    QCOMPARE(done.load(), std::uint64_t(100000));
}

QTEST_GUILESS_MAIN(TestMonteCarlo)
#include "tst_monte_carlo.moc"
