// What the X11 service tests share: the skip when no X server could be started, a keyboard
// driven through XTEST, real applications started and waited for, and polling with a deadline.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "XConnection.h"

// scripts/x11-session.sh runs the tests on a fresh Xvfb with openbox and a D-Bus session; it
// says when it could not start the server.
#define TARBELO_REQUIRE_X()                                                                                      \
    do {                                                                                                         \
        if (const char* why = std::getenv("TARBELO_X11_UNAVAILABLE"))                                            \
            GTEST_SKIP() << "no X server could be started: " << why;                                             \
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run the tests through scripts/x11-session.sh"; \
    } while (0)

namespace tarbelo::x11::test {

using namespace std::chrono_literals;

// Calls check until it returns true or the time is up; the last answer.
bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout = 5s);

// The keyboard as the user's fingers: XTEST presses by keysym, on a connection of its own,
// opened at the first use (a fixture's member is made before its test can skip).
class FakeKeyboard {
public:
    xcb_keycode_t KeycodeOf(std::uint32_t keysym);
    void Press(std::uint32_t keysym);
    void Release(std::uint32_t keysym);
    // Presses the modifiers, taps the key, releases them in reverse.
    void Tap(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers = {});
    // The modifier and lock state the server reports (the state field of key events).
    std::uint16_t State();
    XConnection& Connection();

private:
    void Fake(std::uint8_t type, std::uint32_t keysym);
    std::unique_ptr<XConnection> conn_;
};

// A real application started for a test and killed after it.
class TestApp {
public:
    // Starts argv with the extra environment; waits for its top-level window (by _NET_WM_PID)
    // to be the active window with the input focus. Fails the test when it does not come.
    TestApp(std::vector<std::string> argv, std::map<std::string, std::string> env = {},
            std::chrono::milliseconds timeout = 15s);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    pid_t Pid() const { return pid_; }
    xcb_window_t Window() const { return window_; }
    bool Running();

private:
    pid_t pid_ = -1;
    xcb_window_t window_ = 0;
};

// xterm writing the first line typed into it to the file (the line end left out), in UTF-8.
std::vector<std::string> TerminalWritingLineTo(const std::string& file);

// The _NET_WM_PID top-level window of pid among the window manager's clients; 0 when none.
xcb_window_t ClientWindowOf(XConnection& conn, pid_t pid);
// The window the window manager calls active; 0 when none.
xcb_window_t ActiveWindowOf(XConnection& conn);
// The window's rectangle on the screen, as the X server has it; empty when it is gone.
Rect ScreenRectOf(XConnection& conn, xcb_window_t window);

}  // namespace tarbelo::x11::test
