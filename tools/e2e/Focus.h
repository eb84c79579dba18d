// The keyboard focus and the caret of another thread, as GetGUIThreadInfo sees them.
#pragma once

#include <windows.h>

#include <optional>

namespace tarbelo::e2e {

struct ThreadFocus {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND caretWindow = nullptr;
    // Caret in screen coordinates; empty when the thread shows no caret.
    std::optional<RECT> caret;
};
std::optional<ThreadFocus> FocusOfThread(DWORD tid);
// The caret of the window's thread, in screen coordinates.
std::optional<RECT> CaretOf(HWND window);

}  // namespace tarbelo::e2e
