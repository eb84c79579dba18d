// Where the text caret of another program is, by each method that can tell: the thread's system
// caret, the caret object of Active Accessibility (browsers, Electron, Word), the focused
// window's client area. All in physical screen pixels.
#pragma once

#include <windows.h>

#include <optional>

namespace tarbelo {

// GetGUIThreadInfo's caret, converted from the caret's own window, which need not be the focused
// one. None when the thread has no caret (GetCaretPos would still "succeed" under Wine).
std::optional<RECT> SystemCaretOf(DWORD thread);
// OBJID_CARET's location. None when the window gives no caret object or an empty place.
// oleacc.dll and COM are loaded at the first call.
std::optional<RECT> AccessibleCaretOf(HWND window);
// The client area in screen pixels: a frame's title bar and border are no place of its text.
std::optional<RECT> ClientRectOf(HWND window);

}  // namespace tarbelo
