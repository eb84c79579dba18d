// The desktop around the pop-up, as the window logic needs it: the application in front, its
// focus and caret, monitors, the global hot key, the clipboard and message boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Keys.h"
#include "PlatformTypes.h"

namespace tarbelo {

enum class MessageKind { Info, Error };

// The front end's handle of the window a result is typed into; opaque to the logic (a front end
// may keep a table of them). None: nowhere to type.
enum class TargetRef : std::uintptr_t { None = 0 };

// What a delivery knows of its text. Unconfirmed: handed on without a way to learn more
// (Win32's posted characters).
enum class DeliveryResult { Delivered, Refused, Unconfirmed };

// What the hot key learns about the application in front.
struct FocusAndCaret {
    // Whether its focus could be asked at all. When not (Win32: the window in front belongs to
    // the program's own thread, or attaching to its input was refused), the target stays.
    bool reached = false;
    TargetRef target = TargetRef::None;  // where its typed characters go; None when nowhere
    std::optional<Point> caret;  // the caret in screen pixels; none when there is no caret
    // Win32: detaching from its input was refused afterwards; the user is told.
    bool releaseFailed = false;
    // No application is in front: no window at all, or one of the program's own, such as its
    // hidden pop-up, which stays the foreground window after the tray menu or a dialog.
    bool programInFront = false;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Foreground.
    virtual WindowRef ForegroundWindow() = 0;
    virtual bool SetForegroundWindow(WindowRef window) = 0;
    virtual FocusAndCaret FindFocusAndCaret(WindowRef foreground) = 0;
    // Full rectangle of the monitor that holds the point (the nearest one when none does).
    virtual Rect MonitorRectAt(Point p) = 0;

    // The program's one global hot key; registering a second time without unregistering is
    // refused.
    virtual bool RegisterHotKey(const HotKey& hotKey) = 0;
    virtual bool UnregisterHotKey() = 0;

    // Types UTF-8 text into the target. Nothing reaches TargetRef::None (Refused).
    virtual DeliveryResult DeliverText(TargetRef target, std::string_view utf8) = 0;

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
