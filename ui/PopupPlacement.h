// Where the pop-up goes: above the caret of the application in front, on the caret's monitor,
// below it where there is no room above (as candidate windows go); without a caret the next
// source that knows one; at the pointer, inside the work area.
#pragma once

#include <cstdint>
#include <functional>

#include "PlatformTypes.h"
#include "PopupView.h"
#include "TrayIcon.h"
#include "WindowSystem.h"

namespace tarbelo {

class PopupPlacement {
public:
    // Each outlives the placement; pointer tells where the mouse pointer is. relayout runs when
    // the pop-up took another monitor's DPI, so that it is placed with the size it has there.
    PopupPlacement(WindowSystem& system, PopupView& view, TrayShell& pointer, std::function<void()> relayout);

    // The system caret found with the focus, else the next source of the target that knows
    // one, else above the pointer. A caret or window that lies on no monitor (a minimised
    // window's, Win32's -32000) counts as none.
    void AtCaret(const FocusAndCaret& found);
    // Above the point (the pointer at a click on the tray icon), inside its monitor's work area:
    // never over the taskbar or a panel.
    void AtPointer(Point pointer);

    // Keeps the window on the monitor that holds anchor, e.g. the caret the window sits above.
    void MoveWithinScreen(std::int32_t x, std::int32_t y, Point anchor);

private:
    // Above the line from top to top + height, within the screen; below it when the line is
    // too near the screen's top.
    void AboveLine(Point top, std::int32_t height, const Rect& screen);
    void KeepWithin(std::int64_t left, std::int64_t top, const Rect& screen);
    void TakeDpiAt(Point p);

    WindowSystem& system_;
    PopupView& view_;
    TrayShell& pointer_;
    std::function<void()> relayout_;
};

}  // namespace tarbelo
