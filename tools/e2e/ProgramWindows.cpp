/*
 * Finds the two programs' windows by class and reads or changes their state from outside. The
 * finders return null when nothing matches, and NotepadEdit and PopupHasFocus accept that null.
 */
#include "ProgramWindows.h"

#include "DesktopWindows.h"
#include "ExternalNames.h"
#include "Focus.h"
#include "Utf16.h"

namespace tarbelo::e2e {

HWND FindNotepad(DWORD pid) {
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.className == L"Notepad" && w.visible) return w.hwnd;
    return nullptr;
}

HWND NotepadEdit(HWND notepad) { return notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr; }

bool SetEditText(HWND edit, std::wstring_view text) {
    if (!SetTextOf(edit, text)) return false;
    // Measured from what the control now holds, not from the text passed in. An equal start and
    // end select nothing and only place the caret.
    const auto end = static_cast<WPARAM>(TextOf(edit).size());
    DWORD_PTR result = 0;
    // The 2 second limit keeps a hung notepad from blocking the caller.
    return SendMessageTimeoutW(edit, EM_SETSEL, end, static_cast<LPARAM>(end), SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

HWND FindPopup(DWORD pid) {
    // By its class: its text is the display, for screen readers.
    static const std::wstring className = sys::Widen(names::kPopupClassName);
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.className == className) return w.hwnd;
    return nullptr;
}

bool PopupHasFocus(HWND popup) {
    // Visible too: the pop-up asks for the foreground before it shows itself.
    if (!popup || !IsVisible(popup) || Foreground() != popup) return false;
    // Focus belongs to a thread, so ask the one that created the pop-up.
    const auto focus = FocusOfThread(GetWindowThreadProcessId(popup, nullptr));
    return focus && focus->focus && (focus->focus == popup || IsChild(popup, focus->focus));
}

}  // namespace tarbelo::e2e
