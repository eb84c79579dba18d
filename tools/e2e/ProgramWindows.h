// The windows of the two programs under test: notepad with its Edit, and tarbelo's pop-up.
#pragma once

#include <windows.h>

#include <string_view>

namespace tarbelo::e2e {

HWND FindNotepad(DWORD pid = 0);
HWND NotepadEdit(HWND notepad);
// Replaces the Edit's text and puts the caret at its end.
bool SetEditText(HWND edit, std::wstring_view text);

// The pop-up window of tarbelo.exe, by its window class and caption.
HWND FindPopup(DWORD pid = 0);
// Shown, in front, and its thread's focus on it or on one of its children.
bool PopupHasFocus(HWND popup);

}  // namespace tarbelo::e2e
