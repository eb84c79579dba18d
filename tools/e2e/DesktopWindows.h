// The windows of the desktop: listing them, their texts and places, and the foreground.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Waits.h"

namespace tarbelo::e2e {

struct WindowInfo {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    DWORD tid = 0;
    std::wstring className;
    std::wstring title;
    bool visible = false;
    RECT rect{};
};

WindowInfo InfoOf(HWND window);
// Top-level windows, optionally only those of one process.
std::vector<WindowInfo> TopLevelWindows(DWORD pid = 0);
std::vector<WindowInfo> ChildWindows(HWND parent);
// WM_GETTEXT through SendMessageTimeout, so a hung window cannot stall the test.
std::wstring TextOf(HWND window);
bool SetTextOf(HWND window, std::wstring_view text);
std::optional<RECT> WindowRect(HWND window);
bool IsVisible(HWND window);
HWND Foreground();

// Brings a window of another process to the front and waits until it is the foreground.
bool BringToFront(HWND window, Millis timeout = 3s);

}  // namespace tarbelo::e2e
