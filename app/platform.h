#pragma once
// Which of Qt's windowing platforms the calculator asks for. Its window is a fixed, classic
// one that places itself in the centre of the screen at its first showing: X11 lets a window
// do that, Wayland does not (the compositor places every window, and where it draws no frames
// Qt draws a title bar of its own, with minimise and maximise buttons this window has not).
// Qt tries Wayland first on a Wayland session, so there the calculator turns the order round:
// X11 through the session's X server (XWayland) when there is an X display, Wayland when that
// connection fails or there is no X display. A platform the user chose is left alone.
//
// This is the calculator's own choice, made in its start-up; a resizable window that need not
// place itself (Kavrel Designer) is better off as a native Wayland client.

#include <optional>
#include <span>
#include <string_view>

namespace kavrel::app {

// The variables the choice depends on, each unset or with its text.
struct DisplayEnvironment {
    std::optional<std::string_view> qt_qpa_platform;   // QT_QPA_PLATFORM: the user's own choice
    std::optional<std::string_view> display;           // DISPLAY: an X display
    std::optional<std::string_view> wayland_display;   // WAYLAND_DISPLAY
    std::optional<std::string_view> xdg_session_type;  // XDG_SESSION_TYPE: "wayland", "x11", ...
};

DisplayEnvironment current_display_environment();

// The platform list for QT_QPA_PLATFORM, or nothing where Qt's own order already gives X11
// (a plain X11 desktop), or there is no X display, or the user has chosen.
std::optional<std::string_view> preferred_platform(const DisplayEnvironment &environment);

// What a window says where there is nothing to open it on; Qt itself would abort.
inline constexpr std::string_view no_display_message =
    "no display: set DISPLAY or WAYLAND_DISPLAY, or run with -platform offscreen";

// Whether Qt has somewhere to open a window: a platform the user named (QT_QPA_PLATFORM, or
// -platform NAME among the toolkit's arguments), an X display (DISPLAY, or -display NAME) or
// a Wayland one (WAYLAND_DISPLAY, or a Wayland session). Shared by both windows, so Kavrel
// Designer links this alone.
bool has_display(const DisplayEnvironment &environment, std::span<char *const> toolkit_arguments);

}  // namespace kavrel::app
