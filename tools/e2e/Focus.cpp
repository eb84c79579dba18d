/*
 * Reads another thread's focus and caret in one snapshot, without attaching to its input queue.
 */
#include "Focus.h"

namespace tarbelo::e2e {

std::optional<ThreadFocus> FocusOfThread(DWORD tid) {
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(tid, &gti)) return std::nullopt;
    ThreadFocus focus;
    focus.active = gti.hwndActive;
    focus.focus = gti.hwndFocus;
    focus.caretWindow = gti.hwndCaret;
    if (gti.hwndCaret) {
        RECT caret = gti.rcCaret;
        // rcCaret is relative to the caret window's client area; the RECT is passed as two points,
        // so both corners move.
        MapWindowPoints(gti.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
        focus.caret = caret;
    }
    return focus;
}

std::optional<RECT> CaretOf(HWND window) {
    const auto focus = FocusOfThread(GetWindowThreadProcessId(window, nullptr));
    if (!focus) return std::nullopt;
    return focus->caret;
}

}  // namespace tarbelo::e2e
