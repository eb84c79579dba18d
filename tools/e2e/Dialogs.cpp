/*
 * Finds a process's visible message boxes by window class and gathers their captions and static
 * texts from window snapshots, and presses buttons by posting the command a click would produce.
 */
#include "Dialogs.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace tarbelo::e2e {
namespace {

constexpr std::wstring_view kDialogClass = L"#32770";

}  // namespace

bool IsDialog(const WindowInfo& window) { return window.className == kDialogClass; }

std::vector<DialogInfo> VisibleDialogs(DWORD pid) {
    std::vector<DialogInfo> dialogs;
    for (const WindowInfo& w : TopLevelWindows(pid)) {
        if (!IsDialog(w) || !w.visible) continue;
        DialogInfo dialog{w.hwnd, w.title, {}};
        for (const WindowInfo& child : ChildWindows(w.hwnd)) {
            std::wstring cls = child.className;
            // The system class is reported as "Static", so case is folded before comparing.
            std::transform(cls.begin(), cls.end(), cls.begin(), ::towlower);
            if (cls == L"static" && !child.title.empty()) dialog.texts.push_back(child.title);
        }
        dialogs.push_back(std::move(dialog));
    }
    return dialogs;
}

bool PressDialogButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // Posting returns at once; success means queued, not handled.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != FALSE;
}

}  // namespace tarbelo::e2e
