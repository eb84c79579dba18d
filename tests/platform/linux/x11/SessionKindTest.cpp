/*
 * Checks how the session kind is derived from three environment values, first from a table that
 * needs no display, then from the real environment of the test session.
 */
#include "SessionKind.h"

#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

// Each row gives session type, Wayland display and X display. An explicit x11 wins over a Wayland
// display, and a wayland type counts even without one. Empty strings mean the same as null, so a
// Wayland session with an empty X display is WaylandOnly, not XWayland.
TEST(SessionKind, TellsX11FromWaylandWithAndWithoutAnXServer) {
    const struct {
        SessionEnvironment environment;
        SessionKind kind;
    } cases[] = {
        {{"x11", nullptr, ":0"}, SessionKind::X11},
        {{nullptr, nullptr, ":0"}, SessionKind::X11},
        {{"tty", nullptr, "localhost:10.0"}, SessionKind::X11},  // ssh -X
        {{"x11", "wayland-1", ":0"}, SessionKind::X11},          // a compositor nested in X
        {{"wayland", "wayland-0", ":0"}, SessionKind::XWayland},
        {{nullptr, "wayland-0", ":1"}, SessionKind::XWayland},
        {{"wayland", nullptr, ":0"}, SessionKind::XWayland},
        {{"wayland", "wayland-0", nullptr}, SessionKind::WaylandOnly},
        {{"wayland", "wayland-0", ""}, SessionKind::WaylandOnly},
        {{"", "wayland-0", nullptr}, SessionKind::WaylandOnly},
        {{"tty", nullptr, nullptr}, SessionKind::NoDisplay},
        {{nullptr, "", ""}, SessionKind::NoDisplay},
    };
    for (const auto& c : cases) {
        const SessionEnvironment& e = c.environment;
        EXPECT_EQ(KindOfSession(e), c.kind)
            << (e.sessionType ? e.sessionType : "-") << " " << (e.waylandDisplay ? e.waylandDisplay : "-") << " "
            << (e.display ? e.display : "-");
    }
}

TEST(SessionKind, TheTestSessionIsX11) {
    TARBELO_REQUIRE_X();
    EXPECT_EQ(KindOfSession(), SessionKind::X11);
}

}  // namespace
}  // namespace tarbelo::x11
