// The designer as a day's work uses it: exports named and placed as a person expects, results
// greyed once the inputs differ from them, no question on quitting after a Design that changed
// nothing, Help that answers, the window on a small screen, and a calculator that is not there.

#include "fixture.h"

#include "calculation/fixed_text.h"
#include "designer/fold.h"
#include "designer/inputpanel.h"
#include "designer/partslist.h"
#include "designer/stepspane.h"
#include "designer/plotwidget.h"
#include "designer/resultmodel.h"
#include "engine/value_text.h"

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QTabWidget>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <QHeaderView>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QProcess>
#include <QTextBrowser>
#include <QUndoStack>
#include <QScrollArea>
#include <QSplitter>
#include <QScrollBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

using namespace kavrel::designer;

namespace {

QAction *find_action(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

}  // namespace

class TestDesignerWork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exportNames_data();
    void exportNames();
    void exportFolderIsRemembered();
    void staleResultsAreGreyed();
    void designChangingNothingLeavesItUnmodified();
    void helpHasTheManualAndTheShortcuts();
    void focusedFieldIsScrolledIntoSight();
    void firstWindowFitsTheScreen();
    void calculatorNotFoundSaysWhereItLooked();
    void partsListAtAGlance_data();
    void stepsSortByFigures_data();
    void stepsSortByFigures();
    void stepsColumnsFrozenChosenRemembered();
    void whatIfIsKavrelCalcOnTheEditedValues();
    void anotherValueTriedFromTheKeyboard();
    void mnemonicsUniquePerPanel();
    void anotherOfTheSearchsSetsInOneClick();
    void aValueTriedIsKeptWhenLocked();
    void foldedWhileUnusedAndRemembered();
    void undoRestoresTheInputsByteForByte();
    void partsListAtAGlance();
    void partsListNarrowKeepsWhatIsBought();
    void partsListCopiedAsText_data();
    void partsListCopiedAsText();

private:
    QTemporaryDir dir_;
};

void TestDesignerWork::initTestCase()
{
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    QCoreApplication::setOrganizationName("Kavrel");
    QCoreApplication::setApplicationName("Kavrel Designer Work Tests");
}

void TestDesignerWork::cleanup()
{
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDesignerWork::exportNames_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");      // what the user leaves in the dialog
    QTest::addColumn<QString>("suggested");  // the name the dialog offered
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("tab");  // the tab shown first; none: the steps
    QTest::newRow("plot as SVG, no extension typed") << "Plot as &SVG..." << "bench_a" << "bench_a-plot.svg" << "bench_a.svg" << QString();
    QTest::newRow("plot as PNG beside a file of the same stem")
        << "Plot as &PNG..." << "bench_a" << "bench_a-plot.png" << "bench_a.png" << QString();
    QTest::newRow("extension typed in capitals kept") << "Plot as &PNG..." << "shot.PNG" << "bench_a-plot.png" << "shot.PNG" << QString();
    QTest::newRow("the steps as CSV") << "Table as &CSV..." << "steps" << "bench_a-steps.csv" << "steps.csv" << QString();
    QTest::newRow("the steps as JSON") << "Table as &JSON..." << "steps" << "bench_a-steps.json" << "steps.json" << QString();
    QTest::newRow("the report as PDF") << "&Report as PDF..." << "report" << "bench_a-report.pdf" << "report.pdf" << QString();
    QTest::newRow("the suggestion taken") << "Table as &CSV..." << "" << "bench_a-steps.csv" << "bench_a-steps.csv" << QString();
    QTest::newRow("the bill of materials") << "&Bill of materials..." << "parts" << "bench_a-bom.csv" << "parts.csv" << QString();
    QTest::newRow("the SPICE deck") << "SPICE &deck..." << "" << "bench_a-deck.cir" << "bench_a-deck.cir" << QString();
    QTest::newRow("the safety tab's faults") << "Table as &CSV..." << "" << "bench_a-faults.csv" << "bench_a-faults.csv"
                                             << "Safet&y";
}

// "bench_a" saved as a design, then exported as a PNG: once the PNG offered to overwrite the design.
void TestDesignerWork::exportNames()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, suggested);
    QFETCH(QString, written);
    QTemporaryDir folder;
    const QDir in(folder.path());
    QSettings().setValue("exportFolder", QString());
    QSettings().setValue("designFolder", folder.path());
    Fixture f;
    QString offered;
    QString answer;  // empty: the name offered
    f.window.askSavePath = [&](const QString &, const QString &name, const QString &) {
        offered = name;
        return answer.isEmpty() ? name : in.filePath(answer);
    };
    QVERIFY(f.design());
    QVERIFY(find_action(&f.window, "Save &As...")->shortcuts().contains(QKeySequence("Ctrl+Shift+S")));
    answer = "bench_a";
    find_action(&f.window, "Save &As...")->trigger();
    QCOMPARE(offered, in.filePath("design.kavrel.json"));
    QCOMPARE(f.window.currentFile(), in.filePath("bench_a.kavrel.json"));
    QFile file(f.window.currentFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    QFETCH(QString, tab);
    if (!tab.isEmpty()) {
        auto *tabs = f.window.findChild<QTabWidget *>();
        for (int k = 0; k < tabs->count(); ++k) {
            if (tabs->tabText(k) == tab)
                tabs->setCurrentIndex(k);
        }
        QCOMPARE(tabs->tabText(tabs->currentIndex()), tab);
    }
    answer = typed;
    find_action(&f.window, action)->trigger();
    QCOMPARE(offered, in.filePath(suggested));  // beside the design, named after it
    QVERIFY2(QFileInfo::exists(in.filePath(written)), qPrintable(written));
    QVERIFY(f.problems.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);  // the design is untouched by the export
}

void TestDesignerWork::exportFolderIsRemembered()
{
    QTemporaryDir folder;
    const QString sub = QDir(folder.path()).filePath("exports");
    QVERIFY(QDir().mkpath(sub));
    Fixture f;
    QVERIFY(f.design());
    QStringList offered;
    f.window.askSavePath = [&](const QString &, const QString &name, const QString &) {
        offered << name;
        return QDir(sub).filePath("first");
    };
    find_action(&f.window, "Plot as &SVG...")->trigger();
    find_action(&f.window, "Table as &CSV...")->trigger();
    QCOMPARE(offered.size(), 2);
    QCOMPARE(QFileInfo(offered[1]).absolutePath(), QFileInfo(sub).absoluteFilePath());
    QCOMPARE(QFileInfo(offered[1]).fileName(), QString("kavrel-steps.csv"));  // untitled
    Fixture g;  // and in the next window too
    QVERIFY(g.design());
    g.window.askSavePath = f.window.askSavePath;
    find_action(&g.window, "Table as &JSON...")->trigger();
    QCOMPARE(QFileInfo(offered.last()).absolutePath(), QFileInfo(sub).absoluteFilePath());
    // Printing with no printer goes to a file: that one is offered there too, under the design's name.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    QString printed;
    QTimer::singleShot(0, &g.window, [&] {
        QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        printed = dialog->printer()->outputFileName();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    find_action(&g.window, "&Print...")->trigger();
    QCOMPARE(QFileInfo(printed).absolutePath(), QFileInfo(sub).absoluteFilePath());
    QCOMPARE(QFileInfo(printed).fileName(), QString("kavrel-report.pdf"));
}

void TestDesignerWork::staleResultsAreGreyed()
{
    Fixture f;
    QVERIFY(f.design());
    auto greyed = [&] {
        return f.window.stale() && f.window.stepsModel()->stale() && f.window.parts()->model()->stale() &&
               f.window.plot()->look().stale && f.window.designButton()->text().contains("changed");
    };
    auto clear = [&] {
        return !f.window.stale() && !f.window.stepsModel()->stale() && !f.window.parts()->model()->stale() &&
               !f.window.plot()->look().stale && !f.window.designButton()->text().contains("changed");
    };
    QVERIFY(clear());
    const QModelIndex cell = f.window.stepsModel()->index(0, 1);
    const QVariant ink = f.window.stepsModel()->data(cell, Qt::ForegroundRole);
    f.type(f.window.inputs()->voutField(), "13.8");
    QVERIFY(greyed());
    QVERIFY(f.window.stepsModel()->data(cell, Qt::ForegroundRole) != ink);
    f.type(f.window.inputs()->voutField(), "13.75");  // back to what the results are of
    QVERIFY(clear());
    f.type(f.window.inputs()->voutField(), "oops");  // no inputs at all: not these results either
    QVERIFY(greyed());
    f.type(f.window.inputs()->voutField(), "14");
    QVERIFY(f.design());
    QVERIFY(clear());
}

void TestDesignerWork::designChangingNothingLeavesItUnmodified()
{
    Fixture f;
    QVERIFY(f.design());
    QVERIFY(!f.window.isWindowModified());  // quitting asks nothing
    const QString path = dir_.filePath("untouched.kavrel.json");
    QVERIFY(f.window.saveFile(path));
    Fixture g;
    QVERIFY(g.open(path));
    QTRY_VERIFY(g.window.analysis().has_value());
    QVERIFY(g.design());
    QVERIFY(!g.window.isWindowModified());  // the same values the file holds
    g.type(g.window.inputs()->voutField(), "14");
    QVERIFY(g.design());
    QVERIFY(g.window.isWindowModified());
}

void TestDesignerWork::helpHasTheManualAndTheShortcuts()
{
    Fixture f;
    find_action(&f.window, "&Manual")->trigger();
    auto *manual = f.window.findChild<QDialog *>("manual");
    QVERIFY(manual && manual->isVisible());
    const QString text = manual->findChild<QTextBrowser *>()->toPlainText();
    QVERIFY(text.startsWith("Kavrel Designer"));
    QVERIFY(text.contains("Open in Kavrel"));
    manual->close();
    find_action(&f.window, "&Keyboard shortcuts")->trigger();
    auto *keys = f.window.findChild<QDialog *>("shortcuts");
    QVERIFY(keys);
    const QString list = keys->findChild<QTextBrowser *>()->toPlainText();
    for (const char *item : {"File, Save As", "Ctrl+Shift+S", "Design, Design", "F5", "Design, Cancel", "Esc",
                             "Help, Manual", "F1", "Plot: zoom in"})
        QVERIFY2(list.contains(item), item);
    keys->close();
}

// Alt and a letter once sent a whole stock list, unseen, into a field below the fold.
void TestDesignerWork::focusedFieldIsScrolledIntoSight()
{
    Fixture f;
    f.window.resize(720, 480);
    f.window.inputs()->boardsGroup()->setChecked(true);
    f.window.boardFold()->setFolded(false);
    QTRY_VERIFY(f.window.inputs()->height() > 480);
    const auto fields = f.window.inputs()->findChildren<QLineEdit *>();
    QLineEdit *last = *std::max_element(fields.begin(), fields.end(), [](QLineEdit *a, QLineEdit *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    QVERIFY(last->visibleRegion().isEmpty());
    last->setFocus(Qt::ShortcutFocusReason);
    QTRY_VERIFY(!last->visibleRegion().isEmpty());
    f.window.inputs()->voutField()->setFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY(!f.window.inputs()->voutField()->visibleRegion().isEmpty());
}

void TestDesignerWork::firstWindowFitsTheScreen()
{
    QSettings().remove("geometry");
    Fixture f;
    const QRect room = f.window.screen()->availableGeometry();
    QVERIFY(f.window.width() <= room.width() && f.window.height() <= room.height());
    // The input column has room for its fields at this size; on a screen smaller than the
    // column's own width (1280x800 at twice the size) its fields scroll, and none is cut off.
    auto *scroll = qobject_cast<QScrollArea *>(f.window.inputs()->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // As a screen too small for the window's minimum leaves it: the column narrower than its fields.
    scroll->setMinimumWidth(0);
    auto *split = qobject_cast<QSplitter *>(f.window.centralWidget());
    QVERIFY(split);
    split->setSizes({160, 900});
    QTRY_VERIFY(scroll->width() < 200);
    QTRY_VERIFY(f.window.inputs()->width() <= scroll->viewport()->width() || scroll->horizontalScrollBar()->isVisible());
    QVERIFY(f.window.inputs()->width() > scroll->viewport()->width());  // too narrow indeed
}

void TestDesignerWork::calculatorNotFoundSaysWhereItLooked()
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    Fixture f;
    QVERIFY(f.design());
    bool started = false;
    f.window.startProgram = [&](const QString &, const QStringList &) { return started = true; };
    f.window.calculatorAction()->trigger();
    qputenv("PATH", path);
    QVERIFY(!started);
    QCOMPARE(f.problems.size(), 1);
    const QString text = f.problems[0].text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/kavrel")), qPrintable(text));
    QVERIFY2(text.contains("PATH") && text.contains(empty.path()), qPrintable(text));
}

void TestDesignerWork::partsListAtAGlance_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QStringList>("codes");       // each fitted part's value as written
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QString>("hot");             // the part over its rating, if any
    QTest::newRow("the bench supply on E24")
        << "E24" << "" << "0.25" << QStringList{"220R", "2k2", "13k", "5k1", "1k3", "820R"}
        << QStringList{"1", "1", "1", "1", "1", "1"} << "";
    // With no switch closed R2's 2200 ohm has 12.5 V across it: 71 mW; the others burn under 13 mW.
    QTest::newRow("a rating R2 is over") << "E24" << "" << "0.05" << QStringList{"220R", "2k2", "13k", "5k1", "1k3", "820R"}
                                         << QStringList{"1", "1", "1", "1", "1", "1"} << "R2";
    QTest::newRow("a short stock: one value twice")
        << "Stock" << "220, 1000, 2200, 4700, 10000" << "0.25" << QStringList{"220R", "2k2", "10k", "4k7", "1k", "1k"}
        << QStringList{"1", "1", "1", "1", "2", "2"} << "";
}

void TestDesignerWork::partsListAtAGlance()
{
    QFETCH(QString, series);
    QFETCH(QString, stock);
    QFETCH(QString, rating);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, quantities);
    QFETCH(QString, hot);
    Fixture f;
    f.fixR1();
    InputPanel *in = f.window.inputs();
    in->seriesField()->setCurrentText(series);
    if (!stock.isEmpty())
        f.type(in->stockField(), stock);
    const auto fields = in->findChildren<QLineEdit *>();
    const auto field = std::find_if(fields.begin(), fields.end(), [](QLineEdit *e) { return e->accessibleName().contains("rating"); });
    QVERIFY(field != fields.end());
    f.type(*field, rating);
    QVERIFY(f.design());
    const ResultTable &t = f.window.parts()->model()->table();
    QStringList shown_codes, shown_quantities, over;
    for (const auto &row : t.rows) {
        shown_codes << QString::fromStdString(row[1].shown);
        shown_quantities << QString::fromStdString(row[5].shown);
        QCOMPARE(QString::fromStdString(row[3].shown), stock.isEmpty() ? series : QString("stock"));
        if (row[4].warning)
            over << QString::fromStdString(row[0].shown);
    }
    QCOMPARE(shown_codes, codes);
    QCOMPARE(shown_quantities, quantities);
    QCOMPARE(over.join(','), hot);
    // Each value in ohms is the file's chosen text, so what is bought is what was designed.
    for (std::size_t k = 0; k < t.rows.size(); ++k)
        QCOMPARE(t.rows[k][2].shown, f.window.analysis()->design.values[k].text);
    QVERIFY(f.window.parts()->isVisible() && f.window.plot()->isVisible());
    QVERIFY(f.window.parts()->summaryText().contains("Worst step error"));
}

// A narrow parts list (the window at 1024x700) leaves out the ideal, its last column, rather
// than scroll sideways; given the room, it shows it again.
void TestDesignerWork::partsListNarrowKeepsWhatIsBought()
{
    Fixture f;
    QVERIFY(f.design());
    QTableView *view = f.window.parts()->view();
    auto *top = qobject_cast<QSplitter *>(f.window.parts()->parentWidget());
    QVERIFY(top);
    const int ideal = view->model()->columnCount() - 1;
    QCOMPARE(view->model()->headerData(ideal, Qt::Horizontal).toString(), QString("Ideal"));
    top->setSizes({900, 150});
    QTRY_VERIFY(view->isColumnHidden(ideal));
    for (int c : {0, 1, 2, 4, 5})
        QVERIFY(!view->isColumnHidden(c));
    f.window.resize(1600, f.window.height());  // as on a wide screen
    top->setSizes({1, 2000});  // all the room the plot leaves
    QTRY_VERIFY(!view->isColumnHidden(ideal));
    QTRY_VERIFY(!view->horizontalScrollBar()->isVisible());
}

void TestDesignerWork::partsListCopiedAsText_data()
{
    QTest::addColumn<QList<int>>("selected");  // the rows picked before Ctrl+C; none: the whole list
    QTest::addColumn<QList<int>>("copied");
    QTest::newRow("nothing picked") << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("one part") << QList<int>{1} << QList<int>{1};
    QTest::newRow("two apart") << QList<int>{0, 4} << QList<int>{0, 4};
}

void TestDesignerWork::partsListCopiedAsText()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, copied);
    Fixture f;
    f.fixR1();
    QVERIFY(f.design());
    // Another table below, so the copy cannot come from it by chance.
    f.window.findChild<QTabWidget *>()->setCurrentIndex(0);
    QTableView *view = f.window.parts()->view();
    view->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return view->hasFocus(); }));
    for (const int row : selected)
        view->selectionModel()->select(view->model()->index(row, 1), QItemSelectionModel::Select);
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), copied.size() + 2);  // the headings, the parts, the final line break
    QCOMPARE(lines.first(), QString("Part\tValue\tOhms\tFrom\tPower (W)\tQty\tIdeal"));
    const auto &values = f.window.analysis()->design.values;
    for (qsizetype k = 0; k < copied.size(); ++k) {
        const auto &v = values[static_cast<std::size_t>(copied[k])];
        const QStringList cells = lines[k + 1].split('\t');
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], QString::fromStdString(std::string(kavrel::core::name_of(v.entry))));
        QCOMPARE(cells[1], QString::fromStdString(kavrel::core::value_code(v.chosen).value_or(v.text)));
        QCOMPARE(cells[2], QString::fromStdString(v.text));
        QCOMPARE(cells[3], QString("E24"));
    }
    // The README's bench supply: R1 as written on the list and in ohms.
    if (copied.first() == 0)
        QVERIFY2(lines[1].startsWith("R1\t220R\t220\tE24\t"), qPrintable(lines[1]));
    QCOMPARE(lines.last(), QString());
}

void TestDesignerWork::stepsSortByFigures_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("codes");  // the row headings, top to bottom
    // As text, "12" and "13.75" would come before "3.3".
    QTest::newRow("target, lowest first") << "target" << Qt::AscendingOrder << QStringList{"ABCD", "ABC", "AB", "A", "none"};
    QTest::newRow("target, highest first") << "target" << Qt::DescendingOrder << QStringList{"none", "A", "AB", "ABC", "ABCD"};
    // -0.49, 0, +0.66, +0.92, +1.27: a sign is not a letter.
    QTest::newRow("error, lowest first") << "error_pct" << Qt::AscendingOrder << QStringList{"A", "none", "AB", "ABC", "ABCD"};
}

void TestDesignerWork::stepsSortByFigures()
{
    QFETCH(QString, key);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, codes);
    Fixture f;
    f.fixR1();
    QVERIFY(f.design());
    QTableView *view = f.window.stepsView();
    const auto &keys = f.window.stepsModel()->table().keys;
    const auto column = static_cast<int>(std::find(keys.begin(), keys.end(), key.toStdString()) - keys.begin());
    view->sortByColumn(column, order);
    QStringList shown;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        shown << view->model()->headerData(r, Qt::Vertical).toString();
    QCOMPARE(shown, codes);
    // The row picked is the code shown there, for Open in Kavrel and Copy alike.
    view->setCurrentIndex(view->model()->index(0, column));
    const std::vector<int> picked = source_rows(view, true);
    QCOMPARE(picked.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.window.stepsModel()->table().rows[static_cast<std::size_t>(picked[0])][0].shown),
             codes.first());
}

void TestDesignerWork::stepsColumnsFrozenChosenRemembered()
{
    QSettings().remove("stepsColumns");
    auto shown_keys = [](Fixture &f) {
        QStringList out;
        const auto &keys = f.window.stepsModel()->table().keys;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (!f.window.stepsView()->isColumnHidden(static_cast<int>(k)))
                out << QString::fromStdString(keys[k]);
        }
        return out;
    };
    {
        Fixture f;
        f.fixR1();
        QVERIFY(f.design());
        // The code is the row heading, which stays put as the columns scroll.
        QVERIFY(f.window.stepsView()->verticalHeader()->isVisible());
        QCOMPARE(f.window.stepsView()->model()->headerData(4, Qt::Vertical).toString(), QString("ABCD"));
        QCOMPARE(shown_keys(f), (QStringList{"target", "error_pct", "vout", "vout_min", "vout_max", "warnings"}));
        // Warnings: an icon, the words in a tool tip, and in full below for the current row.
        const auto &keys = f.window.stepsModel()->table().keys;
        const auto warnings = static_cast<int>(std::find(keys.begin(), keys.end(), "warnings") - keys.begin());
        const QModelIndex cell = f.window.stepsView()->model()->index(1, warnings);
        QVERIFY(!cell.data(Qt::DecorationRole).isNull());
        QVERIFY(cell.data(Qt::ToolTipRole).toString().contains("minimum load"));
        f.window.stepsView()->setCurrentIndex(cell);
        QVERIFY2(f.window.stepsPane()->details().startsWith("A: divider"), qPrintable(f.window.stepsPane()->details()));
        f.window.stepsPane()->setColumnShown("vout_min", false);
        f.window.stepsPane()->setColumnShown("radj", true);
        QVERIFY(shown_keys(f).contains("radj") && !shown_keys(f).contains("vout_min"));
    }
    Fixture g;  // the next window keeps the choice
    QVERIFY(g.design());
    QVERIFY(shown_keys(g).contains("radj") && !shown_keys(g).contains("vout_min"));
    QSettings().remove("stepsColumns");
}

// kavrel-calc steps on the same six values, as CSV: each line's cells by column key.
QList<QMap<QString, QString>> calc_steps(const std::array<std::string, 6> &texts)
{
    QStringList args{"steps", "--cumulative", "--format", "csv"};
    const char *names[] = {"--r1", "--r2", "--ra", "--rb", "--rc", "--rd"};
    for (std::size_t k = 0; k < 6; ++k)
        args << names[k] << QString::fromStdString(texts[k]);
    QProcess process;
    process.start(QStringLiteral(KAVREL_CALC), args);
    process.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QList<QMap<QString, QString>> out;
    if (lines.isEmpty())
        return out;
    const QStringList keys = lines[0].split(',');
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList cells = lines[l].split(',');  // no cell of these rows holds a comma
        QMap<QString, QString> row;
        for (qsizetype k = 0; k < keys.size() && k < cells.size(); ++k)
            row[keys[k]] = cells[k];
        out << row;
    }
    return out;
}

void compare_with_calc(const ResultTable &t, const std::array<std::string, 6> &texts)
{
    const auto expected = calc_steps(texts);
    QCOMPARE(static_cast<std::size_t>(expected.size()), t.rows.size());
    int compared = 0;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const auto &want = expected[static_cast<qsizetype>(r)];
        QCOMPARE(QString::fromStdString(t.rows[r][0].shown), want.value("switches"));
        for (std::size_t k = 1; k < t.keys.size(); ++k) {
            const QString key = QString::fromStdString(t.keys[k]);
            if (!want.contains(key) || key == "warnings" || key == "overlaps")
                continue;
            QCOMPARE(QString::fromStdString(t.rows[r][k].value), want.value(key));
            ++compared;
        }
    }
    QVERIFY(compared > 20);  // radj, vout, the worst case, the load: not just a name or two
}

void TestDesignerWork::whatIfIsKavrelCalcOnTheEditedValues()
{
    Fixture f;
    QVERIFY(f.design());
    const auto designed = f.window.analysis()->design.texts;
    QTableView *parts = f.window.parts()->view();
    parts->setFocus();
    parts->setCurrentIndex(parts->model()->index(2, 1));  // RA's value
    QSignalSpy done(&f.window, &MainWindow::designFinished);
    QTest::keyClick(parts, Qt::Key_1);  // typing starts the edit, in an editor that takes the rest
    QTest::keyClicks(QApplication::focusWidget(), "2k");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(done.size(), 1);
    const auto edited = f.window.analysis()->design.texts;
    QCOMPARE(QString::fromStdString(edited[2]), QString("12000"));
    for (std::size_t k : {0, 1, 3, 4, 5})
        QCOMPARE(edited[k], designed[k]);
    compare_with_calc(f.window.stepsModel()->table(), edited);
    QCOMPARE(QString::fromStdString(f.window.parts()->model()->table().rows[2][1].shown), QString("12k"));
    QVERIFY(!f.window.stale());  // the panel's inputs are still those of the results
    QVERIFY(f.window.isWindowModified());

    // Undo by key takes it back; redo brings it again.
    f.window.stepsView()->setFocus();
    QTest::keyClick(f.window.stepsView(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(f.window.analysis()->design.texts, designed);
    compare_with_calc(f.window.stepsModel()->table(), designed);
    QTest::keyClick(f.window.stepsView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(done.size(), 3);
    QCOMPARE(f.window.analysis()->design.texts, edited);

    // A text that is no value is refused, naming the part, and changes nothing.
    const QModelIndex rb = f.window.parts()->model()->index(3, 1);
    f.window.parts()->model()->setData(rb, "4k7k", Qt::EditRole);
    QCOMPARE(f.problems.size(), 1);
    QVERIFY2(f.problems[0].text.startsWith("RB: \"4k7k\" is not a value"), qPrintable(f.problems[0].text));
    QCOMPARE(f.window.history()->count(), 1);
}

// By keyboard alone: F2 from an input field opens the chosen value for editing, and what is
// typed there is tried at once.
void TestDesignerWork::anotherValueTriedFromTheKeyboard()
{
    Fixture f;
    QVERIFY(f.design());
    QLineEdit *vout = f.window.inputs()->voutField();
    vout->setFocus();
    QTRY_VERIFY(vout->hasFocus());
    QTest::keyClick(vout, Qt::Key_F2);
    QTRY_VERIFY(f.window.parts()->view()->isAncestorOf(QApplication::focusWidget()));  // its editor
    QSignalSpy done(&f.window, &MainWindow::designFinished);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "150");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(QString::fromStdString(f.window.analysis()->design.texts[0]), QString("150"));  // R1, the first part
}

void TestDesignerWork::undoRestoresTheInputsByteForByte()
{
    const QString before = dir_.filePath("before.kavrel.json");
    const QString after = dir_.filePath("after.kavrel.json");
    Fixture f;
    InputPanel *in = f.window.inputs();
    QVERIFY(f.window.saveFile(before));
    in->voutField()->setFocus();
    f.type(in->voutField(), "15");
    in->stepsField()->setFocus();
    f.type(in->stepsField(), "12, 5");
    in->seriesField()->setCurrentText("E96");
    in->boardsGroup()->setChecked(true);
    f.type(in->toleranceField(), "1");
    QCOMPARE(f.window.history()->count(), 5);  // each field's typing is one step
    QVERIFY(f.window.saveFile(after));
    while (f.window.history()->canUndo())
        f.window.history()->undo();
    QVERIFY(f.window.saveFile(dir_.filePath("undone.kavrel.json")));
    QFile a(before), b(dir_.filePath("undone.kavrel.json"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
    while (f.window.history()->canRedo())
        f.window.history()->redo();
    QVERIFY(f.window.saveFile(dir_.filePath("redone.kavrel.json")));
    QFile c(after), d(dir_.filePath("redone.kavrel.json"));
    QVERIFY(c.open(QIODevice::ReadOnly) && d.open(QIODevice::ReadOnly));
    QCOMPARE(d.readAll(), c.readAll());
}

// The letter after a lone "&", lower case, or nothing.
QChar mnemonic(const QString &text)
{
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == '&') {
            if (text[k + 1] != '&')
                return text[k + 1].toLower();
            ++k;
        }
    }
    return {};
}

// Every letter Alt can reach with every group of the window open, as a user who needs them
// all meets them. A letter that acts (a menu, a button, a tick, a tab) is the only one of its
// kind in the window: shared, Alt only moves the focus between the two and presses nothing.
// A field's letter moves the focus to it, so it differs from every acting letter and from the
// other fields of its group; fields of two groups may share one, Alt going to each in turn.
// Each menu's items differ among themselves.
void TestDesignerWork::mnemonicsUniquePerPanel()
{
    Fixture f;
    f.window.searchFold()->setFolded(false);
    f.window.boardFold()->setFolded(false);
    f.window.inputs()->boardsGroup()->setChecked(true);
    f.window.inputs()->seriesField()->setCurrentText("Stock");  // its field and button shown
    QMap<QString, QMap<QChar, QString>> groups;
    QStringList clashes;
    auto add = [&](const QString &group, const QString &text) {
        const QChar letter = mnemonic(text);
        if (letter.isNull())
            return;
        if (groups[group].contains(letter))
            clashes << QStringLiteral("%1: %2 in \"%3\" and \"%4\"").arg(group, letter, groups[group][letter], text);
        groups[group][letter] = text;
    };
    for (QAction *title : f.window.menuBar()->actions()) {
        add("acting", title->text());
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *item : menu->actions()) {
                add(title->text() + " menu" + (menu == title->menu() ? QString() : ", " + menu->title()), item->text());
                if (item->menu())
                    walk(item->menu());
            }
        };
        walk(title->menu());
    }
    int fields = 0;
    for (QWidget *w : f.window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&f.window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            auto *group = qobject_cast<QGroupBox *>(label->parentWidget());
            add("fields of " + (group ? group->title() : QStringLiteral("the window")), label->text());
            fields += !mnemonic(label->text()).isNull();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add("acting", button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(w); box && box->isCheckable()) {
            add("acting", box->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int k = 0; k < tabs->count(); ++k)
                add("acting", tabs->tabText(k));
        }
    }
    QVERIFY(fields > 20);  // the fields' labels were found, not just a button or two
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        if (!group.key().startsWith("fields of "))
            continue;
        for (auto letter = group->cbegin(); letter != group->cend(); ++letter) {
            if (groups["acting"].contains(letter.key()))
                clashes << QStringLiteral("%1: %2 in \"%3\" is also \"%4\"")
                               .arg(group.key(), letter.key(), letter.value(), groups["acting"][letter.key()]);
        }
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
}

void TestDesignerWork::foldedWhileUnusedAndRemembered()
{
    QSettings().remove("folded");
    {
        Fixture f;
        // A new design uses none: all fold, and their fields are out of the way.
        QVERIFY(f.window.boardFold()->folded() && f.window.boardsFold()->folded() && f.window.searchFold()->folded());
        QVERIFY(!f.window.inputs()->settingField("alternatives")->isVisibleTo(&f.window));
        QVERIFY(!f.window.inputs()->settingField("switch_ron")->isVisibleTo(&f.window));
        f.window.boardFold()->button()->click();  // the user opens Board
        QVERIFY(!f.window.boardFold()->folded());
        QVERIFY(f.window.inputs()->settingField("switch_ron")->isVisibleTo(&f.window));
        f.window.inputs()->boardsGroup()->setChecked(true);  // ticking Draw boards opens it
        QVERIFY(!f.window.boardsFold()->folded());
    }
    Fixture g;  // the next window keeps Board open, and Boards folded while unused
    QVERIFY(!g.window.boardFold()->folded());
    QVERIFY(g.window.boardsFold()->folded());
    g.window.boardFold()->button()->click();
    QVERIFY(g.window.boardFold()->folded());
    // A file whose design draws boards opens its group, whatever was chosen.
    kavrel::core::DesignSettings s;
    s.vout = 12;
    s.monte_carlo = kavrel::core::MonteCarloSettings{};
    const QString path = dir_.filePath("boards.kavrel.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(kavrel::core::design_file_text(s, nullptr)));
    file.close();
    QVERIFY(g.open(path));
    QVERIFY(!g.window.boardsFold()->folded());
    QVERIFY(g.window.searchFold()->folded());  // its limits are a new design's
    QVERIFY(g.window.boardFold()->folded());
    QSettings().remove("folded");
}

void TestDesignerWork::anotherOfTheSearchsSetsInOneClick()
{
    Fixture f;
    f.window.inputs()->findChild<QCheckBox *>()->setChecked(true);  // the exact search
    f.type(f.window.inputs()->settingField("alternatives"), "3");
    QVERIFY(f.design());
    const auto sets = f.window.analysis()->design.alternatives;
    QCOMPARE(sets.size(), std::size_t(3));
    QCOMPARE(f.window.analysis()->design.texts, sets[0].texts);
    QListWidget *list = f.window.parts()->alternatives();
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->font().bold());
    // The values tell the sets apart: each one's are in its tooltip, as people write them.
    for (int k = 0; k < 3; ++k) {
        const auto &set = sets[static_cast<std::size_t>(k)];
        const QString tip = list->item(k)->toolTip();
        QVERIFY2(tip.contains("R1 " + QString::fromStdString(kavrel::core::value_code(set.r1).value())), qPrintable(tip));
        QVERIFY2(tip.contains("RA " + QString::fromStdString(kavrel::core::value_code(set.lower[1]).value())), qPrintable(tip));
    }
    QVERIFY(list->item(0)->toolTip() != list->item(1)->toolTip());
    QSignalSpy done(&f.window, &MainWindow::designFinished);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(f.window.analysis()->design.texts, sets[1].texts);
    QCOMPARE(list->count(), 3);  // the others stay to be picked
    QVERIFY(list->item(1)->font().bold() && !list->item(0)->font().bold());
    QVERIFY(list->item(1)->text().startsWith("2: worst " + QString::fromStdString(kavrel::core::two_decimals(sets[1].score.worst))));
    f.window.history()->undo();
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(f.window.analysis()->design.texts, sets[0].texts);
}

void TestDesignerWork::aValueTriedIsKeptWhenLocked()
{
    Fixture f;
    QVERIFY(f.design());
    QSignalSpy done(&f.window, &MainWindow::designFinished);
    f.window.parts()->model()->setData(f.window.parts()->model()->index(2, 1), "12k", Qt::EditRole);  // RA
    QTRY_COMPARE(done.size(), 1);
    f.window.parts()->view()->setCurrentIndex(f.window.parts()->model()->index(2, 1));
    f.window.parts()->lockAction()->trigger();
    QCOMPARE(f.window.inputs()->locksField()->text(), QString("RA=12k"));
    QVERIFY(f.window.inputs()->locksField()->isVisibleTo(&f.window));
    QVERIFY(f.window.inputs()->searchField()->isChecked());  // the search keeps locks
    QVERIFY(f.window.stale());  // the inputs now ask for a design with the lock
    const int steps = f.window.history()->count();
    QVERIFY(f.design());
    QCOMPARE(QString::fromStdString(f.window.analysis()->design.texts[2]), QString("12000"));
    QCOMPARE(f.window.history()->count(), steps);
    f.window.history()->undo();  // the lock is one input step
    QCOMPARE(f.window.inputs()->locksField()->text(), QString());
    QVERIFY(!f.window.inputs()->searchField()->isChecked());
}

QTEST_MAIN(TestDesignerWork)
#include "tst_designer_work.moc"
