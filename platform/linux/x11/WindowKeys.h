// The key presses of one window, read on a connection of the program's own, beside the toolkit
// that reads the same presses on its own connection; and the bookkeeping that lets exactly one
// of the two copies of a press be acted on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "X11Keys.h"

namespace tarbelo::x11 {

// A press as the server stamped it: every client that selected it gets the same time and
// keycode (sequence numbers are each connection's own).
struct WindowKeyPress {
    std::uint32_t time = 0;
    std::uint32_t keycode = 0;
    XKeyFacts facts;
};

class WindowKeys {
public:
    // Opens a connection to the display (DISPLAY when null) and selects the key presses of the
    // window, which another client made; null when the server or its keyboard extension cannot
    // be reached.
    static std::unique_ptr<WindowKeys> Open(std::uint32_t window, const char* display = nullptr);
    ~WindowKeys();
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    // Readable when events are waiting; give it to the event loop.
    int FileDescriptor() const;
    // Reads the waiting events and calls onPress once per press in the window, auto-repeat
    // included; a change of keyboard map is read before the presses after it. False once the
    // connection broke.
    bool Dispatch(const std::function<void(const WindowKeyPress&)>& onPress);

private:
    struct State;
    explicit WindowKeys(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// Which copy of a press is new: each reader asks as a copy arrives, in whatever order the two
// arrive; a press is new to the first reader that reports it and a copy to the other. Two
// presses of one key in one millisecond stay two presses.
class PressCopies {
public:
    enum class Reader : std::uint8_t { Own, Toolkit };
    // True when the press is new: act on it. False when it is the other reader's copy.
    bool IsNew(Reader reader, std::uint32_t time, std::uint32_t keycode);

private:
    struct Seen {
        std::uint32_t time;
        std::uint32_t keycode;
        std::uint32_t count[2];
    };
    std::vector<Seen> seen_;
};

}  // namespace tarbelo::x11
