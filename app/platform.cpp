#include "app/platform.h"

#include <cstdlib>

namespace kavrel::app {

namespace {

std::optional<std::string_view> variable(const char *name)
{
    if (const char *value = std::getenv(name))
        return std::string_view(value);
    return std::nullopt;
}

bool non_empty(const std::optional<std::string_view> &text)
{
    return text && !text->empty();
}

}  // namespace

DisplayEnvironment current_display_environment()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
            variable("XDG_SESSION_TYPE")};
}

std::optional<std::string_view> preferred_platform(const DisplayEnvironment &environment)
{
    // Qt itself ignores an empty QT_QPA_PLATFORM.
    if (non_empty(environment.qt_qpa_platform) || !non_empty(environment.display))
        return std::nullopt;
    // When Qt puts Wayland first: WAYLAND_DISPLAY set at all (empty means the default
    // socket), or a Wayland session.
    const bool wayland_first =
        environment.wayland_display.has_value() || environment.xdg_session_type == "wayland";
    if (!wayland_first)
        return std::nullopt;
    // Wayland stays behind X11, for an X display that is stale or cannot be reached.
    return "xcb;wayland";
}

bool has_display(const DisplayEnvironment &environment, std::span<char *const> toolkit_arguments)
{
    // Wayland's client library takes the default socket where WAYLAND_DISPLAY is empty, and
    // Qt tries it on a Wayland session even where the variable is missing.
    if (non_empty(environment.qt_qpa_platform) || non_empty(environment.display) ||
        environment.wayland_display || environment.xdg_session_type == "wayland")
        return true;
    // Qt takes its options with one dash or two, each followed by its value.
    for (std::size_t k = 0; k + 1 < toolkit_arguments.size(); ++k) {
        if (toolkit_arguments[k] == nullptr)
            break;
        std::string_view arg = toolkit_arguments[k];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg == "-platform" || arg == "-display")
            return true;
    }
    return false;
}

}  // namespace kavrel::app
