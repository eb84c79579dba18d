// A window's key presses on a connection of the program's own, translated with xkbcommon.
#include "WindowKeys.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
// xkb.h names a field "explicit"; C++ needs another spelling while it is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <array>
#include <cstdlib>

#include "XConnection.h"

namespace tarbelo::x11 {

struct WindowKeys::State {
    std::unique_ptr<XConnection> conn;
    std::uint32_t window = 0;
    std::int32_t device = -1;
    std::uint8_t xkbEvent = 0;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;

    ~State() {
        Drop();
        if (context) xkb_context_unref(context);
    }
    void Drop() {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
        state = nullptr;
        keymap = nullptr;
    }
    // Read again at the first press after a change: the typer remaps a spare key for a moment
    // and puts it back, and nothing needs the map in between.
    bool Load() {
        if (state) return true;
        keymap = xkb_x11_keymap_new_from_device(context, conn->Get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap) state = xkb_state_new(keymap);
        return state != nullptr;
    }
    XKeyFacts Facts(const xcb_key_press_event_t& press) {
        XKeyFacts facts;
        facts.keycode = press.detail;
        const std::uint16_t mods = press.state;
        facts.shift = mods & XCB_MOD_MASK_SHIFT;
        facts.ctrl = mods & XCB_MOD_MASK_CONTROL;
        facts.alt = mods & XCB_MOD_MASK_1;
        facts.win = mods & XCB_MOD_MASK_4;
        if (!Load()) return facts;
        // A client of the keyboard extension finds the layout group in bits 13 and 14.
        xkb_state_update_mask(state, mods & 0xFF, 0, 0, 0, 0, (mods >> 13) & 3);
        facts.keysym = xkb_state_key_get_one_sym(state, press.detail);
        const xkb_keysym_t* base = nullptr;
        facts.baseKeysym =
            xkb_keymap_key_get_syms_by_level(keymap, press.detail, 0, 0, &base) > 0 ? base[0] : facts.keysym;
        std::array<char, 64> text{};
        const int length = xkb_state_key_get_utf8(state, press.detail, text.data(), text.size());
        if (length > 0 && static_cast<std::size_t>(length) < text.size()) facts.text.assign(text.data(), length);
        return facts;
    }
};

std::unique_ptr<WindowKeys> WindowKeys::Open(std::uint32_t window, const char* display) {
    auto s = std::make_unique<State>();
    s->conn = XConnection::Open(display);
    if (!s->conn) return nullptr;
    xcb_connection_t* c = s->conn->Get();
    std::uint8_t firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr))
        return nullptr;
    s->xkbEvent = firstEvent;
    s->device = xkb_x11_get_core_keyboard_device_id(c);
    // A keymap from the server needs no rules or include files.
    s->context = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (s->device < 0 || !s->context || !s->Load()) return nullptr;
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t parts = 0xFF;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    // KeyPress is one of the events several clients may select on one window.
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    if (XReply<xcb_generic_error_t> error =
            TakeReply(xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask))))
        return nullptr;
    s->window = window;
    return std::unique_ptr<WindowKeys>(new WindowKeys(std::move(s)));
}

WindowKeys::WindowKeys(std::unique_ptr<State> state) : s_(std::move(state)) {}

WindowKeys::~WindowKeys() = default;

int WindowKeys::FileDescriptor() const { return s_->conn->FileDescriptor(); }

bool WindowKeys::Dispatch(const std::function<void(const WindowKeyPress&)>& onPress) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(s_->conn->Get())) {
        XReply<xcb_generic_event_t> event = TakeReply(raw);
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS) {
            const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            if (press.event != s_->window) continue;
            onPress(WindowKeyPress{press.time, press.detail, s_->Facts(press)});
        } else if (type == XCB_MAPPING_NOTIFY || (s_->xkbEvent && type == s_->xkbEvent)) {
            // The byte after the type is the keyboard extension's own event type.
            if (type == XCB_MAPPING_NOTIFY || event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY ||
                event->pad0 == XCB_XKB_MAP_NOTIFY)
                s_->Drop();
        }
    }
    return s_->conn->Healthy();
}

bool PressCopies::IsNew(Reader reader, std::uint32_t time, std::uint32_t keycode) {
    const auto self = static_cast<std::size_t>(reader);
    const std::size_t other = 1 - self;
    // A copy comes within milliseconds or not at all (the other reader let the press go).
    constexpr std::int32_t kForgetAfterMs = 5000;
    std::erase_if(seen_, [&](const Seen& s) {
        return static_cast<std::int32_t>(time - s.time) > kForgetAfterMs || s.count[0] == s.count[1];
    });
    auto it =
        std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.time == time && s.keycode == keycode; });
    if (it == seen_.end()) it = seen_.insert(seen_.end(), Seen{time, keycode, {0, 0}});
    const bool copy = it->count[other] > it->count[self];
    ++it->count[self];
    return !copy;
}

}  // namespace tarbelo::x11
