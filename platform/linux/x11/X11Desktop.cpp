// The desktop through EWMH properties and messages, the core protocol and RandR monitors.
#include "X11Desktop.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <thread>

namespace tarbelo::x11 {

namespace {

using namespace std::chrono_literals;

// _NET_ACTIVE_WINDOW's source indication: a pager, which asks for the user.
constexpr std::uint32_t kSourcePager = 2;

// Reads a whole property of 32-bit items in one round trip. The length 1024 counts 32-bit units,
// so at most 4096 bytes come back and a longer list is cut there.
std::vector<std::uint32_t> Property32(XConnection& conn, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = TakeReply(
        xcb_get_property_reply(conn.Get(), xcb_get_property(conn.Get(), 0, window, name, type, 0, 1024), nullptr));
    // A failed request, such as one for a window already destroyed, gives no reply, and a missing
    // property has format 0; both end as an empty list.
    if (!reply || reply->format != 32) return {};
    auto* values = static_cast<std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 8 bytes make two values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Zero means the point is inside. Right and bottom are exclusive: for a rectangle from 0 to 1920,
// x = 1919 gives dx 0, x = 1920 gives 1 and x = -5 gives 5.
std::int64_t DistanceSquared(const Rect& r, Point p) {
    const std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

}  // namespace

xcb_window_t X11Desktop::ActiveWindow() {
    const auto active = Property32(conn_, conn_.Root(), conn_.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active[0];
}

std::optional<std::uint32_t> X11Desktop::ProcessOf(xcb_window_t window) {
    const auto pid = Property32(conn_, window, conn_.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.empty()) return std::nullopt;
    return pid[0];
}

// Starts at the focused window and climbs through the parents until it meets the window or the
// root, with one round trip for each level.
bool X11Desktop::HasInputFocus(xcb_window_t window) {
    auto focus = TakeReply(xcb_get_input_focus_reply(conn_.Get(), xcb_get_input_focus(conn_.Get()), nullptr));
    if (!focus || window == 0) return false;
    // PointerRoot (1) and None (0) are in no window.
    for (xcb_window_t w = focus->focus; w > 1 && w != conn_.Root();) {
        if (w == window) return true;
        auto tree = TakeReply(xcb_query_tree_reply(conn_.Get(), xcb_query_tree(conn_.Get(), w), nullptr));
        // A window can vanish during the climb; its query then has no reply and counts as no
        // focus.
        if (!tree) return false;
        w = tree->parent;
    }
    return false;
}

// Polls the server about once a millisecond. The focus is tested before the deadline, so even a
// zero timeout gets one real check.
bool X11Desktop::WaitForFocus(xcb_window_t window, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasInputFocus(window)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool X11Desktop::Activate(xcb_window_t window, std::chrono::milliseconds timeout) {
    if (HasInputFocus(window)) return true;
    RequestActivation(window);
    return WaitForFocus(window, timeout);
}

// The message goes to the root window with the substructure masks, which is how EWMH requests
// reach the window manager.
void X11Desktop::RequestActivation(xcb_window_t window, xcb_connection_t* via) {
    xcb_connection_t* c = via ? via : conn_.Get();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = conn_.Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = kSourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, conn_.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb only buffers requests; without the flush the message could wait until something else is
    // sent.
    xcb_flush(c);
}

void X11Desktop::MarkPopUp(xcb_window_t window, xcb_connection_t* mapping) {
    // Atoms are the server's: interned here, valid on any connection. STAYS_ON_TOP is KDE's older
    // name for ABOVE, which Qt sets too.
    const std::uint32_t states[] = {conn_.Atom("_NET_WM_STATE_ABOVE"), conn_.Atom("_NET_WM_STATE_STAYS_ON_TOP"),
                                    conn_.Atom("_NET_WM_STATE_SKIP_TASKBAR"), conn_.Atom("_NET_WM_STATE_SKIP_PAGER")};
    // The length counts atoms, not bytes. There is no flush here: the caller's flush after the map
    // sends both in order.
    xcb_change_property(mapping, XCB_PROP_MODE_REPLACE, window, conn_.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        std::size(states), states);
}

Point X11Desktop::PointerPosition() {
    auto reply = TakeReply(xcb_query_pointer_reply(conn_.Get(), xcb_query_pointer(conn_.Get(), conn_.Root()), nullptr));
    if (!reply) return {};
    return {reply->root_x, reply->root_y};
}

// xcb caches the answer, so only the first call may wait for the server. The reply belongs to xcb
// and must not be freed.
bool X11Desktop::HasRandr() {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(conn_.Get(), &xcb_randr_id);
    return randr && randr->present;
}

// Forgetting the cookie alone would leave its reply queued in xcb for the life of the connection.
void X11Desktop::DropPrefetchedMonitors() {
    if (monitorsAsked_) xcb_discard_reply(conn_.Get(), monitorsAsked_->sequence);
    monitorsAsked_.reset();
}

// An earlier unanswered question is dropped first, so at most one is outstanding.
void X11Desktop::PrefetchMonitors() {
    DropPrefetchedMonitors();
    if (!HasRandr()) return;
    monitorsAsked_ = xcb_randr_get_monitors(conn_.Get(), conn_.Root(), 1);
    xcb_flush(conn_.Get());
}

std::vector<Rect> X11Desktop::Monitors() {
    std::vector<Rect> monitors;
    if (HasRandr()) {
        const xcb_randr_get_monitors_cookie_t asked =
            monitorsAsked_ ? *monitorsAsked_ : xcb_randr_get_monitors(conn_.Get(), conn_.Root(), 1);
        // A cookie's reply can be taken once only, so it is forgotten before the wait and the next
        // call asks anew.
        monitorsAsked_.reset();
        auto reply = TakeReply(xcb_randr_get_monitors_reply(conn_.Get(), asked, nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& m = *it.data;
                // Position plus size gives exclusive edges: x = 1920 with width 1080 spans 1920 to
                // 3000.
                monitors.push_back({m.x, m.y, m.x + m.width, m.y + m.height});
            }
        }
    }
    // Reached without RandR, after a failed request and for an empty list alike.
    if (monitors.empty()) {
        auto geometry =
            TakeReply(xcb_get_geometry_reply(conn_.Get(), xcb_get_geometry(conn_.Get(), conn_.Root()), nullptr));
        if (geometry) monitors.push_back({0, 0, geometry->width, geometry->height});
    }
    return monitors;
}

Rect X11Desktop::MonitorAt(Point p) {
    Rect best;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const Rect& monitor : Monitors()) {
        const std::int64_t distance = DistanceSquared(monitor, p);
        // The strict comparison lets the first monitor win a tie, as with mirrored monitors. With
        // no monitors at all the default Rect is returned.
        if (distance < bestDistance) {
            best = monitor;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace tarbelo::x11
