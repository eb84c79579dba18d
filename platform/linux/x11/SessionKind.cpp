// The kind of session from XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY; its services.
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

namespace {

SessionEnvironment ThisEnvironment() {
    return {std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
            std::getenv("QT_QPA_PLATFORM")};
}

}  // namespace

SessionKind KindOfSession() { return KindOfSession(ThisEnvironment()); }

Services ServicesFor(const SessionEnvironment& environment) {
    switch (KindOfSession(environment)) {
        case SessionKind::X11:
            return Services::X11;
        case SessionKind::NoDisplay:
            return Services::None;
        case SessionKind::WaylandOnly:
            return Services::Wayland;
        case SessionKind::XWayland:
            break;
    }
    // Qt's own list of platforms, "xcb;wayland": the first one it can open is the user's choice.
    const std::string_view platform = environment.qtPlatform ? environment.qtPlatform : "";
    if (platform.starts_with("xcb")) return Services::X11;
    return Set(environment.waylandDisplay) ? Services::Wayland : Services::X11;
}

Services ServicesForThisSession() { return ServicesFor(ThisEnvironment()); }

}  // namespace tarbelo::x11
