// Kavrel Designer's window at work, on its real widgets (offscreen): the time from pressing
// Design until the results are shown, for a design on E96 with four cumulative steps, one
// value at a time and by the exact search (goal: within 100 ms), and while a million boards are drawn, the longest the window's event loop
// goes without turning (goal: no freeze a person would notice, under 100 ms); and the same
// longest pause while a file of a megabyte is opened and refused (goal: under 100 ms).
//
//   kavrel-bench-designer [--runs N]

#include "designer/inputpanel.h"
#include "designer/mainwindow.h"
#include "designfile/design_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double design_goal_ms = 100;
constexpr double stall_goal_ms = 100;

void set_text(kavrel::designer::InputPanel *in, const char *name, const char *text)
{
    for (QLineEdit *e : in->findChildren<QLineEdit *>()) {
        if (e->accessibleName() == QLatin1String(name))
            e->setText(QString::fromLatin1(text));
    }
}

// Presses Design and turns the event loop until the results are in; the milliseconds taken.
double design_once(kavrel::designer::MainWindow &window, int *longest_stall_ms = nullptr)
{
    QElapsedTimer clock;
    QElapsedTimer since_turn;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, since_turn.restart());
    });
    bool done = false;
    const auto finished = QObject::connect(&window, &kavrel::designer::MainWindow::designFinished, [&] { done = true; });
    clock.start();
    since_turn.start();
    beat.start();
    window.design();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(finished);
    if (longest_stall_ms)
        *longest_stall_ms = static_cast<int>(longest);
    return ms;
}

// Opens path and turns the event loop until it is shown or refused; the milliseconds taken.
double open_once(kavrel::designer::MainWindow &window, const QString &path, int &longest_stall_ms)
{
    QElapsedTimer clock;
    QElapsedTimer since_turn;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, since_turn.restart()); });
    bool done = false;
    const auto finished = QObject::connect(&window, &kavrel::designer::MainWindow::openFinished,
                                           [&] { done = true; });
    clock.start();
    since_turn.start();
    beat.start();
    window.openFile(path);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    longest = std::max(longest, since_turn.elapsed());
    QObject::disconnect(finished);
    longest_stall_ms = static_cast<int>(longest);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A megabyte of one object's keys, the last of them written twice: JSON the reader must look
// at whole before refusing it.
QByteArray keys_file()
{
    std::string text = "{";
    for (std::size_t k = 0; text.size() < kavrel::core::design_file_max_bytes - 32; ++k)
        text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
    return QByteArray::fromStdString(text + ",\"k0\":1}");
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 21;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));
    QApplication app(argc, argv);
    kavrel::designer::MainWindow window;
    window.reportProblem = [](const QString &, const QString &text) {
        std::fprintf(stderr, "kavrel-bench-designer: %s\n", qPrintable(text));
        std::exit(1);
    };
    window.show();
    auto *in = window.inputs();
    in->voutField()->setText("13.75");
    in->stepsField()->setText("12, 9, 5, 3.3");
    in->seriesField()->setCurrentText("E96");
    set_text(in, "Tolerance (%)", "1");

    for (const bool exact : {false, true}) {
        in->findChild<QCheckBox *>()->setChecked(exact);  // the exact search
        std::vector<double> ms;
        design_once(window);  // the first fills the caches; not counted
        for (int k = 0; k < runs; ++k)
            ms.push_back(design_once(window));
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("Design pressed until results shown, E96, four cumulative steps, %s, %d runs:\n",
                    exact ? "exact search" : "one value at a time", runs);
        std::printf("  median %.2f ms, min %.2f ms, max %.2f ms (goal <= %.0f ms) %s\n", median, ms.front(),
                    ms.back(), design_goal_ms, median <= design_goal_ms ? "met" : "MISSED");
    }
    in->findChild<QCheckBox *>()->setChecked(false);

    in->boardsGroup()->setChecked(true);
    set_text(in, "Boards", "1000000");
    int stall = 0;
    const double mc_ms = design_once(window, &stall);
    std::printf("A million boards drawn: %.0f ms in all; the event loop's longest pause %d ms "
                "(goal < %.0f ms) %s\n",
                mc_ms, stall, stall_goal_ms, stall < stall_goal_ms ? "met" : "MISSED");
    in->boardsGroup()->setChecked(false);

    window.reportProblem = [](const QString &, const QString &) {};  // the file is meant to be refused
    QTemporaryDir dir;
    const QString path = dir.filePath("keys.kavrel.json");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(keys_file()) < 0 || !file.commit()) {
        std::fprintf(stderr, "kavrel-bench-designer: cannot write %s\n", qPrintable(path));
        return 1;
    }
    int open_stall = 0;
    const double open_ms = open_once(window, path, open_stall);
    std::printf("A file of a megabyte of keys opened and refused: %.0f ms in all; the event loop's "
                "longest pause %d ms (goal < %.0f ms) %s\n",
                open_ms, open_stall, stall_goal_ms, open_stall < stall_goal_ms ? "met" : "MISSED");
    window.setWindowModified(false);
    return 0;
}
