// The desktop as the window manager runs it: the application in front and its process, the
// input focus and giving it to a window, a window kept off the taskbar and pager, the pointer,
// and the monitors (RandR, else the whole screen).
#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry.h"
#include "XConnection.h"

namespace tarbelo::x11 {

class X11Desktop {
public:
    explicit X11Desktop(XConnection& conn) : conn_(conn) {}

    // The window manager's _NET_ACTIVE_WINDOW; 0 when none is active.
    xcb_window_t ActiveWindow();
    // The process id a window declares (_NET_WM_PID); none when it declares none.
    std::optional<std::uint32_t> ProcessOf(xcb_window_t window);
    // Whether the input focus is in the window or one of its children.
    bool HasInputFocus(xcb_window_t window);
    // Waits (at most timeout) until the window has the input focus.
    bool WaitForFocus(xcb_window_t window, std::chrono::milliseconds timeout);
    // Asks the window manager to activate the window (as a pager does, so that focus-stealing
    // prevention lets it) unless it has the focus, and waits (at most timeout) until it has.
    // A window just mapped through another connection: sync that one first.
    bool Activate(xcb_window_t window, std::chrono::milliseconds timeout);
    // The request alone, without waiting: for a window of our own just mapped. Sent on the
    // connection that mapped it (via), it follows the map without a round trip.
    void RequestActivation(xcb_window_t window, xcb_connection_t* via = nullptr);
    // Keeps a pop-up on top and off the taskbar and the pager: call before each map (the window
    // manager drops _NET_WM_STATE when a window is withdrawn). Written on the connection that
    // maps the window, it precedes the map without a round trip; the states it replaces are none
    // (the window is withdrawn), and a toolkit merges its own into them when it maps.
    void MarkPopUp(xcb_window_t window, xcb_connection_t* mapping);

    Point PointerPosition();
    // The monitors in screen pixels; the whole screen when RandR knows none.
    std::vector<Rect> Monitors();
    // Sends the question for the monitors now: the next Monitors() takes its answer, which
    // comes in while other work is done (RandR tells of no change to its monitors).
    void PrefetchMonitors();
    // Drops an answer not taken: a later Monitors() asks again.
    void DropPrefetchedMonitors();
    // The monitor that holds the point, or the nearest one.
    Rect MonitorAt(Point p);

private:
    bool HasRandr();

    XConnection& conn_;
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsAsked_;
};

}  // namespace tarbelo::x11
