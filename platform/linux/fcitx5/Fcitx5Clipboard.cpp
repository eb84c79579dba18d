/*
 * Puts a text on the clipboard from inside fcitx5, over the X11 and Wayland connections fcitx5
 * already has. Callbacks for connections opened and closed keep one owner per connection, by name;
 * Own picks the owner from the field's display string and hands it the text. On both systems the
 * clipboard's owner has to serve the text whenever another client asks, so each owner keeps a
 * copy: the X11 one answers events that come through a filter, the Wayland one writes to a file
 * descriptor in OnSend.
 */
#include "Fcitx5Clipboard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <wayland-client.h>

#include <wayland_public.h>
#include <xcb_public.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace tarbelo {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The cast matters where char is signed: the first byte of é in UTF-8, 0xC3, would be -61 there
// and pass as less than 0x80. An empty text counts as ASCII.
bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

XcbClipboardOwner::XcbClipboardOwner(xcb_connection_t* connection, int screen) : connection_(connection) {
    // The two arrays are paired by index, so their order must match. All requests go out before
    // the first reply is awaited, which saves a round trip for each name.
    const char* const names[] = {"CLIPBOARD", "TARGETS", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8",
                                 "text/plain"};
    xcb_atom_t* const atoms[] = {&clipboard_, &targets_, &utf8String_, &text_, &mimeUtf8_, &mimeText_};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    for (std::size_t i = 0; i < std::size(names); ++i) *atoms[i] = Atom(connection_, cookies[i]);

    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the connection's screen: 0 takes no step, 1 takes one. A number past the last
    // screen runs out of roots, and no window is made; the other methods test window_ for that.
    for (int i = 0; i < screen && roots.rem > 0; ++i) xcb_screen_next(&roots);
    if (roots.rem <= 0 || clipboard_ == XCB_NONE) return;
    window_ = xcb_generate_id(connection_);
    // A selection belongs to a window, so this one exists only to own it: input only, one pixel,
    // off the screen and not mapped.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, roots.data->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection_);
}

XcbClipboardOwner::~XcbClipboardOwner() {
    if (window_ == XCB_NONE) return;
    // The window goes, and the ownership with it.
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
}

bool XcbClipboardOwner::Own(const std::string& utf8) {
    if (window_ == XCB_NONE) return false;
    utf8_ = utf8;
    // No server time is at hand: fcitx5's reader takes every event off the connection.
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    // Taking a selection has no reply of its own, so the server is asked who owns it now. If that
    // is not this window, the text is dropped and the caller gets false.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
    owned_ = reply && reply->owner == window_;
    std::free(reply);
    if (!owned_) utf8_.clear();
    return owned_;
}

// True only for a request or clear event that names this owner's window; the event is read, not
// freed.
bool XcbClipboardOwner::HandleEvent(const xcb_generic_event_t* event) {
    if (window_ == XCB_NONE) return false;
    // The top bit marks an event sent by a client with SendEvent: 0x9E becomes 0x1E, a
    // SelectionRequest.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_SELECTION_REQUEST) {
        const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request.owner != window_) return false;
        Answer(request);
        return true;
    }
    if (type == XCB_SELECTION_CLEAR) {
        const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear.owner != window_) return false;
        if (clear.selection == clipboard_) {
            owned_ = false;
            utf8_.clear();
        }
        return true;
    }
    return false;
}

// The data goes into the requestor's property first, then a notification names that property.
// XCB_NONE there means refused: the text is no longer owned, the selection is another one, or the
// target is not offered. A refusal is announced too, since the requestor waits for an answer.
void XcbClipboardOwner::Answer(const xcb_selection_request_event_t& request) {
    // A requestor from before ICCCM 2 names no property: the target stands for it.
    xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    // STRING is Latin-1: offered only for text that is the same in both.
    const bool ascii = IsAscii(utf8_);
    const xcb_atom_t target = request.target;
    if (!owned_ || request.selection != clipboard_) {
        property = XCB_NONE;
    } else if (target == targets_) {
        // For 12.5 the list has six targets, TARGETS itself among them; for é it has four.
        std::vector<xcb_atom_t> offered{targets_, utf8String_, mimeUtf8_, text_};
        if (ascii) offered.insert(offered.end(), {XCB_ATOM_STRING, mimeText_});
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(offered.size()), offered.data());
    } else if (target == utf8String_ || target == mimeUtf8_ || target == text_ ||
               (ascii && (target == XCB_ATOM_STRING || target == mimeText_))) {
        // TEXT leaves the encoding to the owner.
        const xcb_atom_t as = target == text_ ? utf8String_ : target;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, as, 8,
                            static_cast<std::uint32_t>(utf8_.size()), utf8_.data());
    } else {
        property = XCB_NONE;
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

namespace {

// Left alone here: the selection event that follows carries the same offer, and OnSelection
// destroys it.
void OnDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
// Every selection's offer is fcitx5's clipboard module's to read; this device's copy goes.
void OnSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer) zwlr_data_control_offer_v1_destroy(offer);
}

}  // namespace

// The manager and the seat are not bound yet when this returns: the compositor announces them in
// later events, and until both have come Own gives false.
WaylandClipboardOwner::WaylandClipboardOwner(wl_display* display) : display_(display) {
    static const wl_registry_listener listener{&WaylandClipboardOwner::OnGlobal, &WaylandClipboardOwner::OnGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_flush(display_);
}

// The connection must still be open, as these requests go out on it. The device goes before the
// manager and the seat it was made from.
WaylandClipboardOwner::~WaylandClipboardOwner() {
    DropDevice();
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
}

// Keeps the first manager and the first seat announced, and ignores others while it holds them.
// The numeric name is stored because a removal tells nothing else about the global that went.
void WaylandClipboardOwner::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                     std::uint32_t) {
    auto* self = static_cast<WaylandClipboardOwner*>(data);
    if (!self->manager_ && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        self->managerName_ = name;
    } else if (!self->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        self->seatName_ = name;
    }
}

void WaylandClipboardOwner::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<WaylandClipboardOwner*>(data);
    if (self->seat_ && name == self->seatName_) {
        self->DropDevice();
        wl_seat_destroy(self->seat_);
        self->seat_ = nullptr;
    } else if (self->manager_ && name == self->managerName_) {
        self->DropDevice();
        zwlr_data_control_manager_v1_destroy(self->manager_);
        self->manager_ = nullptr;
    }
}

// Destroying the source gives up the selection it held. The pointers are nulled, so a second call,
// as from the destructor after a removal, does nothing.
void WaylandClipboardOwner::DropDevice() {
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    source_ = nullptr;
    utf8_.clear();
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    device_ = nullptr;
}

bool WaylandClipboardOwner::Own(const std::string& utf8) {
    if (!manager_ || !seat_) return false;
    if (!device_) {
        static const zwlr_data_control_device_v1_listener listener{
            OnDataOffer, OnSelection,
            // The seat went: a device is made again at the next copy.
            [](void* data, zwlr_data_control_device_v1*) {
                auto* self = static_cast<WaylandClipboardOwner*>(data);
                if (self->source_) zwlr_data_control_source_v1_destroy(self->source_);
                self->source_ = nullptr;
                zwlr_data_control_device_v1_destroy(self->device_);
                self->device_ = nullptr;
            },
            OnSelection};
        device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
        zwlr_data_control_device_v1_add_listener(device_, &listener, this);
    }
    static const zwlr_data_control_source_v1_listener sourceListener{&WaylandClipboardOwner::OnSend,
                                                                     &WaylandClipboardOwner::OnCancelled};
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, this);
    // The types wl-copy offers for text, X11's names among them for XWayland's clients.
    for (const char* mime : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"}) {
        zwlr_data_control_source_v1_offer(source, mime);
    }
    // The new source takes the selection before the old one is destroyed, so the clipboard is not
    // empty in between. source_ and utf8_ change together, since OnSend serves utf8_ for source_
    // alone.
    zwlr_data_control_device_v1_set_selection(device_, source);
    if (source_) zwlr_data_control_source_v1_destroy(source_);
    source_ = source;
    utf8_ = utf8;
    // fcitx5 flushes after its own dispatch only: the copy may come from a D-Bus call.
    wl_display_flush(display_);
    return true;
}

// Called when a client wants the text. The descriptor is this side's to close, whatever happened:
// closing it tells the reader that the text has ended. A source that is not the current one gets
// nothing written.
void WaylandClipboardOwner::OnSend(void* data, zwlr_data_control_source_v1* source, const char*, std::int32_t fd) {
    auto* self = static_cast<WaylandClipboardOwner*>(data);
    // fcitx5 ignores SIGPIPE: a reader gone only ends the write.
    if (source == self->source_) {
        std::string_view rest = self->utf8_;
        // write may take only a part: after 3 of 5 bytes, the next round sends the other 2. An
        // interrupted call is repeated; any other failure ends the loop.
        while (!rest.empty()) {
            const ssize_t written = ::write(fd, rest.data(), rest.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    ::close(fd);
}

// The compositor cancels a source once another has replaced it. It is destroyed here in either
// case; source_ is nulled if it was the current one, so that DropDevice does not destroy it again.
void WaylandClipboardOwner::OnCancelled(void* data, zwlr_data_control_source_v1* source) {
    auto* self = static_cast<WaylandClipboardOwner*>(data);
    if (source == self->source_) {
        self->source_ = nullptr;
        self->utf8_.clear();
    }
    zwlr_data_control_source_v1_destroy(source);
}

// Either module may be null; its kind of connection is then not served.
Fcitx5Clipboard::Fcitx5Clipboard(fcitx::AddonInstance* xcb, fcitx::AddonInstance* wayland) : xcb_(xcb) {
    if (xcb_) {
        callbacks_.push_back(xcb_->call<fcitx::IXCBModule::addConnectionCreatedCallback>(
            [this](const std::string& name, xcb_connection_t* connection, int screen, fcitx::FocusGroup*) {
                auto owner = std::make_unique<XcbClipboardOwner>(connection, screen);
                XcbClipboardOwner* events = owner.get();
                // The filter holds a plain pointer to the owner, so it must not outlive it. Should
                // a name come again, the old filter is replaced here before the old owner is
                // destroyed below.
                filters_[name] = xcb_->call<fcitx::IXCBModule::addEventFilter>(
                    name, [events](xcb_connection_t*, xcb_generic_event_t* event) { return events->HandleEvent(event); });
                x11_[name] = std::move(owner);
            }));
        callbacks_.push_back(xcb_->call<fcitx::IXCBModule::addConnectionClosedCallback>(
            [this](const std::string& name, xcb_connection_t*) {
                // The filter goes first, for the pointer it holds into x11_.
                filters_.erase(name);
                x11_.erase(name);
            }));
    }
    if (wayland) {
        callbacks_.push_back(wayland->call<fcitx::IWaylandModule::addConnectionCreatedCallback>(
            [this](const std::string& name, wl_display* display, fcitx::FocusGroup*) {
                wayland_[name] = std::make_unique<WaylandClipboardOwner>(display);
            }));
        callbacks_.push_back(wayland->call<fcitx::IWaylandModule::addConnectionClosedCallback>(
            [this](const std::string& name, wl_display*) { wayland_.erase(name); }));
    }
}

// The callbacks capture this and the filters point to owners in x11_, so both are removed before
// the owners go.
Fcitx5Clipboard::~Fcitx5Clipboard() {
    callbacks_.clear();
    filters_.clear();
}

// What follows the prefix is the key the connection callbacks stored: x11::0 gives :0. A prefixed
// display without a known connection gives false, with no other connection tried.
bool Fcitx5Clipboard::Own(const std::string& display, const std::string& utf8) {
    if (StartsWith(display, "x11:")) {
        const auto found = x11_.find(display.substr(4));
        return found != x11_.end() && found->second->Own(utf8);
    }
    if (StartsWith(display, "wayland:")) {
        const auto found = wayland_.find(display.substr(8));
        return found != wayland_.end() && found->second->Own(utf8);
    }
    // A field fcitx5 knows no display of: the session's own (Wayland's, else X11's main one).
    if (const auto found = wayland_.find(""); found != wayland_.end()) return found->second->Own(utf8);
    if (!xcb_) return false;
    const auto found = x11_.find(xcb_->call<fcitx::IXCBModule::mainDisplay>());
    return found != x11_.end() && found->second->Own(utf8);
}

}  // namespace tarbelo
