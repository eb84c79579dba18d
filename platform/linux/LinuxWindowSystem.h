// The desktop around the pop-up on Linux: the application in front, its focus and caret, the
// monitors, the global hot key and typing through the X11 services; Qt's clipboard and message
// boxes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PopupView.h"
#include "WindowSystem.h"

class QSocketNotifier;
struct xcb_connection_t;

namespace tarbelo {

namespace x11 {
class AtspiCaret;
class X11Desktop;
class X11HotKey;
class XConnection;
}  // namespace x11

class LinuxWindowSystem final : public WindowSystem {
public:
    // The services outlive it; caret may be null (no accessibility bus). The hot key's presses
    // reach events from the event loop; popup steps aside while a result is typed.
    LinuxWindowSystem(x11::XConnection& conn, x11::X11Desktop& desktop, x11::AtspiCaret* caret, PopupView& popup,
                      PopupEvents& events);
    ~LinuxWindowSystem() override;

    // WindowSystem
    WindowRef ForegroundWindow() override;
    // Asks the window manager as a pager would, which it does not refuse as focus stealing.
    bool SetForegroundWindow(WindowRef window) override;
    // The caret from the accessibility bus when the application exposes one, else the pointer.
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override;
    Rect MonitorRectAt(Point p) override;
    bool RegisterHotKey(const HotKey& hotKey) override;
    bool UnregisterHotKey() override;
    // Hides the pop-up, gives the focus back to the target and waits until it has it, types
    // with XTEST once the user's keys are up, and shows the pop-up in front again.
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override;
    // X has no posted characters a toolkit takes: a target is told by no class, so the logic
    // types into it as the keyboard does, through the three verbs below (XTEST), and DeliverText
    // does the same in one call. No process runs above another's rights to input here.
    TargetDescription DescribeTarget(TargetRef target) override;
    // The caret comes with the focus (the accessibility bus, else the pointer): nothing more.
    std::optional<Rect> FindCaret(TargetRef target, CaretSource source) override;
    bool ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) override;
    bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) override;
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
    PopupView& popup_;
    PopupEvents& events_;
    std::unique_ptr<x11::X11HotKey> hotKey_;
    std::unique_ptr<QSocketNotifier> hotKeyNotifier_;
    bool registered_ = false;
};

// Qt's own requests to the X server, handled by it before another connection acts on them (a
// window Qt maps, then activated through the services' connection).
void SyncToolkit();
// Qt's own connection to the X server; null without one.
xcb_connection_t* ToolkitConnection();
// Maps or withdraws (ICCCM) a window Qt made, on Qt's connection, so that Qt's own requests
// before and after stay in order; false without an X server.
bool MapToolkitWindow(WindowRef window);
bool UnmapToolkitWindow(WindowRef window);

// A modal box with an OK button; bringToFront (may be empty) is given the box once it is shown.
void ShowMessageBox(const std::string& text, const std::string& caption, MessageKind kind,
                    const std::function<void(WindowRef)>& bringToFront);

}  // namespace tarbelo
