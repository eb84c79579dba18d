#include "QtX11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tarbelo {

namespace {

xcb_window_t WindowOf(WindowRef window) { return static_cast<xcb_window_t>(window); }

}  // namespace

xcb_connection_t* ToolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool MapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_map_window(c, WindowOf(window));
    xcb_flush(c);
    return true;
}

bool UnmapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_unmap_window(c, WindowOf(window));
    // A window the window manager iconified is unmapped already: the synthetic notice withdraws it.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = root;
    notice.window = WindowOf(window);
    // The server copies an event's full 32 bytes; this one is shorter.
    char event[32] = {};
    std::memcpy(event, &notice, sizeof notice);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
    xcb_flush(c);
    return true;
}

void SyncToolkit() {
    if (xcb_connection_t* c = ToolkitConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace tarbelo
