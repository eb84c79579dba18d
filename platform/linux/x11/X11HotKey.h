// The global hot key on X11: a portable HotKey grabbed on the root window in every lock-key
// variant, and its presses read from a connection of its own (a descriptor for the event loop).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Keys.h"
#include "XConnection.h"

namespace tarbelo::x11 {

class X11HotKey {
public:
    // Opens a connection of its own to the display (DISPLAY when null); null when it cannot.
    static std::unique_ptr<X11HotKey> Open(const char* display = nullptr);
    ~X11HotKey();
    X11HotKey(const X11HotKey&) = delete;
    X11HotKey& operator=(const X11HotKey&) = delete;

    // Replaces the grab with the key, with and without NumLock, CapsLock and ScrollLock.
    // False, with nothing grabbed, when the keyboard has no such key or another client holds
    // the combination (BadAccess: the same failure as a taken hot key on Windows).
    bool Grab(const HotKey& hotKey);
    void Ungrab();

    // Readable when events are waiting; give it to the event loop.
    int FileDescriptor() const;
    // Reads the waiting events and calls onPress once per press of the grabbed key; releases
    // and the keyboard's autorepeat call nothing. A change of keyboard map moves the grab to
    // the key's new keycode. False once the connection to the server broke.
    bool Dispatch(const std::function<void()>& onPress);

private:
    struct Grabbed {
        std::vector<xcb_keycode_t> keycodes;
        std::uint16_t modifiers = 0;
        std::vector<std::uint16_t> lockVariants;
        friend bool operator==(const Grabbed&, const Grabbed&) = default;
    };
    explicit X11HotKey(std::unique_ptr<XConnection> conn);
    Grabbed Resolve(const HotKey& hotKey);
    bool Apply(const Grabbed& grab);
    void Release(const Grabbed& grab);
    bool IsGrabbedPress(const xcb_key_press_event_t& event) const;
    void OnMappingChanged();

    std::unique_ptr<XConnection> conn_;
    struct KeySymbols;
    std::unique_ptr<KeySymbols> symbols_;
    HotKey hotKey_;
    Grabbed grabbed_;
    bool down_ = false;
    std::uint8_t xkbEvent_ = 0;  // the keyboard extension's event code; 0 without it
};

}  // namespace tarbelo::x11
