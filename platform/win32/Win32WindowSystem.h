// The desktop around the pop-up on Win32: foreground, input threads, caret, monitors, hot key,
// clipboard text, typing into the target and message boxes.
#pragma once

#include <windows.h>

#include "Win32Typing.h"
#include "WindowSystem.h"

namespace tarbelo {

inline HWND ToHwnd(WindowRef window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
inline WindowRef ToWindowRef(HWND window) { return static_cast<WindowRef>(reinterpret_cast<std::uintptr_t>(window)); }
// A target is the window that takes its characters, the focus of the application in front.
inline HWND ToHwnd(TargetRef target) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target)); }
inline TargetRef ToTargetRef(HWND window) { return static_cast<TargetRef>(reinterpret_cast<std::uintptr_t>(window)); }

class Win32WindowSystem final : public WindowSystem {
public:
    // owner, the pop-up window, owns the hot key and the clipboard contents, and parents
    // message boxes while it is shown; without one only message boxes are shown.
    explicit Win32WindowSystem(HWND owner = nullptr) : owner_(owner) {}

    WindowRef ForegroundWindow() override;
    bool SetForegroundWindow(WindowRef window) override;
    // Attaches to the input thread of the window in front: only while attached is its focus that
    // application's. The caret is its thread's system caret. A refused attach (an elevated
    // window refuses it) still reaches: the focus as GetGUIThreadInfo tells it, so that the
    // result never goes to the target of an earlier hot key. Without a focused window the
    // window in front is the target: keyboard input still reaches it.
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override;
    Rect MonitorRectAt(Point p) override;
    // GetMonitorInfo's rcWork: the monitor without the taskbar and the application bars.
    Rect WorkAreaAt(Point p) override;

    // Alt, Ctrl and Shift as MOD_ flags; the Win key is none of the program's modifiers. A second
    // registration is refused here: Windows would keep both keys, Wine would replace the first.
    bool RegisterHotKey(const HotKey& hotKey) override;
    bool UnregisterHotKey() override;
    // One WM_CHAR per byte, posted: classic edit controls take them while the pop-up stays in
    // front; nothing confirms that they arrived.
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override;
    // Posted characters are taken by the classic edit classes (Win32EditClasses) and can go to
    // any window. Elevated: its process's integrity level is above this one's
    // (GetTokenInformation, TokenIntegrityLevel); when its process cannot be asked, a refused
    // attach at the hot key is the sign.
    TargetDescription DescribeTarget(TargetRef target) override;
    // Accessible: MSAA's OBJID_CARET of the target (oleacc.dll and COM are loaded at the first
    // look-up); FocusedWindow: the target's client area, where its text is, never its title bar.
    std::optional<Rect> FindCaret(TargetRef target, CaretSource source) override;
    // SetForegroundWindow, then the target's thread polled (GetGUIThreadInfo) until the target
    // has the focus; refused for a minimised window, whose keyboard input reaches no control;
    // the listed keys polled with GetAsyncKeyState; the text as one SendInput batch of
    // KEYEVENTF_UNICODE key presses, UTF-16 units.
    bool ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) override;
    bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) override;
    bool SendKeyboardText(std::string_view utf8) override;

    void EndProgram() override;

    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> ClipboardText() override;

    void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;

private:
    HWND owner_ = nullptr;
    bool hotKeyRegistered_ = false;
    // The target of the last hot key whose attach was refused.
    TargetRef refusedAttach_ = TargetRef::None;
    FieldCaret fieldCaret_;  // of the last target found
};

}  // namespace tarbelo
