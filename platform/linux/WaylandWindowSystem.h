// The desktop around the pop-up on a Wayland session, where no client may grab a key, place its
// window or type into another: the hot key is the desktop's (its global shortcuts portal where
// it has one, else a desktop shortcut that runs the program with --toggle), the compositor
// places and focuses the pop-up, and a result goes to the clipboard with a notice, or is typed
// where the Delivery option asks for it (a wlroots compositor's virtual keyboard, else the
// RemoteDesktop portal once the desktop granted it).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PopupView.h"
#include "WindowSystem.h"

namespace tarbelo {

namespace wayland {
class DesktopNotice;
class PortalShortcuts;
class SessionKeyboard;
}  // namespace wayland

class WaylandWindowSystem final : public WindowSystem {
public:
    // The portal's presses reach events from the event loop. typingRequested: the Delivery
    // option asks for keyboard input, which the RemoteDesktop portal is asked for at once.
    WaylandWindowSystem(PopupView& popup, PopupEvents& events, bool typingRequested);
    ~WaylandWindowSystem() override;

    // The program's own window that has the keyboard focus; none while another client has it.
    WindowRef ForegroundWindow() override;
    bool SetForegroundWindow(WindowRef window) override;
    // The application in front stays unknown: a target that stands for it, no caret.
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override;
    Rect MonitorRectAt(Point p) override;
    // The compositor reserves its panels itself and tells a client none of them: the monitor.
    Rect WorkAreaAt(Point p) override { return MonitorRectAt(p); }
    // Bound through the portal where the desktop offers it; elsewhere the desktop shortcut is the
    // hot key, and there is nothing to register.
    bool RegisterHotKey(const HotKey& hotKey) override;
    bool UnregisterHotKey() override;
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override;
    // Reachable on request only, through the session's keyboard while it may type; else not.
    TargetDescription DescribeTarget(TargetRef target) override;
    std::optional<Rect> FindCaret(TargetRef target, CaretSource source) override;
    bool ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) override;
    bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) override;
    bool SendKeyboardText(std::string_view utf8) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> ClipboardText() override;
    void EndProgram() override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;
    // A desktop notification; without a notification service a box, once a run.
    void ShowNotice(const std::string& text) override;

    // Whether the desktop's portal binds the hot key (else only the desktop shortcut calls).
    bool PortalBindsHotKey() const { return shortcuts_ != nullptr; }

private:
    PopupView& popup_;
    PopupEvents& events_;
    std::unique_ptr<wayland::PortalShortcuts> shortcuts_;
    std::unique_ptr<wayland::DesktopNotice> notice_;
    std::unique_ptr<wayland::SessionKeyboard> keyboard_;
    bool registered_ = false;
    bool toldWithoutNotices_ = false;
};

}  // namespace tarbelo
