// The windows of the two programs under test: notepad with its Edit, and tarbelo's pop-up.
#pragma once

#include <windows.h>

namespace tarbelo::e2e {

HWND FindNotepad(DWORD pid = 0);
HWND NotepadEdit(HWND notepad);

// The pop-up window of tarbelo.exe, by its window class and caption.
HWND FindPopup(DWORD pid = 0);
// Shown, in front, and its thread's focus on it or on one of its children.
bool PopupHasFocus(HWND popup);

}  // namespace tarbelo::e2e
