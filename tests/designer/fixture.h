#pragma once
// A designer window for a test: shown and active, its problems collected instead of shown in
// a modal box, and nothing to save when it closes.

#include "designer/inputpanel.h"
#include "designer/mainwindow.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

struct Problem {
    QString title;
    QString text;
};

// A window whose problems are collected instead of shown in a modal box.
struct Fixture {
    kavrel::designer::MainWindow window;
    QList<Problem> problems;
    bool active = false;  // the window's shortcuts need it

    Fixture()
    {
        window.reportProblem = [this](const QString &title, const QString &text) {
            problems.append({title, text});
        };
        window.setWindowModified(false);  // nothing to save on closing
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    ~Fixture() { window.setWindowModified(false); }

    void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // R1 fixed at the README's 220 ohm instead of the default's automatic choice.
    void fixR1()
    {
        window.inputs()->r1ModeField()->setCurrentIndex(0);
        type(window.inputs()->r1Field(), QStringLiteral("220"));
    }

    // Opens path as the window does, off its thread; whether the file was taken.
    bool open(const QString &path)
    {
        QSignalSpy finished(&window, &kavrel::designer::MainWindow::openFinished);
        window.openFile(path);
        return finished.wait(5000) && finished.size() == 1 && finished[0][0].toBool();
    }

    void type(QPlainTextEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    bool design()
    {
        if (!active)
            return false;
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        return QTest::qWaitFor([&] { return !window.busy(); }, 5000) && window.analysis().has_value();
    }
};
