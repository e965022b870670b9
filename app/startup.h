#pragma once
// The program's entry: bring up the application object on the windowing platform the
// calculator prefers (app/platform.h), create the forms, run the message loop. An exception
// that escapes is shown in the exception box, and the program then ends with status 1 so that
// whoever started it can tell.

#include <functional>
#include <optional>

class TApplication;

namespace kavrel::app {

// The installed desktop entry's name without ".desktop": a Wayland compositor matches the
// window to the entry (its name and icon) by it.
inline constexpr char desktop_file_name[] = "org.kavrel.Kavrel";

inline constexpr int exit_success = 0;
inline constexpr int exit_start_up_failed = 1;

using FormCreator = std::function<void(TApplication &)>;

// Runs once Qt has taken its own options out of the command line, before any form exists; a
// status it gives ends the start-up there, with that status.
using ArgumentCheck = std::function<std::optional<int>()>;

int StartUp(TApplication &application, const FormCreator &create_forms,
            const ArgumentCheck &check_arguments = {});

}  // namespace kavrel::app
