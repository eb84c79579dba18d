/*
 * Connects to the compositor as a Wayland client of its own, gives it a keymap built from
 * kResultKeys and then types by sending key codes. Open does the setup in a fixed order: bind the
 * globals, create the keyboard, upload the keymap, each stage confirmed by a roundtrip. Keymap and
 * Type share one rule, that the character at index i has xkb keycode kFirstKeycode + i, so the two
 * must change together.
 */
#include "VirtualKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <string>

#include "WaylandSession.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tarbelo::wayland {

namespace {

// One key for each of a result's characters from evdev code 1 on (xkb keycode 9): a keymap of
// its own needs no modifier and no layout of the user's.
constexpr std::uint32_t kFirstKeycode = 9;
// Evdev codes are xkb keycodes less 8.
constexpr std::uint32_t kEvdevOffset = 8;

// Each key has a single level, so no modifier is needed: index 10, the period, becomes <K10> = 19
// with the symbol "period". The codes must stay within the declared 8 to 255.
std::string Keymap() {
    std::string codes;
    std::string symbols;
    for (std::size_t i = 0; i < std::size(kResultKeys); ++i) {
        const std::string name = "<K" + std::to_string(i) + ">";
        codes += "    " + name + " = " + std::to_string(kFirstKeycode + i) + ";\n";
        symbols += "    key " + name + " { [ " + kResultKeys[i].keysym + " ] };\n";
    }
    return "xkb_keymap {\n"
           "  xkb_keycodes \"tarbelo\" {\n    minimum = 8;\n    maximum = 255;\n" +
           codes +
           "  };\n"
           "  xkb_types \"tarbelo\" { include \"complete\" };\n"
           "  xkb_compatibility \"tarbelo\" { include \"complete\" };\n"
           "  xkb_symbols \"tarbelo\" {\n" +
           symbols + "  };\n};\n";
}

// Runs inside Open's first roundtrip, once for each global announced. The first seat is kept and
// later ones are passed over.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* keyboard = static_cast<VirtualKeyboard*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !keyboard->seat) {
        keyboard->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboard->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

// Does nothing, but must exist: libwayland aborts when an event arrives for a null listener entry.
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{&Global, &GlobalRemove};

// Milliseconds cut to the protocol's 32 bits, so the value wraps after about 49.7 days.
std::uint32_t NowMs() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::Open() {
    std::unique_ptr<VirtualKeyboard> keyboard(new VirtualKeyboard);
    keyboard->display_ = wl_display_connect(nullptr);
    if (!keyboard->display_) return nullptr;
    keyboard->registry_ = wl_display_get_registry(keyboard->display_);
    wl_registry_add_listener(keyboard->registry_, &kRegistryListener, keyboard.get());
    // Seat and manager are null until this roundtrip has run the listener. An early return leaves
    // the cleanup to the destructor, which tests each pointer.
    if (wl_display_roundtrip(keyboard->display_) < 0 || !keyboard->seat || !keyboard->manager) return nullptr;
    keyboard->keyboard_ =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard->manager, keyboard->seat);

    const std::string keymap = Keymap();
    const int fd = memfd_create("tarbelo-keymap", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // The size counts the terminating NUL, as the compositor reads a C string.
    const bool written = write(fd, keymap.c_str(), keymap.size() + 1) == static_cast<ssize_t>(keymap.size() + 1);
    if (written) {
        zwp_virtual_keyboard_v1_keymap(keyboard->keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(keymap.size() + 1));
    }
    // libwayland duplicated the descriptor when the request was queued, so ours can be closed
    // before the request is sent.
    close(fd);
    // The keymap must arrive before the first key, which the protocol refuses without one.
    if (!written || wl_display_roundtrip(keyboard->display_) < 0) return nullptr;
    return keyboard;
}

// The proxies go before the connection, which their destroy requests still need.
VirtualKeyboard::~VirtualKeyboard() {
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (manager) zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (seat) wl_seat_destroy(seat);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

bool VirtualKeyboard::CanType(std::string_view utf8) {
    for (const char c : utf8) {
        if (ResultKeyIndex(c) < 0) return false;
    }
    return true;
}

bool VirtualKeyboard::Type(std::string_view utf8) {
    // The whole text is checked first, so "1x" types nothing rather than a lone 1, and the index
    // below is never -1.
    if (!CanType(utf8)) return false;
    for (const char c : utf8) {
        // For 'E', index 18: 9 + 18 - 8 = evdev code 19, which the compositor looks up as keycode
        // 27.
        const auto code = kFirstKeycode + static_cast<std::uint32_t>(ResultKeyIndex(c)) - kEvdevOffset;
        zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    // The key events are only queued until this roundtrip sends them. An empty text just tests the
    // connection.
    return wl_display_roundtrip(display_) >= 0;
}

}  // namespace tarbelo::wayland
