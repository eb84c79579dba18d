// The clipboard owned from inside fcitx5, on the display connections fcitx5 keeps: on X11 a
// window of the addon's own on the xcb module's connection owns CLIPBOARD, on Wayland a source of
// the wlroots data-control protocol (sway, KDE) on the wayland module's connection. fcitx5's own
// clipboard module only reads it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcitx-utils/handlertable.h>
#include <fcitx/addoninstance.h>

#include <xcb/xcb.h>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;

namespace tarbelo {

// CLIPBOARD of one X display. The connection is fcitx5's: its events come in through HandleEvent,
// read by fcitx5's own event reader, and nothing here waits for one.
class XcbClipboardOwner {
public:
    XcbClipboardOwner(xcb_connection_t* connection, int screen);
    ~XcbClipboardOwner();
    XcbClipboardOwner(const XcbClipboardOwner&) = delete;
    XcbClipboardOwner& operator=(const XcbClipboardOwner&) = delete;

    // Whether the X server now names this owner's window as CLIPBOARD's owner.
    bool Own(const std::string& utf8);
    // A selection request or clear for this owner's window; false for every other event.
    bool HandleEvent(const xcb_generic_event_t* event);

private:
    void Answer(const xcb_selection_request_event_t& request);

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    xcb_atom_t utf8String_ = XCB_NONE;
    xcb_atom_t text_ = XCB_NONE;
    xcb_atom_t mimeUtf8_ = XCB_NONE;
    xcb_atom_t mimeText_ = XCB_NONE;
    bool owned_ = false;
    std::string utf8_;
};

// The selection of the first seat of one Wayland display, where the compositor offers wlroots'
// data-control manager. The objects live on fcitx5's connection and its default queue, which
// fcitx5 dispatches; nothing here dispatches or waits.
class WaylandClipboardOwner {
public:
    explicit WaylandClipboardOwner(wl_display* display);
    ~WaylandClipboardOwner();
    WaylandClipboardOwner(const WaylandClipboardOwner&) = delete;
    WaylandClipboardOwner& operator=(const WaylandClipboardOwner&) = delete;

    // False where the compositor has no data-control manager or no seat (GNOME).
    bool Own(const std::string& utf8);

private:
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void OnSend(void* data, zwlr_data_control_source_v1* source, const char* mime, std::int32_t fd);
    static void OnCancelled(void* data, zwlr_data_control_source_v1* source);
    void DropDevice();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    std::uint32_t managerName_ = 0;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    zwlr_data_control_device_v1* device_ = nullptr;
    zwlr_data_control_source_v1* source_ = nullptr;
    std::string utf8_;
};

// Every display connection fcitx5 opens, each with its owner; a copy goes to the display of the
// field it was made in.
class Fcitx5Clipboard {
public:
    // Either module may be missing (a build of fcitx5 without X11 or Wayland).
    Fcitx5Clipboard(fcitx::AddonInstance* xcb, fcitx::AddonInstance* wayland);
    ~Fcitx5Clipboard();

    // display: the input context's, "x11:NAME" or "wayland:NAME" (empty: the main one).
    bool Own(const std::string& display, const std::string& utf8);

private:
    using Entry = std::unique_ptr<fcitx::HandlerTableEntryBase>;
    fcitx::AddonInstance* xcb_;
    std::map<std::string, std::unique_ptr<XcbClipboardOwner>> x11_;
    std::map<std::string, std::unique_ptr<WaylandClipboardOwner>> wayland_;
    std::map<std::string, Entry> filters_;
    std::vector<Entry> callbacks_;
};

}  // namespace tarbelo
