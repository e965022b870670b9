#pragma once
// Every handler of the form runs through here, so that no exception ever unwinds through Qt's
// event loop (Qt does not support that): it is shown by the application object instead and
// the program goes on.

#include "vcl/classes.h"

namespace vcl {

void Dispatch(const TNotifyEvent &handler, TObject *sender);

// The same guard for any piece of code run on behalf of the user.
void Guarded(const std::function<void()> &action);

// Runs the action under the same guard once the message loop gets to it, after what is
// already waiting there (the first showing of a form shown before the loop started). It does
// not run if the context is destroyed first.
void Later(TObject *context, std::function<void()> action);

}  // namespace vcl
