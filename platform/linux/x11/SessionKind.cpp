// The kind of session from XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY.
#include "SessionKind.h"

#include <cstdlib>
#include <string_view>

namespace tarbelo::x11 {

namespace {

bool Set(const char* value) { return value && *value; }

}  // namespace

SessionKind KindOfSession(const SessionEnvironment& environment) {
    const std::string_view type = environment.sessionType ? environment.sessionType : "";
    // The session type, when the login manager says it, wins over a nested compositor's socket.
    const bool wayland = type == "wayland" || (type != "x11" && Set(environment.waylandDisplay));
    if (!Set(environment.display)) return wayland ? SessionKind::WaylandOnly : SessionKind::NoDisplay;
    return wayland ? SessionKind::XWayland : SessionKind::X11;
}

SessionKind KindOfSession() {
    return KindOfSession({std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")});
}

}  // namespace tarbelo::x11
