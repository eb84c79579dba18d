// Which kind of desktop session the program runs in, from the environment: on Wayland a normal
// client can neither grab a global key nor place its window, so start-up says so plainly.
#pragma once

namespace tarbelo::x11 {

enum class SessionKind {
    X11,          // everything works
    XWayland,     // Wayland with an X server beside it: the hot key and typing reach X11
                  // applications only
    WaylandOnly,  // Wayland without X: no global hot key, no placement, no typing
    NoDisplay,    // no graphical session at all
};

struct SessionEnvironment {
    const char* sessionType = nullptr;     // XDG_SESSION_TYPE
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* display = nullptr;         // DISPLAY
};

SessionKind KindOfSession(const SessionEnvironment& environment);
// From this process's environment.
SessionKind KindOfSession();

}  // namespace tarbelo::x11
