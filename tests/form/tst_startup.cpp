// The start-up routine with forms of the test's choosing: a start-up that fails shows the
// exception box and ends with status 1; one that succeeds runs until the window is closed.

#include "app/startup.h"
#include "formfixture.h"
#include "kavrel/version.h"
#include "vcl/exception.h"
#include "vcl/tapplication.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// The TForm base is complete when this constructor throws, so unwinding destroys it again and no
// finished form exists for CreateForm to hand over.
class UnbuildableForm : public TForm {
public:
    UnbuildableForm() { throw Exception("Resource TForm_Kavrel not found"); }
};

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    // Runs after each case. It keeps processing events until no top-level widget is left, so a
    // window that closes late cannot leak into the next case.
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void failingCreationEndsWithStatusOne();
    void unbuildableFormLeavesNoPointer();
    void runsUntilTheWindowIsClosed();
};

void TestStartUp::failingCreationEndsWithStatusOne()
{
    int argc = 0;
    TApplication application(argc, nullptr);
    MessageLog log;
    const int status = kavrel::app::StartUp(application, [](TApplication &) {
        throw std::runtime_error("no display");
    });
    QCOMPARE(status, kavrel::app::exit_start_up_failed);
    // Comparing with the literal as well pins the number itself: changing the constant would pass
    // the line above but fail here.
    QCOMPARE(status, 1);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.messages.first().kind, vcl::MessageKind::Error);
    // The thrown text has no full stop; the reported one gained it.
    QCOMPARE(log.messages.first().text, QStringLiteral("no display."));
}

void TestStartUp::unbuildableFormLeavesNoPointer()
{
    int argc = 0;
    TApplication application(argc, nullptr);
    MessageLog log;
    // Had the pointer started as null, the check below would pass even if nothing ever wrote to
    // it. The address is a mere marker and must not be dereferenced.
    UnbuildableForm *form = reinterpret_cast<UnbuildableForm *>(&application);  // anything but null
    const int status = kavrel::app::StartUp(
        application, [&](TApplication &app) { app.CreateForm(form); });
    QCOMPARE(status, 1);
    QCOMPARE(form, nullptr);
    QCOMPARE(log.messages.first().text, QStringLiteral("Resource TForm_Kavrel not found."));
}

void TestStartUp::runsUntilTheWindowIsClosed()
{
    int argc = 0;
    TApplication application(argc, nullptr);
    QString title, iconText, appName, desktopFileName;
    bool visible = false;
    QTimer closer;
    // StartUp returns after the window has closed, so everything about the open window has to be
    // read from inside its event loop. The timer does that, polling every 10 ms.
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        // Ticks that come before the form exists or is on screen are passed over, and the timer
        // keeps running.
        if (!Form_Kavrel || !Form_Kavrel->isVisible())
            return;
        // Stopped before close(), so that no further tick can read the form while it is closing.
        closer.stop();
        visible = true;
        title = Form_Kavrel->windowTitle();
        iconText = Form_Kavrel->windowIconText();
        appName = QApplication::applicationName();
        desktopFileName = QGuiApplication::desktopFileName();
        Form_Kavrel->close();
    });
    // Has to be started before StartUp, which blocks until the callback closes the window.
    closer.start();
    const int status = kavrel::app::StartUp(application, [](TApplication &app) {
        app.CreateForm(Form_Kavrel);
    });
    QCOMPARE(status, 0);
    QVERIFY(visible);
    QCOMPARE(application.MainForm(), static_cast<TForm *>(Form_Kavrel));
    QCOMPARE(application.Title(), QStringLiteral("Kavrel Application"));
    QCOMPARE(title, QStringLiteral("Kavrel Application V1.1"));
    QCOMPARE(iconText, QStringLiteral("Kavrel Application"));
    QCOMPARE(appName, QStringLiteral("Kavrel Application"));
    // The window names the desktop entry that is installed, so a compositor can find it.
    QCOMPARE(desktopFileName, QStringLiteral("org.kavrel.Kavrel"));
    QCOMPARE(QApplication::applicationVersion(), QLatin1String(kavrel::version));
    // The directory macro is a string literal joined to the path, so this looks for
    // org.kavrel.Kavrel.desktop in the source tree's resources.
    QVERIFY(QFileInfo::exists(QStringLiteral(KAVREL_SOURCE_DIR "/resources/%1.desktop")
                                  .arg(desktopFileName)));
    QCOMPARE(Form_Kavrel->Stxt_Vout->Caption(), QString());  // nothing calculated at start-up
    // The global pointer outlives this function and must not keep the address of a form that goes
    // with the local application.
    Form_Kavrel = nullptr;  // the application object deletes the form
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
