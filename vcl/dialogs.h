#pragma once
// The modal messages of the application: ShowMessage's plain box and the exception box.
// Both are captioned with the application title.

#include <QString>
#include <functional>

namespace vcl {

enum class MessageKind {
    Plain,  // ShowMessage: no icon, one OK
    Error,  // an exception: stop icon, one OK
};

struct ShownMessage {
    MessageKind kind;
    QString caption;
    QString text;
};

// A test can take the place of the user: while an observer is set, each message goes to it
// and no box is shown (returning from the observer is pressing OK). Returns the one before.
using MessageObserver = std::function<void(const ShownMessage &)>;
MessageObserver SetMessageObserver(MessageObserver observer);

// Shows the box and returns when the user has closed it.
void ShowModalMessage(MessageKind kind, const QString &text);

}  // namespace vcl

void ShowMessage(const QString &text);
