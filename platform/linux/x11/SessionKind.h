// Which kind of desktop session the program runs in, from the environment, and which desktop
// services serve it: on Wayland a normal client can neither grab a global key nor place its
// window nor type into another, so the program runs there on Wayland's own services.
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
    const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM, the user's choice of Qt's platform
};

enum class Services {
    X11,      // the X server's: global hot key, placement at the caret, typing
    Wayland,  // the compositor's and the portals': a desktop shortcut, the clipboard
    None,     // nothing to show a window on
};

SessionKind KindOfSession(const SessionEnvironment& environment);
// From this process's environment.
SessionKind KindOfSession();

// A Wayland session is served natively, unless the user asked Qt for its X11 platform (then
// the hot key and typing reach XWayland's applications only) or no compositor is named.
Services ServicesFor(const SessionEnvironment& environment);
Services ServicesForThisSession();

}  // namespace tarbelo::x11
