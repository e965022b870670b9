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

}  // namespace kavrel::app
