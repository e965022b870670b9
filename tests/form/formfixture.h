#pragma once
// The main form as the start-up routine creates it, shown and active, with helpers that act
// on it as a user would: clicks, typing into whatever has the focus.

#include "ui/Unit_Kavrel.h"
#include "vcl/dialogs.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TApplication;

// The one application object of a test binary, initialised as start-up does.
TApplication &testApplication();

class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    TForm_Kavrel *operator->() const { return form_.get(); }
    TForm_Kavrel &form() const { return *form_; }

    bool shownAndActive();

    void click(QWidget *widget);
    void type(const QString &text);  // into the focus widget
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks into the entry, selects all of it and types over it.
    void retype(TEdit *entry, const QString &text);

private:
    std::unique_ptr<TForm_Kavrel> form_;
};

// Stands in for the user at every modal message while it lives: records it and presses OK.
class MessageLog {
public:
    explicit MessageLog(std::function<void(const vcl::ShownMessage &)> whileShown = {});
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QList<vcl::ShownMessage> messages;
    int count() const { return int(messages.size()); }

private:
    vcl::MessageObserver previous_;
};
