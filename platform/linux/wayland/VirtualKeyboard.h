// Typing into the focused application of a wlroots compositor (sway) as a keyboard of its own
// (zwp_virtual_keyboard_v1): one keyboard made at start and kept for the session, since one made
// just before typing lost its first key in most tries; its keymap holds exactly the characters
// a result is written with.
#pragma once

#include <memory>
#include <string_view>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace tarbelo::wayland {

class VirtualKeyboard {
public:
    // None where no compositor answers or it offers no virtual keyboards (GNOME, KDE).
    static std::unique_ptr<VirtualKeyboard> Open();
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Whether every character of the text has a key (digits, . - + , E and A-F).
    static bool CanType(std::string_view utf8);
    // Presses and releases the keys of the text; returns once the compositor has them. False,
    // with nothing typed, for a character without a key or a lost compositor.
    bool Type(std::string_view utf8);

    // Bound by the registry's listener.
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;

private:
    VirtualKeyboard() = default;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace tarbelo::wayland
