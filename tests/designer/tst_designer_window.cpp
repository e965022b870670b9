// The designer's window on its real widgets: what it designs is what kavrel-calc designs, to
// the byte; a saved design opens again field for field; a file it cannot read leaves the
// window as it was; Cancel gives the window back at once; the plot's figures for a known design.

#include "fixture.h"

#include "designer/inputpanel.h"
#include "designer/mainwindow.h"
#include "designer/partslist.h"
#include "designer/plotwidget.h"
#include "designer/resultmodel.h"
#include "designer/resulttable.h"

#include "calculation/fixed_text.h"

#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kavrel::designer;

namespace {

// An unreadable file gives a text naming its path instead of an empty array. Two files that both
// failed to open therefore don't compare equal as two empty ones would, and the failure message
// tells which one was missing.
QByteArray read_all(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read ") + path.toUtf8() + ")";
}

// A cell's figure, read as the file writes it whatever the locale.
double figure(const std::string &text)
{
    // The fallback lies far below any real voltage, power or percentage, so a check such as yield
    // >= 0 or power > 7 fails on a cell that holds no number.
    return read_number(QString::fromStdString(text)).value_or(-1e300);
}

// Runs kavrel-calc to its end and returns what it wrote to standard output. Its exit code and
// error output are not looked at: a failed run shows as an empty or short result that no longer
// matches what the test expects.
QByteArray calc(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(KAVREL_CALC), args);
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

// Where the window would wait on a FIFO for a writer, a writer comes after a second and goes,
// so that the test ends and tells the wait instead of hanging.
class FifoWatchdog {
public:
    // The path is encoded before the thread starts, and the thread then waits up to a second for
    // finish(). If finish() comes first, the thread leaves the file alone; otherwise it notes the
    // wait and lets the reader go.
    explicit FifoWatchdog(const QString &path)
        : path_(QFile::encodeName(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              // The predicate form returns the value of done_, so a spurious wakeup does not end
              // the wait, and a finish() that came before the thread got here is noticed at once.
              // False means that the full second went by.
              if (!done_changed_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
                  waited_ = true;
                  // On a FIFO with a blocked reader this open succeeds, and the close gives that
                  // reader an end of file. With no reader, O_NONBLOCK makes the open fail instead
                  // of blocking this thread in turn. Nothing is written or truncated, so an
                  // ordinary file keeps its content.
                  const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                  if (writer >= 0)
                      ::close(writer);
              }
          })
    {
    }
    // A failed QVERIFY returns from the test before its own call of finish(). The thread must
    // still be joined then, since destroying a joinable std::thread ends the program.
    ~FifoWatchdog() { finish(); }

    // Whether the reader had to be let go.
    bool finish()
    {
        {
            // Set under the mutex, so that the change cannot fall between the thread's look at
            // done_ and its going to sleep, where the notification would be lost.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        // The destructor calls finish() a second time after the test has; the thread is no longer
        // joinable then and the same answer is returned. Once joined, waited_ can be read without
        // the lock.
        if (thread_.joinable())
            thread_.join();
        return waited_;
    }

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    bool waited_ = false;
    // Kept last: members are constructed in the order of their declaration, and the thread uses
    // the path, mutex, condition and flags as soon as it starts.
    std::thread thread_;
};

// The files no reader may wait on or fill memory from, each with its reason.
void add_special_files(const QTemporaryDir &dir)
{
    // Two data functions call this with the same directory, and mkfifo fails on a name that
    // exists, so the second call keeps the FIFO of the first.
    const QString fifo = dir.filePath("fifo.kavrel.json");
    if (!QFileInfo::exists(fifo))
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString large = dir.filePath("large.kavrel.json");
    QFile f(large);
    // 1 << 20 is 1048576 bytes, so the file is 1048577 bytes long, a single byte over the limit.
    // The comparison binds tighter than &&, so it checks the number of bytes written and not the
    // result of the open.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray((1 << 20) + 1, ' ')) == (1 << 20) + 1);
    f.close();
    // The values follow the column order text, path, reason that both calling data functions
    // declare. A path that is not empty also keeps the test from writing its text over the special
    // file.
    QTest::newRow("a FIFO") << QByteArray() << fifo << "is a FIFO";
    QTest::newRow("a directory") << QByteArray() << dir.path() << "is a directory";
    // This device never comes to an end and reports a size of 0, so a limit checked against the
    // file's size alone would let it through.
    QTest::newRow("/dev/zero") << QByteArray() << QStringLiteral("/dev/zero") << "is a character device";
    QTest::newRow("a file over 1 MiB") << QByteArray() << large << "is larger than 1 MiB";
}

}  // namespace

// QtTest runs the private slots in the order declared here, initTestCase once before them and
// cleanup after each test row. A slot ending in _data supplies the rows for the slot of the same
// name without the ending.
class TestDesignerWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsFromDefaultsThatHold();
    void sameDocumentAsKavrelCalc_data();
    void sameDocumentAsKavrelCalc();
    void saveThenOpenKeepsEveryField();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void stockListReadWholeOrRefused_data();
    void stockListReadWholeOrRefused();
    void badInputIsNamed();
    void unmetTargetsAreReported();
    void cancelStopsALongRun();
    void closingStopsARun();
    void cancelledOpenSavesTheFileAsItWas();
    void boardsAndHeat();
    void plotDataOfTheBenchSupply();
    void copyRowsAsTabSeparated();
    void recentFilesAreRemembered();
    void openInCalculator();
    void menusOpenByTheirLetter_data();
    void menusOpenByTheirLetter();

private:
    // One directory serves the whole run and is deleted with this object. Some tests share a file
    // name in it, such as stock.txt, so each writes its own content before anything reads the
    // file.
    QTemporaryDir dir_;
};

void TestDesignerWindow::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Settings go into the temporary directory, so a run neither reads nor changes those of the
    // user. This has to come before the first QSettings object, and the two names below decide
    // which file a QSettings() without arguments opens.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    QCoreApplication::setOrganizationName("Kavrel");
    QCoreApplication::setApplicationName("Kavrel Designer Tests");
}

void TestDesignerWindow::cleanup()
{
    // A dialog still open would block input to the window of the next test, so the wait here lets
    // it close and otherwise fails the test that left it behind.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// Each row gives one design twice, as typed into the window and as kavrel-calc's arguments. Where
// args leaves an option out, such as --series for E24, the row also checks that the program's
// default agrees with the window's choice.
void TestDesignerWindow::sameDocumentAsKavrelCalc_data()
{
    QTest::addColumn<QString>("vout");
    QTest::addColumn<QString>("steps");
    // The index in the mode box: 0 goes with --steps alone, 1 with --single and 2 with --targets.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("r1");  // "auto", "search" or ohm
    // Not the same as "search" in the r1 column: this one ticks the check box and goes with
    // --search, the other picks the third R1 mode and goes with --r1 search.
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("stock");  // the values on hand, or nothing for the series
    QTest::addColumn<QStringList>("args");
    QTest::newRow("the README's bench supply")
        << "13.75" << "12, 9, 5, 3.3" << 0 << "E24" << "220" << false << ""
        << QStringList{"--vout", "13.75", "--steps", "12,9,5,3.3", "--r1", "220"};
    QTest::newRow("E96, auto R1, searched")
        << "15" << "12,9,5,3.3" << 0 << "E96" << "auto" << true << ""
        << QStringList{"--vout", "15", "--steps", "12,9,5,3.3", "--series", "E96", "--r1", "auto", "--search"};
    QTest::newRow("single steps, R1 of 240")
        << "12" << "9, 5" << 1 << "E12" << "240" << false << ""
        << QStringList{"--vout", "12", "--steps", "9,5", "--single", "--series", "E12", "--r1", "240"};
    QTest::newRow("no steps") << "5" << "" << 0 << "E6" << "220" << false << ""
                              << QStringList{"--vout", "5", "--series", "E6", "--r1", "220"};
    QTest::newRow("any codes, R1 searched")
        << "13.75" << "A=12, AB=9, C=5" << 2 << "E12" << "search" << false << ""
        << QStringList{"--vout", "13.75", "--targets", "A=12,AB=9,C=5", "--series", "E12", "--r1", "search"};
    // Just above halfway between 13.75 and the next double: rounding on every digit goes up,
    // the window's 19 significant digits stay at 13.75; both programs read it as the window does
    const QString long_vout = QStringLiteral("13.750000000000000888178419700125232338905334472656250001");
    QTest::newRow("a target beyond 19 significant digits")
        << long_vout << "12, 9" << 0 << "E24" << "220" << false << ""
        << QStringList{"--vout", long_vout, "--steps", "12,9", "--r1", "220"};
    // The arguments lack --stock here, because the list is a file that the test writes first; it
    // adds the option with the path itself.
    QTest::newRow("values on hand")
        << "12" << "9, 5" << 0 << "Stock" << "220" << false << "220, 470, 1000, 1500, 2200, 3300, 4700, 10000"
        << QStringList{"--vout", "12", "--steps", "9,5", "--r1", "220"};
}

void TestDesignerWindow::sameDocumentAsKavrelCalc()
{
    QFETCH(QString, vout);
    QFETCH(QString, steps);
    QFETCH(int, mode);
    QFETCH(QString, series);
    QFETCH(QString, r1);
    QFETCH(bool, search);
    QFETCH(QString, stock);
    QFETCH(QStringList, args);
    if (!stock.isEmpty()) {
        const QString list = dir_.filePath("stock.txt");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The field takes the values on one line with commas, the file one value per line, so
        // "220, 470" becomes 220 and 470 on lines of their own.
        file.write(stock.split(", ").join('\n').toUtf8() + '\n');
        file.close();
        args << "--stock" << list;
    }
    Fixture f;
    InputPanel *in = f.window.inputs();
    f.type(in->voutField(), vout);
    f.type(in->stepsField(), steps);
    in->modeField()->setCurrentIndex(mode);
    in->seriesField()->setCurrentText(series);
    in->r1ModeField()->setCurrentIndex(r1 == "auto" ? 1 : r1 == "search" ? 2 : 0);
    // In the auto and search rows r1 holds a word and not a number, so it is typed only while the
    // panel leaves the field open for input.
    if (in->r1Field()->isEnabled())
        f.type(in->r1Field(), r1);
    if (!stock.isEmpty())
        f.type(in->stockField(), stock);
    // Without a name findChild returns the first check box it finds in the panel, which has to
    // remain the one for the search.
    in->findChild<QCheckBox *>()->setChecked(search);
    QVERIFY(f.design());
    const QString path = dir_.filePath("same.kavrel.json");
    QVERIFY(f.window.saveFile(path));
    // Compared as bytes and not as parsed JSON, so a difference in key order, spacing or the
    // number of digits fails as well.
    QCOMPARE(read_all(path), calc(QStringList{"design"} + args + QStringList{"--format", "json"}));
    QVERIFY(f.problems.isEmpty());
}

// Fills one window with values of its own, saves them and opens the file in a second window. The
// fields, the boxes and a second save are then held against the first window and its file.
void TestDesignerWindow::saveThenOpenKeepsEveryField()
{
    Fixture f;
    InputPanel *in = f.window.inputs();
    f.type(in->voutField(), "14.2");
    f.type(in->stepsField(), "11.1, 7");
    in->modeField()->setCurrentIndex(1);
    in->seriesField()->setCurrentText("E48");
    in->r1ModeField()->setCurrentIndex(1);
    f.type(in->toleranceField(), "0.5");
    // The same list serves for the comparison further down. Both panels are built alike, so
    // findChildren returns their fields in the same order and index k means the same field in
    // both.
    const QList<QLineEdit *> fields = in->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->accessibleName() == "Vref minimum (V)")
            f.type(field, "1.2");
        if (field->accessibleName() == "Iadj maximum (uA)")
            f.type(field, "100");
        if (field->accessibleName() == "Minimum load (mA)")
            f.type(field, "4.5");
        if (field->accessibleName() == "Resistor rating (W)")
            f.type(field, "0.125");
    }
    QVERIFY(f.design());
    const QString first = dir_.filePath("round.kavrel.json");
    QVERIFY(f.window.saveFile(first));
    // "[*]" is Qt's place for the mark of an unsaved change; windowTitle() returns it as it
    // stands, whether or not the mark is shown.
    QVERIFY(f.window.windowTitle().startsWith("round.kavrel.json[*]"));
    QVERIFY(!f.window.isWindowModified());

    Fixture g;
    QVERIFY(g.open(first));
    // The results of an opened file arrive after open() has returned. The second save has to wait
    // for them if it is to match the first file, which was saved with its results.
    QTRY_VERIFY(g.window.analysis().has_value());
    QVERIFY(!g.window.isWindowModified());
    QVERIFY(g.window.windowTitle().startsWith("round.kavrel.json"));
    const QList<QLineEdit *> again = g.window.inputs()->findChildren<QLineEdit *>();
    QCOMPARE(again.size(), fields.size());
    for (int k = 0; k < fields.size(); ++k)
        QCOMPARE(again[k]->text(), fields[k]->text());
    // Pointers to the panel's own accessors let a single comparison serve three boxes in both
    // windows.
    for (const auto box : {&InputPanel::modeField, &InputPanel::seriesField, &InputPanel::r1ModeField})
        QCOMPARE((g.window.inputs()->*box)()->currentIndex(), (in->*box)()->currentIndex());
    QCOMPARE(g.window.stepsModel()->table().rows.size(), f.window.stepsModel()->table().rows.size());
    const QString second = dir_.filePath("again.kavrel.json");
    QVERIFY(g.window.saveFile(second));
    QCOMPARE(read_all(second), read_all(first));

    // An edit marks the design unsaved, and the stale results stay out of the file.
    f.type(in->voutField(), "14.3");
    QVERIFY(f.window.isWindowModified());
    QVERIFY(f.window.saveFile(second));
    QVERIFY(!read_all(second).contains("\"entries\""));
}

void TestDesignerWindow::refusedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("path");  // a file of its own, or empty: text in a file
    QTest::addColumn<QString>("reason");
    const QByteArray good = calc({"design", "--vout", "9", "--steps", "5", "--r1", "220", "--format", "json"});
    QByteArray newer = good;
    // The bad files are made from a good one by replacing text. The searched text has to match
    // what kavrel-calc writes to the letter, else nothing is replaced and the window is handed a
    // file it can open.
    newer.replace("\"kavrel_design\":1", "\"kavrel_design\":2");
    QTest::newRow("newer version") << newer << QString() << "written by a newer Kavrel";
    QTest::newRow("cut short") << good.left(good.size() / 2) << QString() << "not valid JSON";
    QByteArray bad_entry = good;
    // Fixing R1 with --r1 220 makes sure that the list of entries begins with "220", which this
    // replacement looks for.
    bad_entry.replace("\"entries\":[\"220\"", "\"entries\":[\"-220\"");
    QTest::newRow("a bad entry") << bad_entry << QString() << "entries: R1";
    QTest::newRow("not a design") << QByteArray("{\"rows\":[]}") << QString() << "not a Kavrel design file";
    add_special_files(dir_);
}

void TestDesignerWindow::refusedFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    if (path.isEmpty()) {
        path = dir_.filePath("refused.kavrel.json");
        // The file closes at the end of this block, which puts the text on disk before the window
        // reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    Fixture f;
    // Designed first, so that there are settings, rows and a title for a refused file to spoil.
    QVERIFY(f.design());
    f.window.setWindowModified(false);
    const QString title = f.window.windowTitle();
    // settings() returns a variant; std::get throws if the panel's fields do not make valid
    // settings, which also ends the test.
    const auto before = std::get<kavrel::core::DesignSettings>(f.window.inputs()->settings());
    const auto rows = f.window.stepsModel()->table().rows.size();
    // Its second starts to run here, so it is made directly before the open that it watches.
    FifoWatchdog watchdog(path);
    QVERIFY(!f.open(path));
    QVERIFY2(!watchdog.finish(), "the reader waited on the file");
    QCOMPARE(f.problems.size(), 1);
    QVERIFY2(f.problems[0].text.contains(reason), qPrintable(f.problems[0].text));
    // The message begins with the bare file name, not the whole path, and then gives the reason.
    QVERIFY(f.problems[0].text.startsWith(QFileInfo(path).fileName() + ": "));
    QVERIFY(std::get<kavrel::core::DesignSettings>(f.window.inputs()->settings()) == before);
    QCOMPARE(f.window.stepsModel()->table().rows.size(), rows);
    QCOMPARE(f.window.windowTitle(), title);
    QCOMPARE(f.window.currentFile(), QString());
}

void TestDesignerWindow::stockListReadWholeOrRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("path");  // a file of its own, or empty: text in a file
    QTest::addColumn<QString>("reason");  // empty: the list is read
    // Four things in one list: a byte order mark, a remark after a value, an empty line and values
    // out of order. The literal is split after \xBF because the digits of 10000 would otherwise be
    // read as part of the hex escape.
    QTest::newRow("a list") << QByteArray("\xEF\xBB\xBF" "10000\n4.7 # two left\n\n220\n") << QString() << QString();
    // The first line is good, but one bad line refuses the whole list, and the message counts
    // lines from 1.
    QTest::newRow("a bad line") << QByteArray("4.7\n0.5\n") << QString() << "line 2: \"0.5\"";
    QTest::newRow("no value") << QByteArray("# none left\n") << QString() << "holds no value";
    add_special_files(dir_);
}

void TestDesignerWindow::stockListReadWholeOrRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    if (path.isEmpty()) {
        path = dir_.filePath("stock.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    InputPanel panel;
    // Earlier values show both outcomes: a list that is read replaces them, a refused one leaves
    // them standing.
    panel.stockField()->setText("1000, 2200");
    FifoWatchdog watchdog(path);
    const auto problem = panel.loadStockFile(path);
    QVERIFY2(!watchdog.finish(), "the window waited on the file");
    if (reason.isEmpty()) {
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        // The values come out in rising order, although the file has 10000 first.
        QCOMPARE(panel.stockField()->text(), QStringLiteral("4.7, 220, 10000"));
    } else {
        QVERIFY(problem);
        QVERIFY2(problem->startsWith(QFileInfo(path).fileName()) && problem->contains(reason), qPrintable(*problem));
        QCOMPARE(panel.stockField()->text(), QStringLiteral("1000, 2200"));
    }
}

void TestDesignerWindow::badInputIsNamed()
{
    Fixture f;
    // The two commas leave an empty item between 9 and 5, which must be reported and not skipped.
    f.type(f.window.inputs()->stepsField(), "12, 9,, 5");
    QVERIFY(!f.design());
    QCOMPARE(f.problems.size(), 1);
    QVERIFY(f.problems[0].text.contains("step targets"));
    QCOMPARE(QApplication::focusWidget(), f.window.inputs()->stepsField());
}

void TestDesignerWindow::unmetTargetsAreReported()
{
    Fixture f;
    // With cumulative steps each further closed switch lowers the output, so 13 V after 12 V
    // cannot be reached with any resistor.
    f.type(f.window.inputs()->stepsField(), "12, 13");
    QVERIFY(!f.design());
    QCOMPARE(f.problems.size(), 1);
    // kavrel-calc's words, as a sentence.
    QVERIFY2(f.problems[0].text.contains("Step 2 (13 V): not below step 1 (12 V); closing a switch can only lower the output."),
             qPrintable(f.problems[0].text));
    QCOMPARE(f.window.stepsModel()->rowCount(), 0);
}

void TestDesignerWindow::cancelStopsALongRun()
{
    Fixture f;
    QVERIFY(f.design());
    // A copy, since it is compared with the window's analysis after the cancelled run.
    const auto earlier = f.window.analysis()->design.texts;

    // A hundred million boards take far longer than this test waits; Cancel must stop them.
    std::atomic<bool> ended{false};
    // Atomic because the job runs on a thread of its own while the test reads both from the
    // window's thread. The wrapper holds them by reference, so the test waits for ended before it
    // returns.
    std::atomic<std::uint64_t> drawn{0};
    // Taken before designJob is replaced, so that the wrapper calls the real job and not itself.
    const auto real = f.window.designJob;
    f.window.designJob = [&](const kavrel::core::DesignSettings &s, const MainWindow::Entries &e,
                             const kavrel::core::MonteCarloControl &c) {
        auto result = real(s, e, c);
        // Stored before ended, so that a test that has seen ended also sees the final count.
        drawn = c.boards_done->load();
        ended = true;
        return result;
    };
    // A checkable group box disables what is in it while it is unticked, so it is ticked before
    // the number of boards is typed.
    f.window.inputs()->boardsGroup()->setChecked(true);
    const auto fields = f.window.inputs()->findChildren<QLineEdit *>();
    f.type(*std::find_if(fields.begin(), fields.end(), [](QLineEdit *e) { return e->accessibleName() == "Boards"; }),
           "100000000");
    // Another output voltage gives other resistor values, so a cancelled result that was applied
    // after all would show in the last comparison.
    f.type(f.window.inputs()->voutField(), "15");
    // Started by its shortcut, because the test has to go on while the design is still running.
    QTest::keyClick(&f.window, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(f.window.busy());
    const auto buttons = f.window.findChildren<QPushButton *>();
    QPushButton *cancel = *std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->text() == "Cancel"; });
    QTRY_VERIFY(cancel->isVisible());  // shown once the design takes longer than a moment
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!f.window.busy());  // the window is back at once
    QVERIFY(!cancel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 20000);  // and the job stops soon after
    // Fewer boards than asked for show that the job was stopped and did not simply reach its end.
    QVERIFY2(drawn < 100000000, qPrintable(QString::number(drawn)));
    // A late result would arrive through the event loop, so it gets its chance before the analysis
    // is compared.
    QCoreApplication::processEvents();
    QCOMPARE(f.window.analysis()->design.texts, earlier);  // the cancelled design is not applied
}

void TestDesignerWindow::closingStopsARun()
{
    // The program must not stay on after its window, drawing boards nobody will see.
    auto f = std::make_unique<Fixture>();
    QVERIFY(f->active);
    std::atomic<bool> ended{false};
    std::atomic<std::uint64_t> drawn{0};
    // The real job is copied into the wrapper, since the window's own designJob goes with the
    // window while the job may still be running. The copy is made before the assignment, so it is
    // the original.
    f->window.designJob = [&ended, &drawn, real = f->window.designJob](const kavrel::core::DesignSettings &s,
                                                                       const MainWindow::Entries &e,
                                                                       const kavrel::core::MonteCarloControl &c) {
        auto result = real(s, e, c);
        drawn = c.boards_done->load();
        ended = true;
        return result;
    };
    f->window.inputs()->boardsGroup()->setChecked(true);
    const auto fields = f->window.inputs()->findChildren<QLineEdit *>();
    f->type(*std::find_if(fields.begin(), fields.end(), [](QLineEdit *e) { return e->accessibleName() == "Boards"; }),
            "100000000");
    QTest::keyClick(&f->window, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(f->window.busy());
    // Destroys the window with the job under way; the busy() check before it makes sure that there
    // is a run to stop.
    f.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 20000);
    QVERIFY2(drawn < 100000000, qPrintable(QString::number(drawn)));
}

void TestDesignerWindow::cancelledOpenSavesTheFileAsItWas()
{
    const QString path = dir_.filePath("opened.kavrel.json");
    const QByteArray text = calc({"design", "--vout", "15", "--steps", "12,9,5", "--series", "E96", "--format", "json"});
    // Makes sure that the file has chosen values to lose; without them the comparison at the end
    // would prove nothing about them.
    QVERIFY(text.contains("\"chosen\""));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    Fixture f;
    // Working the file's results out again takes until Cancel.
    f.window.designJob = [](const kavrel::core::DesignSettings &, const MainWindow::Entries &,
                            const kavrel::core::MonteCarloControl &c) -> std::variant<Analysis, Unmet> {
        // The job cannot end by itself, so the window is certain to be busy when the test looks,
        // however fast the machine is.
        while (!c.cancel->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Unmet{"cancelled"};
    };
    QVERIFY(f.open(path));
    QVERIFY(f.window.busy());
    f.window.cancelDesign();
    // With no analysis to write from, the save has to fall back on what the file held when it was
    // opened.
    QVERIFY(!f.window.analysis());
    const QString again = dir_.filePath("saved.kavrel.json");
    QVERIFY(f.window.saveFile(again));
    QCOMPARE(read_all(again), text);  // the chosen values are still there
}

void TestDesignerWindow::boardsAndHeat()
{
    Fixture f;
    InputPanel *in = f.window.inputs();
    const auto fields = in->findChildren<QLineEdit *>();
    // Finds a field by its accessible name, the one that a screen reader gets, so these names must
    // stay as the panel has them.
    auto set = [&](const char *name, const char *text) {
        f.type(*std::find_if(fields.begin(), fields.end(), [&](QLineEdit *e) { return e->accessibleName() == name; }),
               text);
    };
    f.type(in->toleranceField(), "1");
    set("Vin minimum (V)", "16");
    set("Vin maximum (V)", "18");
    set("Load (mA)", "500");
    set("Theta-ja (C/W)", "50");
    in->boardsGroup()->setChecked(true);
    set("Boards", "20000");
    set("Yield band (%)", "1");
    QVERIFY(f.design());
    const ResultTable &t = f.window.stepsModel()->table();
    auto column = [&](const char *key) {
        // A key that is not there gives keys.size(), one past the last column. The loop below
        // checks for that before any row is indexed with it.
        return static_cast<std::size_t>(std::find(t.keys.begin(), t.keys.end(), key) - t.keys.begin());
    };
    for (const char *key : {"mc_mean", "mc_sd", "mc_yield_pct", "p_reg_w", "tj_c", "headroom_v"})
        QVERIFY2(column(key) < t.keys.size(), key);
    for (const auto &row : t.rows) {
        const double mean = figure(row[column("mc_mean")].value);
        // The mean of the drawn boards has to lie within the worst-case limits, which no single
        // board can leave.
        QVERIFY(figure(row[column("vout_min")].value) <= mean && mean <= figure(row[column("vout_max")].value));
        const double yield = figure(row[column("mc_yield_pct")].value);
        QVERIFY(yield >= 0 && yield <= 100);
    }
    // The lowest step burns most: (18 - 3.3 V) x 0.5 A is over 7 W, 25 + 50 x 7 C far past 125 C.
    const auto &lowest = t.rows.back();
    QVERIFY(figure(lowest[column("p_reg_w")].value) > 7);
    // The full sum is 14.7 V x 0.5 A = 7.35 W, and 25 + 50 x 7.35 is about 392 C, so the warning
    // does not hang on rounding.
    QVERIFY(lowest[column("tj_c")].warning);
    QVERIFY(lowest[column("warnings")].shown.find("junction") != std::string::npos);
    // The plot shows the boards as a histogram over each band, and the 1 % yield band about
    // each target, the yields the table gives; the yield to the target comes first there.
    QVERIFY(column("mc_yield_target_pct") < column("mc_yield_pct"));
    for (const PlotCode &c : f.window.plot()->data().codes) {
        QCOMPARE(c.histogram.size(), std::size_t(histogram_bins));
        QVERIFY(c.yield_min && c.yield_max && c.yield_pct && c.yield_target_pct && c.target);
        // For the 5 V step this is 4.95 to 5.05 V. The band lies about the target, not about the
        // nominal output that the chosen resistors give.
        QVERIFY(qFuzzyCompare(*c.yield_min, *c.target * 0.99) && qFuzzyCompare(*c.yield_max, *c.target * 1.01));
        // The first column holds the code's name, which ties a code on the plot to its row in the
        // table.
        const auto row = std::find_if(t.rows.begin(), t.rows.end(), [&](const auto &r) { return r[0].shown == c.name; });
        QVERIFY(row != t.rows.end());
        QCOMPARE(figure((*row)[column("mc_yield_pct")].value), *c.yield_pct);
        QCOMPARE(figure((*row)[column("mc_yield_target_pct")].value), *c.yield_target_pct);
    }

    // And the file keeps the board and the boards.
    const QString path = dir_.filePath("boards.kavrel.json");
    QVERIFY(f.window.saveFile(path));
    const QByteArray text = read_all(path);
    QVERIFY(text.contains("\"board\":{\"switch_ron\":0,\"vin\":[16,18],\"load_ma\":500,"));
    // The seed and the distribution were not typed; they are the panel's defaults and are written
    // out all the same.
    QVERIFY(text.contains("\"monte_carlo\":{\"boards\":20000,\"seed\":1,\"distribution\":\"normal\",\"band_pct\":1}"));
    Fixture g;
    QVERIFY(g.open(path));
    QTRY_VERIFY(g.window.analysis().has_value());
    // The mean is equal to the last digit only because the seed is in the file, so the second
    // window draws the same boards.
    QCOMPARE(g.window.stepsModel()->table().rows[0][column("mc_mean")].value, t.rows[0][column("mc_mean")].value);
}

void TestDesignerWindow::plotDataOfTheBenchSupply()
{
    // The README's worked example: 1 % resistors, Vref 1.2..1.3 V, Iadj 50..100 uA; its lowest
    // step lies between 3.19 and 3.56 V.
    const QString path = dir_.filePath("bench.kavrel.json");
    QByteArray text = calc({"design", "--vout", "13.75", "--steps", "12,9,5,3.3", "--r1", "220", "--format", "json"});
    // kavrel-calc was given no tolerances, so the spreads are put into its text. If this text no
    // longer matched, each band would have no width and the check of band_min < nominal would
    // fail.
    text.replace("\"tolerance_pct\":0,\"vref\":[1.25,1.25,1.25],\"iadj_ua\":[0,0]",
                 "\"tolerance_pct\":1,\"vref\":[1.2,1.25,1.3],\"iadj_ua\":[50,100]");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    Fixture f;
    QVERIFY(f.open(path));
    QTRY_VERIFY(f.window.analysis().has_value());
    const PlotData &data = f.window.plot()->data();
    QCOMPARE(data.codes.size(), std::size_t(5));
    const char *names[] = {"none", "A", "AB", "ABC", "ABCD"};
    const char *nominal[] = {"13.75", "11.94", "9.06", "5.05", "3.34"};
    const double target[] = {13.75, 12, 9, 5, 3.3};
    for (std::size_t k = 0; k < 5; ++k) {
        const PlotCode &c = data.codes[k];
        QCOMPARE(c.name, std::string(names[k]));
        QCOMPARE(kavrel::core::two_decimals(c.nominal), std::string(nominal[k]));
        // A code without a target gives -1, which matches none of the expected voltages.
        QCOMPARE(c.target.value_or(-1), target[k]);
        QVERIFY(c.band_min < c.nominal && c.nominal < c.band_max);
        QVERIFY(!c.overlaps);
    }
    QCOMPARE(kavrel::core::two_decimals(data.codes[4].band_min), std::string("3.19"));
    QCOMPARE(kavrel::core::two_decimals(data.codes[4].band_max), std::string("3.56"));
    // The axis has to take in the lowest band and go past 14 V, yet span less than 16 V, so that
    // the bands keep a readable width.
    QVERIFY(data.axis_min <= 3.19 && data.axis_max >= 14.0 && data.axis_max - data.axis_min < 16);
    QCOMPARE(f.window.plotModel()->rowCount(), 5);  // the same figures as a table

    // All 16 codes: with only A..D cumulative targeted, the others crowd the same range.
    f.window.allCodesBox()->setChecked(true);
    // Four switches, each open or closed, make 2 x 2 x 2 x 2 = 16 codes.
    QCOMPARE(f.window.plot()->data().codes.size(), std::size_t(16));
    const auto &all = f.window.plot()->data().codes;
    QVERIFY(std::any_of(all.begin(), all.end(), [](const PlotCode &c) { return c.overlaps; }));
    // From the highest output down; codes with the same nominal may stand in either order.
    QVERIFY(std::is_sorted(all.begin(), all.end(),
                           [](const PlotCode &a, const PlotCode &b) { return a.nominal > b.nominal; }));
}

void TestDesignerWindow::copyRowsAsTabSeparated()
{
    Fixture f;
    f.fixR1();
    QVERIFY(f.design());
    QTableView *view = f.window.stepsView();
    view->setFocus();
    view->selectRow(1);
    // Select adds to the selection instead of replacing it, so rows 1 and 3 are both chosen with
    // row 2 left out between them.
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.window.copySelection();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), 4);  // header, two rows, the final line break
    QVERIFY(lines[0].startsWith("Code\tTarget (V)\tError (%)\tRadj (ohm)\tVout (V)\t"));
    // The error comes from the unrounded output: 12 V less 0.49 % is 11.941 V, shown as 11.94,
    // while the 5.05 V below is 5.046 V, which is 0.92 % above 5 V.
    QVERIFY2(lines[1].startsWith("A\t12\t-0.49\t1881.58\t11.94\t"), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("ABC\t5\t+0.92\t668.10\t5.05\t"), qPrintable(lines[2]));
    QCOMPARE(lines[3], QString());
}

void TestDesignerWindow::recentFilesAreRemembered()
{
    const QString path = dir_.filePath("recent.kavrel.json");
    Fixture f;
    QVERIFY(f.window.saveFile(path));
    // Opens the settings file set up in initTestCase. Nothing has been designed or opened here, so
    // saving alone must put a file on the list.
    const QStringList recent = QSettings().value("recentFiles").toStringList();
    QVERIFY(!recent.isEmpty());
    QCOMPARE(recent.first(), QFileInfo(path).absoluteFilePath());
}

void TestDesignerWindow::openInCalculator()
{
    // A calculator on the PATH, as an installed one is.
    QTemporaryDir bin;
    // Has to be executable to be found on the PATH, but it does not run: startProgram is replaced
    // before the action is triggered.
    QFile fake(bin.filePath("kavrel"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\n");
    fake.close();
    QVERIFY(fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    // Puts the PATH back on every way out, a failed check included, so that later tests don't look
    // into a directory that is gone.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    Fixture f;
    f.fixR1();
    QVERIFY(!f.window.calculatorAction()->isEnabled());  // nothing designed yet
    QVERIFY(f.design());
    QString program;
    QStringList arguments;
    // Records the call instead of starting a process, and returns true as for a program that did
    // start.
    f.window.startProgram = [&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    };
    f.window.stepsView()->setCurrentIndex(f.window.stepsView()->model()->index(2, 1));  // AB
    f.window.calculatorAction()->trigger();
    QVERIFY(program.endsWith("kavrel"));
    // R1 and R2 come first, then the resistors of the four switches, and last one flag for each
    // closed switch; code AB closes the first two.
    QCOMPARE(arguments, (QStringList{"--r1=220", "--r2=2200", "--ra=13000", "--rb=5100", "--rc=1300", "--rd=820",
                                     "--sa", "--sb"}));
    // Written with "=", a negative value stays part of its option; as a word of its own, -5 could
    // be taken for another option.
    QCOMPARE(calculator_arguments({"-5", "1", "2", "3", "4", "5"}, {false, false, true, true}),
             (QStringList{"--r1=-5", "--r2=1", "--ra=2", "--rb=3", "--rc=4", "--rd=5", "--sc", "--sd"}));
    // False stands for a program that did not start. The launch before it reported nothing, so the
    // single problem comes from this one.
    f.window.startProgram = [](const QString &, const QStringList &) { return false; };
    f.window.calculatorAction()->trigger();
    QCOMPARE(f.problems.size(), 1);
}

void TestDesignerWindow::menusOpenByTheirLetter_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("key");
    // The text keeps its ampersand, since QAction::text() returns it too and the test compares the
    // two as they are.
    QTest::newRow("File") << QStringLiteral("&File") << int(Qt::Key_F);
    QTest::newRow("Edit") << QStringLiteral("&Edit") << int(Qt::Key_E);
    QTest::newRow("Design") << QStringLiteral("&Design") << int(Qt::Key_D);
    QTest::newRow("Help") << QStringLiteral("&Help") << int(Qt::Key_H);
}

// A field, button or tab with a menu's letter would take Alt+letter from the menu bar, and
// the menu could not be reached from the keyboard at all.
void TestDesignerWindow::menusOpenByTheirLetter()
{
    QFETCH(QString, menu);
    QFETCH(int, key);
    Fixture f;
    // Qt passes shortcuts to the active window, so without this an Alt+letter that does nothing
    // would prove nothing.
    QVERIFY(f.active);
    // Every control enabled, so that each one's letter counts.
    f.window.inputs()->seriesField()->setCurrentIndex(f.window.inputs()->seriesField()->count() - 1);
    f.window.inputs()->boardsGroup()->setChecked(true);
    QAction *title = nullptr;
    for (QAction *action : f.window.menuBar()->actions()) {
        if (action->text() == menu)
            title = action;
    }
    QVERIFY(title && title->menu());
    QTest::keyClick(&f.window, static_cast<Qt::Key>(key), Qt::AltModifier);
    QTRY_VERIFY(title->menu()->isVisible());
    // An open menu grabs the keyboard and mouse, so it is closed before the next row makes its
    // window.
    title->menu()->close();
}

void TestDesignerWindow::startsFromDefaultsThatHold()
{
    // A new window designs, as it stands, a divider that draws the minimum load: R1 is
    // chosen from it, and no step warns.
    Fixture f;
    QCOMPARE(f.window.inputs()->r1ModeField()->currentText(), QStringLiteral("Auto"));
    QVERIFY(f.design());
    // With the 1.25 V reference across it, 120 ohm draws about 10.4 mA, against 5.7 mA for the 220
    // ohm that other tests fix.
    QCOMPARE(f.window.analysis()->design.texts[0], std::string("120"));
    // The parts list writes each value as on a parts list, beside its ohms and the ideal it
    // was rounded from.
    const auto &values = f.window.parts()->model()->table();
    const auto code = static_cast<std::size_t>(std::find(values.keys.begin(), values.keys.end(), "code") - values.keys.begin());
    QVERIFY(code < values.keys.size());
    QCOMPARE(values.rows[0][code].shown, std::string("120R"));
    // The letter stands where the decimal point would be: 1k2 is 1200 ohm, and 120R is 120 ohm.
    QCOMPARE(values.rows[1][code].shown, std::string("1k2"));
    const auto ideal = static_cast<std::size_t>(std::find(values.keys.begin(), values.keys.end(), "ideal") - values.keys.begin());
    QVERIFY(ideal < values.keys.size());
    // Row 1 and values[1] are both R2. Its ideal is shown in whole ohms, so the expected text is
    // made with no decimals.
    QCOMPARE(values.rows[1][ideal].shown, kavrel::core::fixed_text(static_cast<double>(f.window.analysis()->design.values[1].ideal), 0));
    for (const auto &row : f.window.analysis()->rows) {
        // Fails with the warning's own words, so the log tells which limit the defaults no longer
        // keep.
        for (const std::string &warning : row.step.warnings)
            QFAIL(warning.c_str());
    }
}

// Supplies a main() with the QApplication that the widgets need. The include after it brings in
// the code moc makes for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestDesignerWindow)
#include "tst_designer_window.moc"
