/*
 * Creates the application once, gives each fixture a fresh main form, and turns the helper calls
 * into Qt test events. The application has to exist before the form, and Form_Kavrel is set before
 * DoCreate() runs. type() and key() go to whatever has the focus, so a click or a Tab comes first.
 */
#include "formfixture.h"

#include "vcl/tapplication.h"

#include <QApplication>
#include <QTest>

TApplication &testApplication()
{
    // Static, so that the arguments live as long as the application that is given them.
    static int argc = 1;
    static char name[] = "kavrel-test";
    static char *argv[] = {name, nullptr};
    static TApplication application(argc, argv);
    static const bool initialised = (application.Initialize(), true);
    (void)initialised;
    return application;
}

FormFixture::FormFixture()
{
    testApplication();
    // What CreateForm does, but with a form that each test owns and discards.
    form_ = std::make_unique<TForm_Kavrel>();
    Form_Kavrel = form_.get();
    form_->DoCreate();
    form_->Show();
}

FormFixture::~FormFixture()
{
    form_.reset();
    Form_Kavrel = nullptr;
}

bool FormFixture::shownAndActive()
{
    return QTest::qWaitForWindowActive(form_.get());
}

void FormFixture::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, widget->height() / 2));
}

void FormFixture::type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void FormFixture::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

void FormFixture::retype(TEdit *entry, const QString &text)
{
    click(entry);
    key(Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would send no key and leave the old text selected.
    if (text.isEmpty())
        key(Qt::Key_Delete);
    else
        type(text);
}

MessageLog::MessageLog(std::function<void(const vcl::ShownMessage &)> whileShown)
{
    previous_ = vcl::SetMessageObserver([this, whileShown](const vcl::ShownMessage &message) {
        messages.push_back(message);
        if (whileShown)
            whileShown(message);
    });
}

MessageLog::~MessageLog()
{
    // Puts back the observer found at construction, so nested logs have to end in reverse order.
    vcl::SetMessageObserver(std::move(previous_));
}
