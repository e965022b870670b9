#pragma once
// The program's entry: bring up the application object, create the forms, run the message
// loop. An exception that escapes is shown in the exception box, and the program then ends
// with status 1 so that whoever started it can tell.

#include <functional>

class TApplication;

namespace kavrel::app {

inline constexpr int exit_success = 0;
inline constexpr int exit_start_up_failed = 1;

using FormCreator = std::function<void(TApplication &)>;

int StartUp(TApplication &application, const FormCreator &create_forms);

}  // namespace kavrel::app
