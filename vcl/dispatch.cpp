/*
 * Runs handlers behind one guard: EAbort ends quietly, anything else thrown goes to
 * Application->ShowException, so Application must be set by then.
 */
#include "vcl/dispatch.h"

#include "vcl/eabort.h"
#include "vcl/tapplication.h"

#include <QMetaObject>

namespace vcl {

void Guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EAbort &) {
        // Unwinds on purpose and says nothing.
    } catch (const std::exception &e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception("Unknown exception"));
    }
}

void Dispatch(const TNotifyEvent &handler, TObject *sender)
{
    if (handler)
        Guarded([&] { handler(sender); });
}

void Later(TObject *context, std::function<void()> action)
{
    // The lambda owns the action, since the caller may have returned before it runs.
    QMetaObject::invokeMethod(
        context, [action = std::move(action)] { Guarded(action); }, Qt::QueuedConnection);
}

}  // namespace vcl
