// The desktop around the pop-up, as the window logic needs it: the application in front, its
// focus and caret, monitors, the global hot key, the clipboard and message boxes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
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

// What a delivery needs to know of its target, as the front end judges it.
struct TargetDescription {
    // Characters posted to its window arrive as typed ones, with the pop-up staying in front
    // (Win32: the classic edit controls).
    bool takesPostedCharacters = false;
    // Characters can be posted to its window at all, taken or not, so that the Delivery option
    // can force them (Win32: any window; X: none, a toolkit reads key events only).
    bool postable = false;
    // Its process runs above this program's integrity level: no input of any kind reaches it.
    bool elevated = false;
    // This program's keyboard input reaches it. False where the session lets no client type into
    // another (Wayland): every result goes to the clipboard, the target or none.
    bool reachable = true;
    // It reaches it by a path that only the Delivery option may choose (Wayland's virtual
    // keyboard): otherwise the result goes to the clipboard.
    bool keyboardOnRequest = false;
};

// Where the pop-up is placed when the system caret is not there, after the system caret that
// FindFocusAndCaret reports, in the order ui/ tries them.
enum class CaretSource {
    Accessible,     // the caret the target's accessibility interface reports (Win32: MSAA OBJID_CARET)
    FocusedWindow,  // where the target's window shows its content (Win32: its client area, no title bar)
};

// What the hot key learns about the application in front.
struct FocusAndCaret {
    // Whether its focus could be asked at all; when not, the target stays. (Win32 still asks
    // the thread where attaching to its input is refused: an application always reaches.)
    bool reached = false;
    TargetRef target = TargetRef::None;  // where its typed characters go; None when nowhere
    // The caret's top in screen pixels; none when there is no caret. A front end that learns the
    // caret with the focus alone (Linux) gives the pointer instead, the logic's last fall-back.
    std::optional<Point> caret;
    // Win32: detaching from its input was refused afterwards; the user is told.
    bool releaseFailed = false;
    // No application is in front: no window at all, or one of the program's own, such as its
    // hidden pop-up, which stays the foreground window after the tray menu or a dialog. The
    // other fields then tell nothing (no target).
    bool programInFront = false;
    // The caret's height, the line it marks; 0 when unknown (the pointer stands in for a caret).
    std::int32_t caretHeight = 0;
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
    // The part of that monitor that the taskbar and panels leave free; the whole monitor when the
    // desktop reserves none.
    virtual Rect WorkAreaAt(Point p) = 0;

    // The program's one global hot key; registering a second time without unregistering is
    // refused.
    virtual bool RegisterHotKey(const HotKey& hotKey) = 0;
    virtual bool UnregisterHotKey() = 0;

    // Posts UTF-8 text to the target's window as characters (Win32: a message each); a platform that
    // posts nothing a toolkit takes (X) gives the target the focus and types instead, so that
    // nothing of the program may be in front. Nothing reaches TargetRef::None (Refused).
    virtual DeliveryResult DeliverText(TargetRef target, std::string_view utf8) = 0;
    virtual TargetDescription DescribeTarget(TargetRef target) = 0;
    // The target's caret or window in screen pixels; none when the source knows nothing.
    virtual std::optional<Rect> FindCaret(TargetRef target, CaretSource source) = 0;

    // The verbs of typing as the keyboard does, for targets that take no posted characters (the
    // hand-off itself is ui/'s): the foreground handed back to the application in front and the
    // target focused again; the listed keys up, a generic modifier standing for both of its
    // keys (a key not listed may stay held); then the text as one batch of keyboard input to
    // the focus, returning once the target has taken it where the platform can tell, so that
    // its caret is asked for afterwards. Each wait is bounded and false when its time ran out;
    // false from SendKeyboardText when the system refused the input.
    virtual bool ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) = 0;
    virtual bool WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) = 0;
    virtual bool SendKeyboardText(std::string_view utf8) = 0;

    // Clipboard text, UTF-8.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;

    // Ends the message loop: the program then shuts down (exit code 0).
    virtual void EndProgram() = 0;

    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) = 0;
    // A short notice that goes away by itself and takes no focus, where the desktop shows one;
    // else a message box (captioned with the title).
    virtual void ShowNotice(const std::string& text);
};

// A point in the pixels of a DPI-virtualised application, in the physical pixels of its monitor:
// an application that is not DPI-aware reports its caret as if the monitor had 96 DPI.
// fromDpi 0 means the application is per-monitor aware and the point is already right.
Point ScaleForDpi(Point p, std::uint32_t fromDpi, std::uint32_t toDpi);

}  // namespace tarbelo
