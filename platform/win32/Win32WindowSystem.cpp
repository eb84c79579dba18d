#include "Win32WindowSystem.h"

#include <cstring>
#include <cwchar>

#include "ExternalNames.h"
#include "ScopedWin.h"
#include "Win32Caret.h"
#include "Win32EditClasses.h"
#include "Win32Geometry.h"
#include "Win32Strings.h"
#include "Win32Typing.h"

namespace tarbelo {

namespace {

// How long a delivery waits for the target to read its text before the pop-up comes back.
constexpr std::chrono::milliseconds kTextReadWait{500};

}  // namespace

WindowRef Win32WindowSystem::ForegroundWindow() { return ToWindowRef(GetForegroundWindow()); }

bool Win32WindowSystem::SetForegroundWindow(WindowRef window) { return ::SetForegroundWindow(ToHwnd(window)) != FALSE; }

FocusAndCaret Win32WindowSystem::FindFocusAndCaret(WindowRef foreground) {
    FocusAndCaret found;
    const DWORD own = GetCurrentThreadId();
    const DWORD other = foreground != WindowRef::None ? GetWindowThreadProcessId(ToHwnd(foreground), nullptr) : 0;
    // The program's windows all belong to its one thread.
    found.programInFront = other == 0 || other == own;
    if (found.programInFront) return found;

    found.reached = true;
    HWND focus = nullptr;
    const bool attached = AttachThreadInput(own, other, TRUE) != FALSE;
    if (attached) {
        focus = GetFocus();
    } else {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(other, &info)) focus = info.hwndFocus;
    }
    found.target = ToTargetRef(focus ? focus : ToHwnd(foreground));
    refusedAttach_ = attached ? TargetRef::None : found.target;
    if (const auto caret = SystemCaretOf(other)) {
        found.caret = Point{caret->left, caret->top};
        found.caretHeight = caret->bottom - caret->top;
    }
    if (attached) found.releaseFailed = !AttachThreadInput(own, other, FALSE);
    fieldCaret_ = ReadFieldCaret(focus);
    return found;
}

namespace {

std::optional<MONITORINFO> MonitorInfoAt(Point p) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    return info;
}

}  // namespace

Rect Win32WindowSystem::MonitorRectAt(Point p) {
    if (const auto info = MonitorInfoAt(p)) return FromRECT(info->rcMonitor);
    return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Rect Win32WindowSystem::WorkAreaAt(Point p) {
    if (const auto info = MonitorInfoAt(p)) return FromRECT(info->rcWork);
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return FromRECT(work);
    return MonitorRectAt(p);
}

bool Win32WindowSystem::RegisterHotKey(const HotKey& hotKey) {
    if (hotKeyRegistered_) return false;
    const UINT modifiers =
        (hotKey.mods.alt ? MOD_ALT : 0) | (hotKey.mods.ctrl ? MOD_CONTROL : 0) | (hotKey.mods.shift ? MOD_SHIFT : 0);
    hotKeyRegistered_ = ::RegisterHotKey(owner_, names::kHotKeyId, modifiers, KeyCode(hotKey.key)) != FALSE;
    return hotKeyRegistered_;
}

bool Win32WindowSystem::UnregisterHotKey() {
    if (!::UnregisterHotKey(owner_, names::kHotKeyId)) return false;
    hotKeyRegistered_ = false;
    return true;
}

DeliveryResult Win32WindowSystem::DeliverText(TargetRef target, std::string_view utf8) {
    if (target == TargetRef::None) return DeliveryResult::Refused;
    for (const char c : utf8) {
        if (!PostMessageW(ToHwnd(target), WM_CHAR, static_cast<unsigned char>(c), 1)) return DeliveryResult::Refused;
    }
    return DeliveryResult::Unconfirmed;
}

TargetDescription Win32WindowSystem::DescribeTarget(TargetRef target) {
    TargetDescription description;
    HWND window = ToHwnd(target);
    description.postable = true;
    wchar_t name[256] = {};
    if (GetClassNameW(window, name, 256) > 0) description.takesPostedCharacters = IsClassicEditClass(name);
    // A process that cannot be asked is taken as elevated only when it refused the attach too.
    description.elevated = RunsAboveOwnIntegrity(window).value_or(target == refusedAttach_);
    return description;
}

std::optional<Rect> Win32WindowSystem::FindCaret(TargetRef target, CaretSource source) {
    HWND window = ToHwnd(target);
    const auto found = source == CaretSource::Accessible ? AccessibleCaretOf(window) : ClientRectOf(window);
    if (!found) return std::nullopt;
    return FromRECT(*found);
}

bool Win32WindowSystem::ReturnFocus(WindowRef foreground, TargetRef target, std::chrono::milliseconds timeout) {
    HWND focus = ToHwnd(target);
    HWND front = ToHwnd(foreground);
    // A minimised window in front keeps the foreground, but its keys reach no control: the
    // result would be lost.
    if (IsIconic(front)) return false;
    // A target that is the window in front itself had no focused window of its own.
    return HandForegroundTo(front, focus == front ? nullptr : focus, timeout, fieldCaret_);
}

bool Win32WindowSystem::WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) {
    std::vector<int> codes;
    for (const Key key : keys) codes.push_back(KeyCode(key));
    return tarbelo::WaitKeysReleased(codes, timeout);
}

bool Win32WindowSystem::SendKeyboardText(std::string_view utf8) {
    // Showing the pop-up again takes the foreground: the target must have read the text first.
    const DWORD thread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    return TypeText(Widen(utf8), thread, kTextReadWait);
}

void Win32WindowSystem::EndProgram() { PostQuitMessage(0); }

bool Win32WindowSystem::SetClipboardText(const std::string& text) {
    const std::wstring wide = Widen(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    ScopedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    {
        GlobalLockView view(memory.get());
        if (!view.data()) return false;
        std::memcpy(view.data(), wide.c_str(), bytes);
    }
    ClipboardSession clipboard(owner_);
    if (!clipboard || !EmptyClipboard()) return false;
    // Windows offers CF_TEXT and CF_OEMTEXT from this on request.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    memory.release();  // the clipboard owns it now
    return true;
}

std::optional<std::string> Win32WindowSystem::ClipboardText() {
    // CF_TEXT alone is converted to CF_UNICODETEXT by Windows when asked for it.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) && !IsClipboardFormatAvailable(CF_TEXT)) {
        return std::nullopt;
    }
    ClipboardSession clipboard(owner_);
    if (!clipboard) return std::nullopt;
    GlobalLockView view(GetClipboardData(CF_UNICODETEXT));
    if (!view.data()) return std::nullopt;
    // Another program's data need not be terminated within its block.
    const auto* chars = static_cast<const wchar_t*>(view.data());
    const std::size_t capacity = view.size() / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < capacity && chars[length] != L'\0') ++length;
    return Narrow(std::wstring_view(chars, length));
}

void Win32WindowSystem::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
    // A hidden owner would keep the box out of the taskbar and behind other windows.
    HWND parent = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
    const UINT icon = kind == MessageKind::Error ? MB_ICONERROR : 0;
    MessageBoxW(parent, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | icon);
}

}  // namespace tarbelo
