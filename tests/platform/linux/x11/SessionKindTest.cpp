/*
 * Checks with tables of environment values how a session is classed and which services it is
 * given. Two tests pass a ready-made SessionEnvironment to KindOfSession and ServicesFor, so they
 * ask for no X server. The last one calls KindOfSession without an argument and does require one.
 */
#include "SessionKind.h"

#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

TEST(SessionKind, TellsX11FromWaylandWithAndWithoutAnXServer) {
    const struct {
        // The rows give session type, Wayland display and X display, in that order; the fourth
        // member, qtPlatform, keeps its default here.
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

// The first name in qtPlatform decides: "xcb;wayland" gives X11 and "wayland;xcb" gives Wayland.
// Either request needs its display, so "xcb" without an X display still gives Wayland, and
// "wayland" without a compositor still gives X11.
TEST(SessionKind, ServesWaylandNativelyUnlessQtIsAskedForX11) {
    const struct {
        SessionEnvironment environment;
        Services services;
    } cases[] = {
        {{"x11", nullptr, ":0", nullptr}, Services::X11},
        {{"x11", nullptr, ":0", "wayland"}, Services::X11},  // no compositor to open
        {{"wayland", "wayland-0", ":0", nullptr}, Services::Wayland},
        {{"wayland", "wayland-0", ":0", "wayland"}, Services::Wayland},
        {{"wayland", "wayland-0", ":0", "xcb"}, Services::X11},
        {{"wayland", "wayland-0", ":0", "xcb;wayland"}, Services::X11},
        {{"wayland", "wayland-0", ":0", "wayland;xcb"}, Services::Wayland},
        {{"wayland", nullptr, ":0", nullptr}, Services::X11},  // the session's compositor unnamed
        {{"wayland", "wayland-0", nullptr, "xcb"}, Services::Wayland},
        {{nullptr, nullptr, nullptr, nullptr}, Services::None},
    };
    for (const auto& c : cases) {
        const SessionEnvironment& e = c.environment;
        EXPECT_EQ(ServicesFor(e), c.services)
            << (e.sessionType ? e.sessionType : "-") << " " << (e.waylandDisplay ? e.waylandDisplay : "-") << " "
            << (e.display ? e.display : "-") << " " << (e.qtPlatform ? e.qtPlatform : "-");
    }
}

TEST(SessionKind, TheTestSessionIsX11) {
    TARBELO_REQUIRE_X();
    EXPECT_EQ(KindOfSession(), SessionKind::X11);
}

}  // namespace
}  // namespace tarbelo::x11
