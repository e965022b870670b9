// From a key press in the RA entry, with SA on, to both result texts rewritten: the whole path
// a keystroke takes through the real form (key event, the entry's change, the calculation,
// the two captions), in-process and headless. Goal: under 1 ms.

#include "median_reporter.h"
#include "ui/Unit_Kavrel.h"
#include "vcl/dialogs.h"
#include "vcl/tapplication.h"

#include <benchmark/benchmark.h>

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double goal_ns = 1e6;

// RA goes back and forth between these, so each press changes both results and RA stays a
// valid entry: a bad one would bring up the modal message.
const QString ra_short = QStringLiteral("1000");
const QString ra_long = QStringLiteral("10001");

bool messages_appeared = false;

bool press(Qt::Key key, const QString &expected_ra)
{
    const QString radj = Form_Kavrel->Stxt_Radj->Caption();
    const QString vout = Form_Kavrel->Stxt_Vout->Caption();
    QTest::keyClick(Form_Kavrel->Edt_RA, key);
    const bool rewritten = Form_Kavrel->Edt_RA->text() == expected_ra &&
                           Form_Kavrel->Stxt_Radj->Caption() != radj &&
                           Form_Kavrel->Stxt_Vout->Caption() != vout;
    if (!rewritten)
        std::fprintf(stderr, "RA \"%s\" (wanted \"%s\"), Radj \"%s\" -> \"%s\", Vout \"%s\" -> \"%s\"\n",
                     qPrintable(Form_Kavrel->Edt_RA->text()), qPrintable(expected_ra),
                     qPrintable(radj), qPrintable(Form_Kavrel->Stxt_Radj->Caption()),
                     qPrintable(vout), qPrintable(Form_Kavrel->Stxt_Vout->Caption()));
    return rewritten;
}

void key_in_ra_with_sa_on(benchmark::State &state)
{
    TEdit *entry = Form_Kavrel->Edt_RA;
    if (!Form_Kavrel->ChkBx_SWA->isChecked())
        QTest::mouseClick(Form_Kavrel->ChkBx_SWA, Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, Form_Kavrel->ChkBx_SWA->height() / 2));
    entry->setFocus(Qt::OtherFocusReason);
    entry->setText(ra_long);  // after the focus: no selection, caret at the end
    Form_Kavrel->Btn_CalcClick(nullptr);  // the results now match the entries, as a user sees them

    // Prove once that a key press alone rewrites both results, before timing it.
    if (!Form_Kavrel->ChkBx_SWA->isChecked() || !press(Qt::Key_Backspace, ra_short) ||
        !press(Qt::Key_1, ra_long)) {
        state.SkipWithError("a key press in RA did not rewrite both results");
        return;
    }
    bool longer = true;
    for (auto _ : state) {
        QTest::keyClick(entry, longer ? Qt::Key_Backspace : Qt::Key_1);
        longer = !longer;
        benchmark::DoNotOptimize(Form_Kavrel->Stxt_Radj->Caption());
        benchmark::DoNotOptimize(Form_Kavrel->Stxt_Vout->Caption());
    }
    if (messages_appeared)
        state.SkipWithError("a message box came up: an entry went bad");
}

// The median of a few repetitions, so that one busy moment of the machine does not decide it.
BENCHMARK(key_in_ra_with_sa_on)->Repetitions(5)->ReportAggregatesOnly(true);

class GoalReporter : public kavrel::bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            failed_ = failed_ || run.error_occurred;
            if (const double ns = median_ns(run); ns >= 0)
                ns_ = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise() const override
    {
        if (ns_ > 0)
            std::printf("\nkey press in RA (SA on) to both results: %.1f us (goal < %.0f us) %s\n",
                        ns_ / 1000, goal_ns / 1000, ns_ < goal_ns ? "met" : "MISSED");
    }

    bool failed() const { return failed_; }

private:
    double ns_ = -1;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // headless unless the caller chose a platform

    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form_Kavrel);
    Form_Kavrel->Show();
    vcl::SetMessageObserver([](const vcl::ShownMessage &) { messages_appeared = true; });

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.summarise();
    return reporter.failed() ? 1 : 0;
}
