// The desktop around the pop-up on Win32: foreground, input threads, caret, monitors, hot key,
// clipboard text, character posting and message boxes.
#pragma once

#include <windows.h>

#include "WindowSystem.h"

namespace tarbelo {

inline HWND ToHwnd(WindowRef window) { return reinterpret_cast<HWND>(window); }
inline WindowRef ToWindowRef(HWND window) { return reinterpret_cast<WindowRef>(window); }

class Win32WindowSystem final : public WindowSystem {
public:
    // The pop-up window: it owns the hot key and the clipboard contents, and parents message
    // boxes while it is shown.
    void SetOwner(HWND owner) { owner_ = owner; }

    WindowRef ForegroundWindow() override;
    bool SetForegroundWindow(WindowRef window) override;
    // Attaches to the input thread of the window in front: only while attached do its focus and
    // caret belong to that application.
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override;
    Rect MonitorRectAt(Point p) override;

    bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) override;
    bool UnregisterHotKey(int id) override;

    void EndProgram() override;

    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> ClipboardText() override;

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageKind kind) override;

    void PostChar(WindowRef window, unsigned char byte) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace tarbelo
