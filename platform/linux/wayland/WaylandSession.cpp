/*
 * Picks one of two keyboards at start and forwards typing to it, beside small functions that
 * derive names and key indexes from plain arguments. The environment is read only in the shorter
 * SessionKeyboard::Open, which hands its findings to the longer one; there ChooseKeyboardPath
 * decides and at most one of compositor_ and portal_ is set. The other methods tell the path from
 * which pointer is set.
 */
#include "WaylandSession.h"

#include <cstdlib>

#include "RemoteDesktopKeyboard.h"
#include "VirtualKeyboard.h"

namespace tarbelo::wayland {

std::string LockNameForCompositor(const char* waylandDisplay) {
    // Unset means wayland-0, as for every client library.
    std::string_view socket = waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
    if (const auto slash = socket.rfind('/'); slash != std::string_view::npos) socket.remove_prefix(slash + 1);
    std::string name = "wayland-session-";
    for (const char c : socket) {
        // A dot, for example, becomes an underscore: "my.sock" gives "wayland-session-my_sock".
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name;
}

// The index also fixes the key's code in the virtual keyboard's keymap. Case counts: 'E' gives 18,
// 'e' gives -1.
int ResultKeyIndex(char c) {
    for (std::size_t i = 0; i < std::size(kResultKeys); ++i) {
        if (kResultKeys[i].c == c) return static_cast<int>(i);
    }
    return -1;
}

std::string RemoteDesktopTokenFile(const char* stateHome, const char* home) {
    // The XDG rule: a relative folder is to be ignored.
    std::string root;
    // A null, empty or relative state folder falls through to the home folder: "/home/u" gives
    // "/home/u/.local/state/tarbelo/remote-desktop-token". Both accepted roots start with a slash,
    // so back() never meets an empty string.
    if (stateHome && stateHome[0] == '/') {
        root = stateHome;
    } else if (home && home[0] == '/') {
        root = home;
        if (root.back() != '/') root += '/';
        root += ".local/state";
    } else {
        return {};
    }
    if (root.back() != '/') root += '/';
    return root + "tarbelo/remote-desktop-token";
}

// The virtual keyboard wins even when typing was not requested; the portal needs both of its
// flags.
KeyboardPath ChooseKeyboardPath(bool virtualKeyboard, bool portalKeyboard, bool typingRequested) {
    if (virtualKeyboard) return KeyboardPath::VirtualKeyboard;
    if (portalKeyboard && typingRequested) return KeyboardPath::RemoteDesktop;
    return KeyboardPath::None;
}

std::unique_ptr<SessionKeyboard> SessionKeyboard::Open(QDBusConnection bus, bool typingRequested) {
    // Made now and kept: typing waits for no new keyboard, which would lose its first key.
    return Open(std::move(bus), VirtualKeyboard::Open(), typingRequested,
                RemoteDesktopTokenFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
}

std::unique_ptr<SessionKeyboard> SessionKeyboard::Open(QDBusConnection bus, std::unique_ptr<VirtualKeyboard> compositor,
                                                       bool typingRequested, std::string tokenFile) {
    // The portal is asked nothing unless it may be used: its question is the user's to answer.
    const bool portal = !compositor && typingRequested && RemoteDesktopKeyboard::Offered(bus);
    std::unique_ptr<SessionKeyboard> keyboard(new SessionKeyboard);
    switch (ChooseKeyboardPath(compositor != nullptr, portal, typingRequested)) {
        case KeyboardPath::None:
            return nullptr;
        case KeyboardPath::VirtualKeyboard:
            keyboard->compositor_ = std::move(compositor);
            break;
        case KeyboardPath::RemoteDesktop:
            keyboard->portal_ = std::make_unique<RemoteDesktopKeyboard>(std::move(bus), std::move(tokenFile));
            // The grant may come later, so a keyboard just returned can still answer false from
            // Ready.
            keyboard->portal_->Start();
            break;
    }
    return keyboard;
}

// Defined here, where both keyboard classes are complete; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
SessionKeyboard::~SessionKeyboard() = default;

KeyboardPath SessionKeyboard::Path() const {
    if (compositor_) return KeyboardPath::VirtualKeyboard;
    return portal_ ? KeyboardPath::RemoteDesktop : KeyboardPath::None;
}

bool SessionKeyboard::Ready() const {
    // A virtual keyboard exists only once its setup has succeeded, so it has nothing to wait for.
    // The portal's state is asked anew on each call, as it can change during the session.
    if (compositor_) return true;
    return portal_ && portal_->Status() == RemoteDesktopKeyboard::State::Ready;
}

bool SessionKeyboard::Type(std::string_view utf8) {
    if (compositor_) return compositor_->Type(utf8);
    return portal_ && portal_->Type(utf8);
}

}  // namespace tarbelo::wayland
