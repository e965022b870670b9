// The windowing platform the calculator asks Qt for: the decision on its own, as a table of
// desktops, and how the start-up applies it (a platform the user names still wins, and the
// choice does not outlive the creation of Qt's application).

#include "app/platform.h"
#include "app/startup.h"
#include "vcl/tapplication.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <string>

Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// "-" in a column: the variable is not set.
std::optional<std::string_view> variable(const QByteArray &text)
{
    // The marker keeps unset apart from set but empty, which the decision treats differently: with
    // DISPLAY at :0 and no session type, an empty WAYLAND_DISPLAY gives xcb;wayland, while an
    // unset one leaves the order to Qt.
    if (text == "-")
        return std::nullopt;
    // The view borrows the bytes, so the array passed in must outlive the environment built from
    // it, as the fetched columns in choice() and display() do. A null array gives a present, empty
    // value.
    return std::string_view(text.constData(), std::size_t(text.size()));
}

}  // namespace

// Qt Test runs the private slots in the order declared and feeds choice() and display() the rows
// of the function with _data after the name. The third test changes this process's environment and
// leaves it so; the fourth hands its child a copy with the variables it needs set anew.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void display_data();
    void display();
    void userPlatformWinsAndChoiceIsNotInherited();
    void programTriesX11First();
};

// A choice needs three things at once: no platform named by a non-empty QT_QPA_PLATFORM, a
// non-empty DISPLAY, and a sign of Wayland, which is WAYLAND_DISPLAY being set or the session type
// wayland. Rows that break one of them expect Qt's own order.
void TestPlatform::choice_data()
{
    QTest::addColumn<QByteArray>("qt_qpa_platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland_display");
    QTest::addColumn<QByteArray>("session_type");
    QTest::addColumn<QByteArray>("chosen");  // "-": Qt's own order

    QTest::newRow("plain X11 desktop") << QByteArray("-") << QByteArray(":0") << QByteArray("-")
                                       << QByteArray("x11") << QByteArray("-");
    QTest::newRow("X display, no session type") << QByteArray("-") << QByteArray(":0")
                                                << QByteArray("-") << QByteArray("-") << QByteArray("-");
    QTest::newRow("Wayland only") << QByteArray("-") << QByteArray("-") << QByteArray("wayland-0")
                                  << QByteArray("wayland") << QByteArray("-");
    QTest::newRow("Wayland, empty DISPLAY") << QByteArray("-") << QByteArray("") << QByteArray("wayland-0")
                                            << QByteArray("wayland") << QByteArray("-");
    // Qt tries a list separated by semicolons from left to right, so X11 comes first here and
    // Wayland stays as the fallback if the X display cannot be reached.
    QTest::newRow("Wayland with XWayland") << QByteArray("-") << QByteArray(":0") << QByteArray("wayland-0")
                                           << QByteArray("wayland") << QByteArray("xcb;wayland");
    QTest::newRow("WAYLAND_DISPLAY alone marks Wayland")
        << QByteArray("-") << QByteArray(":1") << QByteArray("wayland-1") << QByteArray("-")
        << QByteArray("xcb;wayland");
    QTest::newRow("empty WAYLAND_DISPLAY is the default socket")
        << QByteArray("-") << QByteArray(":0") << QByteArray("") << QByteArray("-")
        << QByteArray("xcb;wayland");
    QTest::newRow("Wayland session type, socket not named")
        << QByteArray("-") << QByteArray(":0") << QByteArray("-") << QByteArray("wayland")
        << QByteArray("xcb;wayland");
    QTest::newRow("user's own wayland") << QByteArray("wayland") << QByteArray(":0")
                                        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("-");
    QTest::newRow("user's own offscreen, no display") << QByteArray("offscreen") << QByteArray("-")
                                                      << QByteArray("-") << QByteArray("-") << QByteArray("-");
    QTest::newRow("empty QT_QPA_PLATFORM is no choice")
        << QByteArray("") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray("xcb;wayland");
    QTest::newRow("no display at all") << QByteArray("-") << QByteArray("-") << QByteArray("-")
                                       << QByteArray("tty") << QByteArray("-");
}

void TestPlatform::choice()
{
    QFETCH(QByteArray, qt_qpa_platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland_display);
    QFETCH(QByteArray, session_type);
    QFETCH(QByteArray, chosen);
    const kavrel::app::DisplayEnvironment environment{variable(qt_qpa_platform), variable(display),
                                                      variable(wayland_display), variable(session_type)};
    const auto platform = kavrel::app::preferred_platform(environment);
    // Whether there is a choice is compared first, so a row that expects one fails when none is
    // made; the text is then read only where the optional holds a value.
    QCOMPARE(platform.has_value(), chosen != "-");
    if (platform)
        QCOMPARE(QByteArray(platform->data(), qsizetype(platform->size())), chosen);
}

// This table asks whether a window could be opened, not which platform is better. One sign is
// enough, from a variable or from an option with its value. An empty DISPLAY or QT_QPA_PLATFORM is
// no sign, while an empty WAYLAND_DISPLAY is one.
void TestPlatform::display_data()
{
    QTest::addColumn<QByteArray>("qt_qpa_platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland_display");
    QTest::addColumn<QByteArray>("session_type");
    QTest::addColumn<QStringList>("args");  // the toolkit's
    QTest::addColumn<bool>("has_display");

    const QByteArray unset = "-";
    QTest::newRow("X11") << unset << QByteArray(":0") << unset << unset << QStringList{} << true;
    QTest::newRow("Wayland") << unset << unset << QByteArray("wayland-0") << unset << QStringList{} << true;
    QTest::newRow("empty WAYLAND_DISPLAY: the default socket") << unset << unset << QByteArray() << unset
                                                               << QStringList{} << true;
    QTest::newRow("a Wayland session") << unset << unset << unset << QByteArray("wayland") << QStringList{} << true;
    QTest::newRow("a platform named") << QByteArray("offscreen") << unset << unset << unset << QStringList{} << true;
    QTest::newRow("-platform NAME") << unset << unset << unset << unset << QStringList{"-platform", "offscreen"} << true;
    QTest::newRow("--platform NAME") << unset << unset << unset << unset << QStringList{"--platform", "vnc"} << true;
    QTest::newRow("-display NAME") << unset << unset << unset << unset << QStringList{"-display", ":3"} << true;
    QTest::newRow("nothing") << unset << unset << unset << QByteArray("tty") << QStringList{} << false;
    QTest::newRow("empty DISPLAY and QT_QPA_PLATFORM") << QByteArray() << QByteArray() << unset << unset
                                                       << QStringList{} << false;
    QTest::newRow("-platform without its name") << unset << unset << unset << unset << QStringList{"-platform"} << false;
    // A plain word stands before -display and no value follows it, so it is taken as a file's name
    // and not as the option.
    QTest::newRow("a file called -display") << unset << unset << unset << unset << QStringList{"x", "-display"} << false;
}

void TestPlatform::display()
{
    QFETCH(QByteArray, qt_qpa_platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland_display);
    QFETCH(QByteArray, session_type);
    QFETCH(QStringList, args);
    QFETCH(bool, has_display);
    const kavrel::app::DisplayEnvironment environment{variable(qt_qpa_platform), variable(display),
                                                      variable(wayland_display), variable(session_type)};
    // storage owns the bytes that argv points into, so it is filled first and must stay alive
    // until has_display() returns. The arguments go in without a program name in front.
    std::vector<QByteArray> storage;
    for (const QString &arg : args)
        storage.push_back(arg.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    QCOMPARE(kavrel::app::has_display(environment, argv), has_display);
}

void TestPlatform::userPlatformWinsAndChoiceIsNotInherited()
{
    // A Wayland session with XWayland, where the calculator would choose X11; the user names
    // a platform on the command line, which Qt puts above any variable.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":97");
    qputenv("WAYLAND_DISPLAY", "kavrel-test-no-such-socket");
    int argc = 3;
    // Qt removes the options it understands from argv in place and lowers argc, so the strings are
    // writable arrays, the list ends in a null pointer and argc is a variable that can be checked
    // afterwards.
    char name[] = "kavrel", option[] = "-platform", value[] = "offscreen";
    char *argv[] = {name, option, value, nullptr};
    TApplication application(argc, argv);
    QString platform;
    // A start value that differs from the expected empty one: if StartUp() did not call the
    // function it is given, the comparison below would fail instead of passing unseen.
    QByteArray inherited = "not looked at";
    const int status = kavrel::app::StartUp(application, [&](TApplication &) {
        platform = QGuiApplication::platformName();
        inherited = qgetenv("QT_QPA_PLATFORM");
    });
    QCOMPARE(status, 0);  // no form: Run returns at once
    QCOMPARE(platform, QStringLiteral("offscreen"));
    QCOMPARE(inherited, QByteArray());  // what a program started from the window sees
    QCOMPARE(argc, 1);                  // Qt took its option
}

void TestPlatform::programTriesX11First()
{
    // The real program on a Wayland session whose X display and Wayland socket both fail: Qt
    // names each platform it could not load, in the order it tried them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform inherited from the test's own surroundings, such as offscreen on a build machine,
    // would win over the program's choice and hide the order tested here.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kavrel-test-no-such-socket"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KAVREL_PROGRAM), {});
    QVERIFY(program.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    const QRegularExpression plugin(QStringLiteral("platform plugin \"(\\w+)\""));
    const auto first = plugin.match(errors);
    QVERIFY2(first.hasMatch(), qPrintable(errors));
    QCOMPARE(first.captured(1), QStringLiteral("xcb"));
    // Qt ends a program that has no usable platform by aborting, which may show as a crash or as a
    // non-zero exit code, so either is accepted.
    QVERIFY(program.exitStatus() == QProcess::CrashExit || program.exitCode() != 0);
}

// No application object here: the start-up test creates Qt's own, as the program does.
int main(int argc, char **argv)
{
    TestPlatform test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform.moc"
