#pragma once
// The names the form's code is written in: every control is a QObject, every event handler
// takes the control that raised it (or nullptr when the program calls it directly).

#include <QObject>
#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *sender)>;
