// The desktop around the pop-up on Linux: the application in front, its focus and caret, the
// monitors, the global hot key and typing through the X11 services; Qt's clipboard and message
// boxes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WindowSystem.h"

class QSocketNotifier;

namespace tarbelo {

namespace x11 {
class AtspiCaret;
class X11Desktop;
class X11HotKey;
class XConnection;
}  // namespace x11

class LinuxWindowSystem final : public WindowSystem {
public:
    // The services outlive it; caret may be null (no accessibility bus). Each press of the hot
    // key runs hotKeyPressed from the event loop.
    LinuxWindowSystem(x11::XConnection& conn, x11::X11Desktop& desktop, x11::AtspiCaret* caret,
                      std::function<void()> hotKeyPressed);
    ~LinuxWindowSystem() override;

    // WindowSystem
    WindowRef ForegroundWindow() override;
    // Asks the window manager as a pager would, which it does not refuse as focus stealing.
    bool SetForegroundWindow(WindowRef window) override;
    // The caret from the accessibility bus when the application exposes one, else the pointer.
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override;
    Rect MonitorRectAt(Point p) override;
    // The monitor less what the desktop reserves for panels (_NET_WORKAREA, as Qt reads it).
    Rect WorkAreaAt(Point p) override;
    bool RegisterHotKey(const HotKey& hotKey) override;
    bool UnregisterHotKey() override;
    // X has no posted characters a toolkit takes: the focus is given back to the target and the
    // text typed with XTEST, which reaches it only while no window of the program is in front.
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override;
    // Nothing can be posted: the logic types through the keyboard hand-off and its verbs below.
    // No process runs above another's rights to input here.
    TargetDescription DescribeTarget(TargetRef target) override;
    // The caret comes with the focus (the accessibility bus, else the pointer): nothing more.
    std::optional<Rect> FindCaret(TargetRef target, CaretSource source) override;
    bool ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) override;
    // The keys by the keycodes of every keysym that reads as them (X11Keys): a generic modifier
    // stands for its left and right keys, Alt for Meta and AltGr too, Enter for the keypad's.
    bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) override;
    // XTEST types into whatever is held: refused while any key is down. Returns once the
    // target's accessible caret has moved (bounded), so that it is asked afterwards where the
    // text has put it; at once for a target that tells no caret.
    bool SendKeyboardText(std::string_view utf8) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> ClipboardText() override;
    void EndProgram() override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;

private:
    void DispatchHotKey();

    x11::XConnection& conn_;
    x11::X11Desktop& desktop_;
    x11::AtspiCaret* caret_;
    std::function<void()> hotKeyPressed_;
    std::unique_ptr<x11::X11HotKey> hotKey_;
    std::unique_ptr<QSocketNotifier> hotKeyNotifier_;
    bool registered_ = false;
};

// A modal box with an OK button; bringToFront (may be empty) is given the box once it is shown.
void ShowMessageBox(const std::string& text, const std::string& caption, MessageKind kind,
                    const std::function<void(WindowRef)>& bringToFront);

}  // namespace tarbelo
