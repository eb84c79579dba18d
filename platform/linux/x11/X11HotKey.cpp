// The global hot key on X11: keysym -> keycodes through xcb-keysyms, grabbed in every lock variant.
#include "X11HotKey.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit"; C++ needs another spelling while it is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "X11Keys.h"

namespace tarbelo::x11 {

// Holds one hot key grabbed on the X root window and calls back once per physical press. Grab
// turns the key into keycodes, modifiers and lock variants through Resolve, has Apply grab every
// combination or none, and keeps the result in grabbed_. Dispatch, which the owner runs when
// FileDescriptor turns readable, matches presses against grabbed_ and uses down_ to drop
// auto-repeat. When the keyboard map changes, the symbol table is rebuilt and the grab moves to
// the new keycodes.
struct X11HotKey::KeySymbols {
    explicit KeySymbols(xcb_connection_t* conn) : symbols(xcb_key_symbols_alloc(conn)) {}
    ~KeySymbols() { xcb_key_symbols_free(symbols); }
    KeySymbols(const KeySymbols&) = delete;
    KeySymbols& operator=(const KeySymbols&) = delete;
    xcb_key_symbols_t* symbols;
};

namespace {

// The modifier bit that holds a keysym's key (NumLock is usually Mod2); 0 when none does.
std::uint16_t ModifierMaskOf(xcb_connection_t* conn, xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    // The reply is a flat table of eight rows, Shift, Lock, Control and Mod1 to Mod5, with
    // keycodes_per_modifier entries each. With 4 per row, entries 16 to 19 belong to row 4, so Num
    // Lock found there gives 1 << 4 = 0x10, Mod2.
    auto reply = TakeReply(xcb_get_modifier_mapping_reply(conn, xcb_get_modifier_mapping(conn), nullptr));
    xcb_keycode_t* wanted = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!reply || !wanted) {
        std::free(wanted);
        return 0;
    }
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    std::uint16_t mask = 0;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = map[modifier * perModifier + i];
            // Unused table slots are 0 and are skipped; the wanted list also ends at 0.
            for (const xcb_keycode_t* w = wanted; code && *w; ++w) {
                if (*w == code) mask = static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    std::free(wanted);
    return mask;
}

}  // namespace

std::unique_ptr<X11HotKey> X11HotKey::Open(const char* display) {
    auto conn = XConnection::Open(display);
    if (!conn) return nullptr;
    return std::unique_ptr<X11HotKey>(new X11HotKey(std::move(conn)));
}

X11HotKey::X11HotKey(std::unique_ptr<XConnection> conn)
    : conn_(std::move(conn)), symbols_(std::make_unique<KeySymbols>(conn_->Get())) {
    // Without it a held key repeats as release and press pairs, like new presses.
    xcb_connection_t* c = conn_->Get();
    // The server accepts other keyboard extension requests from a client only after this one. The
    // replies are read just to be freed, and free takes a null one.
    std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                                          nullptr));
    std::free(xcb_xkb_per_client_flags_reply(
        c,
        xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    // A client of the keyboard extension hears of map changes through it, not MappingNotify.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    // xkbEvent_ is set only when the extension is present, and Dispatch tests it for zero before
    // comparing event types.
    if (const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id); xkb && xkb->present) {
        xkbEvent_ = xkb->first_event;
    }
}

// Runs while conn_ still exists, since Release sends its requests through it.
X11HotKey::~X11HotKey() { Ungrab(); }

int X11HotKey::FileDescriptor() const { return conn_->FileDescriptor(); }

X11HotKey::Grabbed X11HotKey::Resolve(const HotKey& hotKey) {
    Grabbed grab;
    const std::uint32_t keysym = KeysymOfKey(hotKey.key);
    // An empty keycode list means the key cannot be grabbed, and Apply refuses it.
    if (keysym == 0) return grab;
    // A key is read by its unshifted keysym, so the keycodes that have it unshifted are the key
    // (Oem102's "<" is also Shift+comma on a US map); the keypad's digits have theirs only with
    // Num Lock.
    std::vector<xcb_keycode_t> shifted;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_->symbols, keysym)) {
        for (const xcb_keycode_t* c = codes; *c; ++c) {
            auto& into = xcb_key_symbols_get_keysym(symbols_->symbols, *c, 0) == keysym ? grab.keycodes : shifted;
            if (std::find(into.begin(), into.end(), *c) == into.end()) into.push_back(*c);
        }
        std::free(codes);
    }
    // Shifted matches serve only when no key has the keysym unshifted.
    if (grab.keycodes.empty()) grab.keycodes = std::move(shifted);
    const Modifiers& m = hotKey.mods;
    grab.modifiers =
        static_cast<std::uint16_t>((m.shift ? XCB_MOD_MASK_SHIFT : 0) | (m.ctrl ? XCB_MOD_MASK_CONTROL : 0) |
                                   (m.alt ? XCB_MOD_MASK_1 : 0) | (m.win ? XCB_MOD_MASK_4 : 0));
    // The lock keys change the state a press reports, so each combination of them is a grab.
    std::vector<std::uint16_t> locks = {XCB_MOD_MASK_LOCK};
    for (xcb_keysym_t lockKey : {XK_Num_Lock, XK_Scroll_Lock}) {
        const std::uint16_t mask = ModifierMaskOf(conn_->Get(), symbols_->symbols, lockKey);
        // A lock sharing a bit with the hot key's own modifiers, or with a lock already listed,
        // would only repeat combinations.
        if (mask && (mask & grab.modifiers) == 0 && std::find(locks.begin(), locks.end(), mask) == locks.end()) {
            locks.push_back(mask);
        }
    }
    // Each bit of subset switches one lock on. With Caps Lock (0x02) and Num Lock (0x10), subsets
    // 0 to 3 give 0, 0x02, 0x10 and 0x12.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t variant = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) variant = static_cast<std::uint16_t>(variant | locks[i]);
        }
        grab.lockVariants.push_back(variant);
    }
    return grab;
}

bool X11HotKey::Apply(const Grabbed& grab) {
    if (grab.keycodes.empty()) return false;
    // All grabs are sent before any is checked, so the batch does not wait for the server once per
    // combination.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : grab.keycodes) {
        for (std::uint16_t variant : grab.lockVariants) {
            cookies.push_back(xcb_grab_key_checked(conn_->Get(), 1, conn_->Root(),
                                                   static_cast<std::uint16_t>(grab.modifiers | variant), code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool all = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(conn_->Get(), cookie)) {
            all = false;
            std::free(error);
        }
    }
    // One refused combination fails the whole grab, and those already granted are given back, so
    // the hot key never works under some lock states only.
    if (!all) Release(grab);
    return all;
}

void X11HotKey::Release(const Grabbed& grab) {
    // Ungrabbing a combination another client holds leaves that client's grab alone.
    for (xcb_keycode_t code : grab.keycodes) {
        for (std::uint16_t variant : grab.lockVariants) {
            xcb_ungrab_key(conn_->Get(), code, conn_->Root(), static_cast<std::uint16_t>(grab.modifiers | variant));
        }
    }
    conn_->Sync();
}

bool X11HotKey::Grab(const HotKey& hotKey) {
    // The old grab goes first, so after a failure nothing is grabbed.
    Ungrab();
    Grabbed grab = Resolve(hotKey);
    if (!Apply(grab)) return false;
    hotKey_ = hotKey;
    grabbed_ = std::move(grab);
    return true;
}

void X11HotKey::Ungrab() {
    if (!grabbed_.keycodes.empty()) Release(grabbed_);
    grabbed_ = {};
    // Cleared so that the next grab's first press counts even if the old key's release was never
    // read.
    down_ = false;
}

bool X11HotKey::IsGrabbedPress(const xcb_key_press_event_t& event) const {
    if (std::find(grabbed_.keycodes.begin(), grabbed_.keycodes.end(), event.detail) == grabbed_.keycodes.end()) {
        return false;
    }
    // The low eight bits are the modifiers; above them come pointer buttons and the layout group.
    // Ctrl with Num Lock in the second layout reports 0x2014, which is cut to 0x14 and matches
    // 0x04 | 0x10.
    const std::uint16_t state = event.state & 0xff;
    return std::any_of(grabbed_.lockVariants.begin(), grabbed_.lockVariants.end(),
                       [&](std::uint16_t v) { return state == (grabbed_.modifiers | v); });
}

void X11HotKey::OnMappingChanged() {
    // The table caches the server's map, so it is replaced before Resolve reads it.
    symbols_ = std::make_unique<KeySymbols>(conn_->Get());
    if (grabbed_.keycodes.empty()) return;
    Grabbed moved = Resolve(hotKey_);
    // A change that leaves this key alone keeps its grabs in place, with no gap in which a press
    // could be missed.
    if (moved == grabbed_) return;
    Release(grabbed_);
    grabbed_ = {};
    if (Apply(moved)) grabbed_ = std::move(moved);
}

bool X11HotKey::Dispatch(const std::function<void()>& onPress) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(conn_->Get())) {
        XReply<xcb_generic_event_t> event = TakeReply(raw);
        // The top bit only marks events sent by another client.
        switch (event->response_type & 0x7f) {
            case XCB_KEY_PRESS:
                // With detectable autorepeat a held key repeats its press alone.
                if (IsGrabbedPress(*reinterpret_cast<xcb_key_press_event_t*>(event.get())) && !down_) {
                    // Set before the callback, so a Grab or Ungrab made inside onPress has the
                    // last word on down_.
                    down_ = true;
                    onPress();
                }
                break;
            case XCB_KEY_RELEASE: {
                const auto& release = *reinterpret_cast<xcb_key_release_event_t*>(event.get());
                // Matched by keycode alone, because the modifiers may be let go before the key and
                // the state would then no longer match.
                if (std::find(grabbed_.keycodes.begin(), grabbed_.keycodes.end(), release.detail) !=
                    grabbed_.keycodes.end()) {
                    down_ = false;
                }
                break;
            }
            case XCB_MAPPING_NOTIFY:
                // A new order of pointer buttons moves no keys.
                if (reinterpret_cast<xcb_mapping_notify_event_t*>(event.get())->request != XCB_MAPPING_POINTER) {
                    OnMappingChanged();
                }
                break;
            default:
                if (xkbEvent_ && (event->response_type & 0x7f) == xkbEvent_) {
                    // The extension's events share one event code and tell themselves apart by
                    // this byte, at the same place in each, so one cast reads it for both kinds.
                    const std::uint8_t type = reinterpret_cast<xcb_xkb_map_notify_event_t*>(event.get())->xkbType;
                    if (type == XCB_XKB_MAP_NOTIFY || type == XCB_XKB_NEW_KEYBOARD_NOTIFY) OnMappingChanged();
                }
                break;
        }
    }
    // The loop ends on a null event both when the queue is empty and when the connection broke;
    // this tells them apart.
    return conn_->Healthy();
}

}  // namespace tarbelo::x11
