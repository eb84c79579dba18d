/*
 * Exercises window activation, focus, pop-up marking, monitors and the pointer against a real X
 * server and window manager. Terminals that write the line they read to a file show where typed
 * keys really went, which a focus query alone would not prove. Because the window manager acts in
 * its own time, its results are waited for instead of being read once. The monitor test changes
 * the server's monitor list and puts it back at its end.
 */
#include "X11Desktop.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "TempFolder.h"
#include "X11TestSession.h"
#include "XTestTyper.h"

namespace tarbelo::x11 {
namespace {

using namespace test;

class X11DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        TARBELO_REQUIRE_X();
        conn_ = XConnection::Open();
        ASSERT_TRUE(conn_);
        desktop_ = std::make_unique<X11Desktop>(*conn_);
    }

    // A top-level window of this process, as the pop-up is one, not yet mapped.
    xcb_window_t CreateWindow() {
        // The window carries its process id in _NET_WM_PID because X clients have to state it
        // themselves; a new window has no such property.
        const xcb_window_t window = xcb_generate_id(conn_->Get());
        xcb_create_window(conn_->Get(), XCB_COPY_FROM_PARENT, window, conn_->Root(), 100, 100, 200, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        xcb_change_property(conn_->Get(), XCB_PROP_MODE_REPLACE, window, conn_->Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &pid);
        return window;
    }

    // The desktop is built on this connection, so the connection is declared first and therefore
    // destroyed last.
    std::unique_ptr<XConnection> conn_;
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11DesktopTest, ActivatingTheTargetGivesItTheFocusForTyping) {
    tarbelo::test::TempFolder folder;
    TestApp target(TerminalWritingLineTo(folder.File("target.txt")));
    TestApp other(TerminalWritingLineTo(folder.File("other.txt")));
    ASSERT_FALSE(HasFailure());
    // The terminal started last has the focus, so the first one is a target that must really be
    // activated.
    EXPECT_EQ(desktop_->ActiveWindow(), other.Window());
    EXPECT_EQ(desktop_->ProcessOf(other.Window()), static_cast<std::uint32_t>(other.Pid()));
    EXPECT_TRUE(desktop_->HasInputFocus(other.Window()));
    EXPECT_FALSE(desktop_->HasInputFocus(target.Window()));

    EXPECT_TRUE(desktop_->Activate(target.Window(), 2s));
    // The window manager names it active just after it gave it the focus.
    EXPECT_TRUE(WaitUntil([&] { return desktop_->ActiveWindow() == target.Window(); }));
    EXPECT_FALSE(desktop_->HasInputFocus(other.Window()));
    XTestTyper typer(*conn_);
    // The line break completes the line the terminal waits for; without it the file would stay
    // empty.
    EXPECT_TRUE(typer.Type("36\n"));
    EXPECT_TRUE(WaitUntil([&] { return folder.Get("target.txt") == "36"; }))
        << "the target read " << testing::PrintToString(folder.Get("target.txt"));
    // Nothing may have leaked to the window that was in front before.
    EXPECT_EQ(folder.Get("other.txt"), "");
}

TEST_F(X11DesktopTest, AWindowThatIsGoneIsNeverActivated) {
    const xcb_window_t window = CreateWindow();
    xcb_destroy_window(conn_->Get(), window);
    // A target can close while the pop-up is open. Activate must then report false, so that the
    // caller does not type into some other window.
    EXPECT_FALSE(desktop_->Activate(window, 200ms));
    EXPECT_EQ(desktop_->ProcessOf(window), std::nullopt);
}

TEST_F(X11DesktopTest, APopUpMarkedBeforeItsMapStaysOffTheTaskbarAndTheFocusReturnsWhenItHides) {
    tarbelo::test::TempFolder folder;
    TestApp target(TerminalWritingLineTo(folder.File("target.txt")));
    ASSERT_FALSE(HasFailure());
    const xcb_window_t popup = CreateWindow();
    // The window manager removes _NET_WM_STATE when a window is withdrawn, so the marks have to be
    // set again before each map. The second round would fail if marking once were thought enough.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing ? "shown again" : "shown first");
        desktop_->MarkPopUp(popup, conn_->Get());
        xcb_map_window(conn_->Get(), popup);
        ASSERT_TRUE(desktop_->Activate(popup, 2s));
        EXPECT_TRUE(WaitUntil([&] { return desktop_->ActiveWindow() == popup; }));
        EXPECT_EQ(desktop_->ProcessOf(popup), static_cast<std::uint32_t>(getpid()));
        const auto states = [&] {
            auto reply = TakeReply(xcb_get_property_reply(
                conn_->Get(),
                xcb_get_property(conn_->Get(), 0, popup, conn_->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
            auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply.get()));
            // The length is in bytes and an atom takes 4, so a value of 12 bytes gives three
            // atoms. A missing property has length 0 and gives an empty list.
            return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
        }();
        for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            EXPECT_NE(std::find(states.begin(), states.end(), conn_->Atom(state)), states.end())
                << state << " is not set on the mapped window";
        }
        xcb_unmap_window(conn_->Get(), popup);
        // xcb only buffers requests. Without the flush the unmap might not reach the server before
        // the wait begins.
        xcb_flush(conn_->Get());
        // The window manager gives the focus back to the window under the pop-up by itself.
        EXPECT_TRUE(desktop_->WaitForFocus(target.Window(), 1s));
    }
}

TEST_F(X11DesktopTest, MonitorsComeFromRandrAndAPointBelongsToTheNearest) {
    // Splits the 1280 by 800 screen into two halves. RandR lets only one monitor own the output,
    // so the right one is made with none.
    ASSERT_EQ(std::system("xrandr --setmonitor left 640/169x800/211+0+0 screen >/dev/null && "
                          "xrandr --setmonitor right 640/169x800/211+640+0 none >/dev/null"),
              0);
    const Rect left{0, 0, 640, 800}, right{640, 0, 1280, 800};
    std::vector<Rect> monitors = desktop_->Monitors();
    // The order of the monitors is not part of what is tested, so they are sorted by their left
    // edge before comparing.
    std::sort(monitors.begin(), monitors.end(), [](auto& a, auto& b) { return a.left < b.left; });
    EXPECT_EQ(monitors, (std::vector<Rect>{left, right}));
    // Right and bottom edges are exclusive: x 639 is still left and 640 is right. Points outside
    // every monitor go to the nearest, so (630, -50) belongs to the left one and (650, 900) to the
    // right.
    const struct {
        Point point;
        Rect monitor;
    } cases[] = {
        {{0, 0}, left},      {{639, 799}, left},    {{640, 0}, right},  {{1279, 400}, right},
        {{-300, 100}, left}, {{2000, 2000}, right}, {{630, -50}, left}, {{650, 900}, right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop_->MonitorAt(c.point), c.monitor) << c.point.x << "," << c.point.y;
    }
    // Asked ahead: the answer of that moment, once; an answer dropped is never given.
    desktop_->PrefetchMonitors();
    ASSERT_EQ(std::system("xrandr --delmonitor right && xrandr --delmonitor left"), 0);
    // The first call still gives the two monitors from before the change and uses that answer up;
    // the second asks the server and sees the single whole screen.
    EXPECT_EQ(desktop_->Monitors().size(), 2u);
    EXPECT_EQ(desktop_->Monitors(), (std::vector<Rect>{{0, 0, 1280, 800}}));
    desktop_->PrefetchMonitors();
    ASSERT_EQ(std::system("xrandr --setmonitor left 640/169x800/211+0+0 screen >/dev/null"), 0);
    // Had the early answer been kept, the next call would give the whole screen instead of the new
    // left half.
    desktop_->DropPrefetchedMonitors();
    EXPECT_EQ(desktop_->Monitors(), (std::vector<Rect>{left}));
    ASSERT_EQ(std::system("xrandr --delmonitor left"), 0);
}

TEST_F(X11DesktopTest, PointerPositionIsWhereThePointerWent) {
    // With no source window and the root as destination, the coordinates are absolute. The sync
    // makes sure that the server has moved the pointer before its position is asked for.
    xcb_warp_pointer(conn_->Get(), XCB_NONE, conn_->Root(), 0, 0, 0, 0, 321, 654);
    conn_->Sync();
    EXPECT_EQ(desktop_->PointerPosition(), (Point{321, 654}));
}

}  // namespace
}  // namespace tarbelo::x11
