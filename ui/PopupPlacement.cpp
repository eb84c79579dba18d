#include "PopupPlacement.h"

#include <algorithm>
#include <utility>

namespace tarbelo {

namespace {

// 64 bits throughout: a platform's answer near the ends of the coordinate range must not wrap.
bool Holds(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PopupPlacement::PopupPlacement(WindowSystem& system, PopupView& view, TrayShell& pointer,
                               std::function<void()> relayout)
    : system_(system), view_(view), pointer_(pointer), relayout_(std::move(relayout)) {}

void PopupPlacement::AtCaret(const FocusAndCaret& found) {
    // The system caret is the fast path: the other sources cost a look-up each.
    if (found.reached && found.caret) {
        const Rect screen = system_.MonitorRectAt(*found.caret);
        if (Holds(screen, *found.caret)) return AboveLine(*found.caret, found.caretHeight, screen);
    }
    if (found.reached && found.target != TargetRef::None) {
        if (const auto caret = system_.FindCaret(found.target, CaretSource::Accessible)) {
            const Point top{caret->left, caret->top};
            const Rect screen = system_.MonitorRectAt(top);
            const std::int64_t height = std::int64_t{caret->bottom} - caret->top;
            if (Holds(screen, top))
                return AboveLine(top, static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, INT32_MAX)),
                                 screen);
        }
        if (const auto window = system_.FindCaret(found.target, CaretSource::FocusedWindow)) {
            // Inside the window, from its top-left corner, which may lie off its monitor
            // (a maximised window's frame does) while the window itself is on it.
            const Point corner{window->left, window->top};
            const Rect screen = system_.MonitorRectAt(corner);
            if (Meets(screen, *window)) {
                TakeDpiAt(corner);
                return KeepWithin(corner.x, corner.y, screen);
            }
        }
    }
    AtPointer(pointer_.CursorPos());
}

void PopupPlacement::AtPointer(Point pointer) { AboveLine(pointer, 0, system_.WorkAreaAt(pointer)); }

void PopupPlacement::MoveWithinScreen(std::int32_t x, std::int32_t y, Point anchor) {
    KeepWithin(x, y, system_.MonitorRectAt(anchor));
}

void PopupPlacement::AboveLine(Point top, std::int32_t height, const Rect& screen) {
    // Sized for the point's monitor first, so that the edges are tested with the final size.
    TakeDpiAt(top);
    std::int64_t y = std::int64_t{top.y} - view_.WindowSize().cy;
    if (y < screen.top) y = std::int64_t{top.y} + height;
    KeepWithin(top.x, y, screen);
}

void PopupPlacement::KeepWithin(std::int64_t left, std::int64_t top, const Rect& screen) {
    const Size window = view_.WindowSize();
    // Right and bottom first, so a window larger than the monitor keeps its left and top edge on it.
    if (left + window.cx > screen.right) left = std::int64_t{screen.right} - window.cx;
    if (left < screen.left) left = screen.left;
    if (top + window.cy > screen.bottom) top = std::int64_t{screen.bottom} - window.cy;
    if (top < screen.top) top = screen.top;
    view_.MoveTo(Point{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)});
}

void PopupPlacement::TakeDpiAt(Point p) {
    if (view_.UseDpiOfMonitorAt(p) && relayout_) relayout_();
}

}  // namespace tarbelo
