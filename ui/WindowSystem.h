// The desktop around the pop-up, as the window logic needs it: the application in front, its
// focus and caret, monitors, the global hot key, the clipboard and message boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PlatformTypes.h"
#include "PostText.h"

namespace tarbelo {

enum class MessageKind { Info, Error };

// What the hot key learns about the application in front.
struct FocusAndCaret {
    // Whether its focus could be asked at all. When not (Win32: the window in front belongs to
    // the program's own thread, or attaching to its input was refused), the target stays.
    bool reached = false;
    WindowRef focus = 0;         // its focused window; 0 when it has none
    std::optional<Point> caret;  // the caret in screen pixels; none when there is no caret
    // Win32: detaching from its input was refused afterwards; the user is told.
    bool releaseFailed = false;
};

class WindowSystem : public CharPoster {
public:
    // Foreground.
    virtual WindowRef ForegroundWindow() = 0;
    virtual bool SetForegroundWindow(WindowRef window) = 0;
    virtual FocusAndCaret FindFocusAndCaret(WindowRef foreground) = 0;
    // Full rectangle of the monitor that holds the point (the nearest one when none does).
    virtual Rect MonitorRectAt(Point p) = 0;

    // The global hot key, registered to the pop-up window.
    virtual bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) = 0;
    virtual bool UnregisterHotKey(int id) = 0;

    // Clipboard text, UTF-8.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;

    // Ends the message loop: the program then shuts down (exit code 0).
    virtual void EndProgram() = 0;

    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageKind kind) = 0;
};

// A point in the pixels of a DPI-virtualised application, in the physical pixels of its monitor:
// an application that is not DPI-aware reports its caret as if the monitor had 96 DPI.
// fromDpi 0 means the application is per-monitor aware and the point is already right.
Point ScaleForDpi(Point p, std::uint32_t fromDpi, std::uint32_t toDpi);

}  // namespace tarbelo
