/*
 * Lists windows, reads and sets their text, and changes the foreground through Win32 calls.
 * Enumeration first gathers bare handles, then InfoOf turns each into a snapshot, with the title
 * fetched by TextOf. A snapshot does not follow later changes to its window. Each text message has
 * a two-second limit.
 */
#include "DesktopWindows.h"

#include <algorithm>

namespace tarbelo::e2e {
namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

WindowInfo InfoOf(HWND window) {
    WindowInfo info;
    info.hwnd = window;
    info.tid = GetWindowThreadProcessId(window, &info.pid);
    wchar_t buffer[256];
    const int n = GetClassNameW(window, buffer, 256);
    info.className.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    info.title = TextOf(window);
    info.visible = IsWindowVisible(window) != FALSE;
    GetWindowRect(window, &info.rect);
    return info;
}

std::vector<WindowInfo> TopLevelWindows(DWORD pid) {
    std::vector<HWND> handles;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&handles));
    std::vector<WindowInfo> windows;
    for (HWND window : handles) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // A pid of 0 matches every owner. Filtering before InfoOf spares other processes' windows
        // the text messages.
        if (pid == 0 || owner == pid) windows.push_back(InfoOf(window));
    }
    return windows;
}

std::vector<WindowInfo> ChildWindows(HWND parent) {
    std::vector<HWND> handles;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&handles));
    std::vector<WindowInfo> windows;
    for (HWND window : handles) windows.push_back(InfoOf(window));
    return windows;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             2000, &copied))
        return {};
    // The text may change between the two messages, so the shorter count wins: length 5 but 3
    // copied leaves 3 characters, without the terminator.
    text.resize(std::min<size_t>(copied, length));
    return text;
}

bool SetTextOf(HWND window, std::wstring_view text) {
    // A view need not end in a null character, which WM_SETTEXT requires.
    const std::wstring copy(text);
    DWORD_PTR result = 0;
    // The message must return in time and the window must accept the text.
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()), SMTO_ABORTIFHUNG, 2000,
                               &result) != 0 &&
           result != 0;
}

std::optional<RECT> WindowRect(HWND window) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return std::nullopt;
    return rect;
}

bool IsVisible(HWND window) { return IsWindowVisible(window) != FALSE; }

HWND Foreground() { return GetForegroundWindow(); }

bool BringToFront(HWND window, Millis timeout) {
    // SetForegroundWindow can be refused, so each poll asks again, and the 20 ms pause gives the
    // switch time to show.
    return WaitUntil(
        [window] {
            if (Foreground() == window) return true;
            SetForegroundWindow(window);
            Pause(20ms);
            return Foreground() == window;
        },
        timeout);
}

}  // namespace tarbelo::e2e
