#include "vcl/dialogs.h"

#include "vcl/tapplication.h"
#include "vcl/tmessageform.h"

#include <QApplication>
#include <QPointer>
#include <utility>

namespace vcl {
namespace {

MessageObserver &observer()
{
    static MessageObserver current;
    return current;
}

}  // namespace

MessageObserver SetMessageObserver(MessageObserver next)
{
    return std::exchange(observer(), std::move(next));
}

void ShowModalMessage(MessageKind kind, const QString &text)
{
    const QString caption = Application ? Application->Title() : QString();
    if (observer()) {
        observer()({kind, caption, text});
        return;
    }
    QPointer<QWidget> previous = QApplication::activeWindow();
    TMessageForm box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                     caption, text);
    box.exec();
    // The window under the box gets its activation back from the window manager some time
    // later, or never on a display without one; whoever moves the focus next needs it now.
    if (previous && previous->isVisible())
        previous->activateWindow();
}

}  // namespace vcl

void ShowMessage(const QString &text)
{
    vcl::ShowModalMessage(vcl::MessageKind::Plain, text);
}
