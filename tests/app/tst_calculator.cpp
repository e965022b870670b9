// The calculator program with its own options: --r1 .. --rd and --sa .. --sd fill the window
// in and it calculates once it is open; without them it is the plain window. --help,
// --version and usage errors are answered before Qt is started, and what Qt does not take is
// a usage error too.

#include "app/calculator.h"
#include "formfixture.h"
#include "kavrel/version.h"
#include "ui/Unit_Kavrel.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// What the window shows the moment it is first seen open.
struct Seen {
    QStringList texts;
    QString ticked;  // letters of the ticked switches
    QString radj, vout;
    QString focus;
};

// Runs the calculator inside the test process. A timer looks for the window every 10 ms, reads its
// widgets once it is visible and closes it, which lets RunCalculator return; only then is the
// snapshot complete.
Seen runWindow(const QStringList &args)
{
    std::vector<QByteArray> bytes{QByteArrayLiteral("kavrel")};
    for (const QString &arg : args)
        bytes.push_back(arg.toLocal8Bit());
    // The pointers are taken only after bytes has stopped growing, and bytes has to outlive the
    // run, because argv points into its arrays.
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    // Ends argv with a null pointer as for main; the count passed below is bytes.size(), which
    // leaves it out.
    argv.push_back(nullptr);

    Seen seen;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Early ticks can come before the form exists or is shown; they do nothing and the next
        // one looks again.
        if (!Form_Kavrel || !Form_Kavrel->isVisible())
            return;
        // Stopped before anything else, so that no second tick reads the form if the steps below
        // let further events run.
        closer.stop();
        QCoreApplication::sendPostedEvents();  // the calculation queued at start-up, if any
        TForm_Kavrel &form = *Form_Kavrel;
        // The order R1, R2, RA .. RD is the one the expected lists use, so withText's index 3
        // means RB here too.
        for (TEdit *entry : {form.Edt_R1, form.Edt_R2, form.Edt_RA, form.Edt_RB, form.Edt_RC, form.Edt_RD})
            seen.texts << entry->Text();
        const QList<TCheckBox *> switches{form.ChkBx_SWA, form.ChkBx_SWB, form.ChkBx_SWC, form.ChkBx_SWD};
        for (qsizetype k = 0; k < switches.size(); ++k) {
            if (switches[k]->Checked())
                seen.ticked += QLatin1Char(char('A' + k));
        }
        seen.radj = form.Stxt_Radj->Caption();
        seen.vout = form.Stxt_Vout->Caption();
        // Asks the form and not the application, so the answer does not depend on the window being
        // the active one; no focus gives an empty string.
        seen.focus = form.focusWidget() ? form.focusWidget()->objectName() : QString();
        form.close();
    });
    closer.start();
    const int status = kavrel::app::RunCalculator(int(bytes.size()), argv.data());
    // The next row's timer tests this pointer before its own form exists, and a stale one would be
    // followed into a deleted object.
    Form_Kavrel = nullptr;  // the application object has deleted it
    // A failed run puts its status in place of the texts, so the first comparison fails and shows
    // the number.
    if (status != 0)
        seen.texts = QStringList{QStringLiteral("status %1").arg(status)};
    return seen;
}

struct Run {
    // Stays -1 when the program did not start, did not finish in time or crashed; the rows expect
    // 0, 1 or 2, so it matches none of them.
    int status = -1;
    QString out, err;
};

// Without any display: whatever needs one fails.
Run runProgram(const QStringList &args)
{
    // The child would otherwise inherit the tester's display or platform choice, and the "no
    // display" rows would open a window instead of failing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KAVREL_PROGRAM), args);
    // Also false when the program could not be started. One still running after 30 seconds is
    // killed as the QProcess is destroyed.
    if (!program.waitForFinished(30000))
        return {};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

const QStringList defaults{QStringLiteral("220"),   QStringLiteral("2200"),  QStringLiteral("10000"),
                           QStringLiteral("10000"), QStringLiteral("10000"), QStringLiteral("10000")};

// Takes the list by value, so the shared defaults stay unchanged for the other rows.
QStringList withText(QStringList texts, int entry, const QString &text)
{
    texts[entry] = text;
    return texts;
}

}  // namespace

class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    // Runs after each row and waits until the last window is really gone, so that none is carried
    // over into the next row.
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void fillsInTheWindow_data();
    void fillsInTheWindow();
    void commandLine_data();
    void commandLine();
};

void TestCalculator::fillsInTheWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("radj");
    QTest::addColumn<QString>("vout");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("messages");

    const QString calc = QStringLiteral("Btn_Calc");
    QTest::newRow("no options: the plain window, nothing calculated")
        << QStringList{} << defaults << QString() << QString() << QString() << calc << 0;
    // All five lower resistors are in parallel: 2400, 12000, 5100, 1300 and 820 give 372.46, and
    // 1.25 * (1 + 372.46 / 240) is 3.19.
    QTest::newRow("every entry and switch")
        << QStringList{"--r1", "240", "--r2", "2400", "--ra", "12000", "--rb", "5100",
                       "--rc", "1300", "--rd", "820", "--sa", "--sb", "--sc", "--sd"}
        << QStringList{"240", "2400", "12000", "5100", "1300", "820"} << QStringLiteral("ABCD")
        << QStringLiteral("372.46") << QStringLiteral("3.19") << calc << 0;
    QTest::newRow("=TEXT, and the last of two counts")
        << QStringList{"--r1=100", "--r1", "220", "--sa"} << defaults << QStringLiteral("A")
        << QStringLiteral("1803.28") << QStringLiteral("11.50") << calc << 0;
    // RD's default equals RA's, so the results match the row above (2200 parallel to 10000 is
    // 1803.28); only the ticked letter tells the two apart.
    QTest::newRow("a switch alone calculates")
        << QStringList{"--sd"} << defaults << QStringLiteral("D") << QStringLiteral("1803.28")
        << QStringLiteral("11.50") << calc << 0;
    // With all switches open R2 stands alone: 1.25 * (1 + 2200 / 220) = 13.75.
    QTest::newRow("the entry of an open switch is not read")
        << QStringList{"--rb", "abc"} << withText(defaults, 3, QStringLiteral("abc")) << QString()
        << QStringLiteral("2200.00") << QStringLiteral("13.75") << calc << 0;
    // The entry keeps its spaces and letters, while the calculation takes only the leading 2: 1.25
    // * (1 + 2 / 220) = 1.26.
    QTest::newRow("a text goes in as it stands")
        << QStringList{"--r2", " 2k2 "} << withText(defaults, 1, QStringLiteral(" 2k2 ")) << QString()
        << QStringLiteral("2.00") << QStringLiteral("1.26") << calc << 0;
    QTest::newRow("a bad entry: the message, focus on it, no results")
        << QStringList{"--r1", "-5", "--sb"} << withText(defaults, 0, QStringLiteral("-5"))
        << QStringLiteral("B") << QString() << QString() << QStringLiteral("Edt_R1") << 1;
}

void TestCalculator::fillsInTheWindow()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, texts);
    QFETCH(QString, ticked);
    QFETCH(QString, radj);
    QFETCH(QString, vout);
    QFETCH(QString, focus);
    QFETCH(int, messages);
    // Has to exist before the window runs, since the message of a bad entry appears during the
    // run.
    MessageLog log;
    const Seen seen = runWindow(args);
    QCOMPARE(seen.texts, texts);
    QCOMPARE(seen.ticked, ticked);
    QCOMPARE(seen.radj, radj);
    QCOMPARE(seen.vout, vout);
    QCOMPARE(seen.focus, focus);
    QCOMPARE(log.count(), messages);
    // The count was compared just above and a mismatch has already returned, so first() has an
    // element to give.
    if (messages)
        QCOMPARE(log.messages.first().text, QStringLiteral("Invalid Paramater !"));
}

void TestCalculator::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // the start of standard output
    QTest::addColumn<QString>("err");  // a line of standard error (Qt may add its own)

    const QString usage = QStringLiteral("Usage: kavrel [--r1 TEXT]");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    QTest::newRow("-h among other options") << QStringList{"--sa", "-h", "--r1", "5"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("kavrel %1\n").arg(QLatin1String(kavrel::version))
                               << QString();
    // --r1 takes the next word whatever it looks like, so only --version is left to answer.
    QTest::newRow("a value that looks like --help is a text")
        << QStringList{"--r1", "--help", "--version"} << 0 << QStringLiteral("kavrel ") << QString();
    QTest::newRow("unknown option") << QStringList{"--sx"} << 2 << QString()
                                    << QStringLiteral("kavrel: unknown option '--sx'");
    QTest::newRow("entry without its text") << QStringList{"--sa", "--rd"} << 2 << QString()
                                            << QStringLiteral("kavrel: option --rd needs a value");
    QTest::newRow("switch with a value") << QStringList{"--sa=on"} << 2 << QString()
                                         << QStringLiteral("kavrel: option --sa takes no value");
    // These reach Qt, which takes -platform and its name, and leave something it did not take.
    QTest::newRow("a word Qt leaves") << QStringList{"-platform", "offscreen", "steps"} << 2 << QString()
                                      << QStringLiteral("kavrel: unexpected argument 'steps'");
    QTest::newRow("an option Qt does not know") << QStringList{"-platform", "offscreen", "-bogus"} << 2
                                                << QString() << QStringLiteral("kavrel: unknown option '-bogus'");
    const QString no_display = QStringLiteral(
        "kavrel: no display: set DISPLAY or WAYLAND_DISPLAY, or run with -platform offscreen");
    QTest::newRow("no display") << QStringList{} << 1 << QString() << no_display;
    QTest::newRow("no display, entries to fill in") << QStringList{"--sa", "--r1", "240"} << 1 << QString()
                                                    << no_display;
    QTest::newRow("after --, an option of ours is a word")
        << QStringList{"-platform", "offscreen", "--", "--r1"} << 2 << QString()
        << QStringLiteral("kavrel: unexpected argument '--r1'");
}

void TestCalculator::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runProgram(args);
    QCOMPARE(run.status, status);
    // Every string starts with an empty one, so the second condition is what makes an empty
    // expectation demand empty output.
    QVERIFY2(run.out.startsWith(out) && (out.isEmpty() == run.out.isEmpty()), qPrintable(run.out));
    // An empty expectation allows nothing on standard error; otherwise the message has to be one
    // whole line among any others.
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.split(QLatin1Char('\n')).contains(err), qPrintable(run.err));
}

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
