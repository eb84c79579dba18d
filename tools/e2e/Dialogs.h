// Message boxes (#32770) of a process: their texts, and pressing their buttons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "DesktopWindows.h"

namespace tarbelo::e2e {

struct DialogInfo {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::vector<std::wstring> texts;
};
std::vector<DialogInfo> VisibleDialogs(DWORD pid);
bool IsDialog(const WindowInfo& window);
// Presses the button with that command id (IDOK for a message box's OK).
bool PressDialogButton(HWND dialog, int id);

}  // namespace tarbelo::e2e
