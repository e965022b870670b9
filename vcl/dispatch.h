#pragma once
// Every handler of the form runs through here, so that no exception ever unwinds through Qt's
// event loop (Qt does not support that): it is shown by the application object instead and
// the program goes on.

#include "vcl/classes.h"

namespace vcl {

void Dispatch(const TNotifyEvent &handler, TObject *sender);

// The same guard for any piece of code run on behalf of the user.
void Guarded(const std::function<void()> &action);

}  // namespace vcl
