/*
 * Reads and replaces the clipboard's Unicode text. Both directions first open the clipboard for a
 * window of this process, trying for up to 2 s because another program may hold it, and close it
 * again before they return. That window is created on first use and kept, since the clipboard
 * needs an owner once it has been emptied.
 */
#include "Clipboard.h"

#include <windows.h>

#include <algorithm>

#include "Waits.h"

namespace tarbelo::e2e {
namespace {

// Owner of clipboard contents set by this process.
HWND ClipboardOwner() {
    static HWND owner =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    return owner;
}

bool OpenClipboardBounded() {
    return WaitUntil([] { return OpenClipboard(ClipboardOwner()) != FALSE; }, 2s);
}

}  // namespace

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboardBounded()) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Another program's data need not be terminated within its block.
            const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < capacity && chars[length] != L'\0') ++length;
            // Copied while locked, as the block belongs to the clipboard and may go away once that
            // is closed.
            text = std::wstring(chars, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool SetClipboardText(std::wstring_view text) {
    if (!OpenClipboardBounded()) return false;
    bool ok = EmptyClipboard() != FALSE;
    if (ok) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        ok = memory != nullptr;
        if (ok) {
            auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
            std::copy(text.begin(), text.end(), chars);
            chars[text.size()] = L'\0';
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            // After a successful SetClipboardData the system owns the block, so it is freed here
            // only on failure.
            if (!ok) GlobalFree(memory);
        }
    }
    CloseClipboard();
    return ok;
}

}  // namespace tarbelo::e2e
