#include "Win32Typing.h"

#include <imm.h>

#include <array>
#include <utility>

#include "ScopedWin.h"

namespace tarbelo {

namespace {

using Clock = std::chrono::steady_clock;

// Unassigned in every Windows version; no layout types anything with it.
constexpr WORD kMarkerKey = 0xE8;
// WM_IME_CONTROL's request for the open status (imm.h of the SDK; MinGW's lacks it).
constexpr WPARAM kImcGetOpenStatus = 0x0005;
// How much longer the second wait for the marker is than the first.
constexpr int kSecondWaitFactor = 4;
// A held key no release of which was ever seen lets its repeats through again after this.
constexpr std::chrono::seconds kRepeatGuardLimit{30};

// Polls the condition until it holds or the time is up, serving only sent messages meanwhile:
// posted ones, keys above all, stay queued in their order.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so even a zero timeout checks the condition once.
        if (condition()) return true;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        MSG msg;
        // Peeking delivers the sent messages; the wait below lasts at most 1 ms, because a change
        // of focus or key state need not wake this thread.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    }
}

std::optional<DWORD> IntegrityLevelOfToken(HANDLE token) {
    DWORD size = 0;
    // Expected to fail: without a buffer it only reports the size needed.
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
    if (count == 0) return std::nullopt;
    // The last sub-authority of the label's SID is the level: S-1-16-8192 gives 8192, medium.
    return *GetSidSubAuthority(label->Label.Sid, count - 1u);
}

std::optional<DWORD> IntegrityLevelOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    ScopedKernelHandle owned(token);
    return IntegrityLevelOfToken(token);
}

INPUT KeyInput(WORD vk, WORD scan, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    return in;
}

// The focused window of the thread has an input method open: keys would be composed.
bool InputMethodOpen(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return false;
    HWND ime = ImmGetDefaultIMEWnd(info.hwndFocus);
    DWORD_PTR open = 0;
    return ime && SendMessageTimeoutW(ime, WM_IME_CONTROL, kImcGetOpenStatus, 0, SMTO_ABORTIFHUNG, 100, &open) && open;
}

// Swallows the auto-repeats of keys held when a wait for their release began, until each one's
// release; one set for the thread, its hook removed with the last release.
struct RepeatGuard {
    HHOOK hook = nullptr;
    std::array<bool, 256> held{};
    Clock::time_point until;

    static RepeatGuard& Instance() {
        static RepeatGuard guard;
        return guard;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        RepeatGuard& guard = Instance();
        if (code == HC_ACTION) {
            const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            const std::size_t vk = key->vkCode & 0xFFu;
            if (guard.held[vk]) {
                if (!(key->flags & LLKHF_UP)) return 1;
                guard.held[vk] = false;
            }
        }
        const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
        guard.RemoveWhenDone();
        return next;
    }
    void Watch(const std::vector<int>& keys) {
        RemoveWhenDone();
        for (const int key : keys) {
            if (key <= 0 || key > 0xFF || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
                key == VK_RWIN || !(GetAsyncKeyState(key) & 0x8000))
                continue;
            held[static_cast<std::size_t>(key)] = true;
        }
        if (!Any()) return;
        until = Clock::now() + kRepeatGuardLimit;
        if (!hook) hook = SetWindowsHookExW(WH_KEYBOARD_LL, &Hook, GetModuleHandleW(nullptr), 0);
        if (!hook) held = {};
    }
    bool Any() const {
        for (const bool h : held)
            if (h) return true;
        return false;
    }
    void RemoveWhenDone() {
        if (Any() && Clock::now() < until) return;
        held = {};
        if (hook) UnhookWindowsHookEx(std::exchange(hook, nullptr));
    }
};

// The selection of a field that has one (an edit control, a combo box's edit), start and end
// as EM_GETSEL returns them.
std::optional<DWORD> SelectionOf(HWND field) {
    DWORD_PTR code = 0;
    DWORD_PTR selection = 0;
    if (!field || !SendMessageTimeoutW(field, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 100, &code) ||
        !(code & DLGC_HASSETSEL) || !SendMessageTimeoutW(field, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 100, &selection))
        return std::nullopt;
    return static_cast<DWORD>(selection);
}

// Activated again, a window puts its focus where it likes: a dialog on its field with the whole
// text selected, a frame such as Explorer's on itself. Keys go where the user left the caret.
void PutFocusBack(DWORD thread, HWND focus, HWND focused, std::optional<DWORD> selection) {
    if (focused != focus && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus)) {
        const DWORD own = GetCurrentThreadId();
        // SetFocus reaches another thread's window only while its input is shared.
        if (thread != own && AttachThreadInput(own, thread, TRUE)) {
            SetFocus(focus);
            AttachThreadInput(own, thread, FALSE);
        }
    }
    if (!selection) return;
    DWORD_PTR now = 0;
    // Sent after whatever the activation does: the target reads it once that is done.
    if (SendMessageTimeoutW(focus, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 100, &now) && now != *selection)
        SendMessageTimeoutW(focus, EM_SETSEL, LOWORD(*selection), HIWORD(*selection), SMTO_ABORTIFHUNG, 100, &now);
}

}  // namespace

std::vector<INPUT> KeyEventsForText(std::wstring_view text, HKL layout, bool capsLock, bool composing) {
    std::vector<INPUT> events;
    events.reserve(4 * text.size());
    constexpr WORD kShiftScan = 0x2A;
    for (const wchar_t unit : text) {
        const SHORT scanned = composing ? SHORT{-1} : VkKeyScanExW(unit, layout);
        const WORD vk = LOBYTE(scanned);
        const BYTE state = HIBYTE(scanned);
        const WORD scan = scanned != -1 ? static_cast<WORD>(MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout)) : 0;
        // Only Shift: a character behind Ctrl or AltGr would be a command in many programs.
        if (scanned == -1 || (state & ~1u) != 0 || scan == 0) {
            events.push_back(KeyInput(0, static_cast<WORD>(unit), KEYEVENTF_UNICODE));
            events.push_back(KeyInput(0, static_cast<WORD>(unit), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
            continue;
        }
        const bool shift = ((state & 1u) != 0) != (capsLock && vk >= 'A' && vk <= 'Z');
        if (shift) events.push_back(KeyInput(VK_SHIFT, kShiftScan, 0));
        events.push_back(KeyInput(vk, scan, 0));
        events.push_back(KeyInput(vk, scan, KEYEVENTF_KEYUP));
        if (shift) events.push_back(KeyInput(VK_SHIFT, kShiftScan, KEYEVENTF_KEYUP));
    }
    return events;
}

bool TypeText(std::wstring_view text, DWORD thread, std::chrono::milliseconds timeout) {
    if (text.empty()) return true;
    std::vector<INPUT> events =
        KeyEventsForText(text, GetKeyboardLayout(thread), (GetKeyState(VK_CAPITAL) & 1) != 0, InputMethodOpen(thread));
    events.push_back(KeyInput(kMarkerKey, 0, 0));
    const DWORD own = GetCurrentThreadId();
    const bool attached = thread != 0 && thread != own && AttachThreadInput(own, thread, TRUE);
    // The marker is held until read, and read as down, not by its toggle: once a thread has read
    // all its keys Wine copies the desktop's changed keys into its key state, and as attaching
    // clears that state, every second batch's toggle came back as it was.
    const auto markerDown = [] { return (GetKeyState(kMarkerKey) & 0x8000) != 0; };
    // The last batch's release not read yet would pass for this one's press.
    if (attached) PollUntil([&] { return !markerDown(); }, timeout);
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    bool read = sent == events.size();
    if (read && attached) {
        read = PollUntil(markerDown, timeout) || PollUntil(markerDown, kSecondWaitFactor * timeout);
    } else if (read && thread != 0 && thread != own) {
        // No key state to look at: a thread that answers a message is at least reading its queue.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        HWND window = GetGUIThreadInfo(thread, &info) ? (info.hwndFocus ? info.hwndFocus : info.hwndActive) : nullptr;
        DWORD_PTR answer = 0;
        read = window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                             static_cast<UINT>((1 + kSecondWaitFactor) * timeout.count()), &answer);
    }
    // Released whatever the wait gave: the user has no key to lift it with.
    if (sent == events.size()) {
        INPUT up = KeyInput(kMarkerKey, 0, KEYEVENTF_KEYUP);
        SendInput(1, &up, sizeof up);
    }
    if (attached) AttachThreadInput(own, thread, FALSE);
    return read;
}

FieldCaret ReadFieldCaret(HWND focus) { return FieldCaret{focus, SelectionOf(focus)}; }

bool HandForegroundTo(HWND topLevel, HWND focus, std::chrono::milliseconds timeout, const FieldCaret& caret) {
    if (!IsWindow(topLevel)) return false;
    const DWORD thread = GetWindowThreadProcessId(focus && IsWindow(focus) ? focus : topLevel, nullptr);
    const std::optional<DWORD> selection = focus && caret.field == focus ? caret.selection : SelectionOf(focus);
    ::SetForegroundWindow(topLevel);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const bool returned = PollUntil(
        [&] {
            if (GetForegroundWindow() != topLevel) return false;
            // Active: the thread has had its activation, and what that does with the focus.
            if (!GetGUIThreadInfo(thread, &info) || !info.hwndActive) return false;
            // A target without a focused window of its own (the frame of an application whose
            // text lives in another process) is done once it is active.
            if (!focus) return true;
            return info.hwndFocus == focus || (info.hwndFocus && GetAncestor(info.hwndFocus, GA_ROOT) == topLevel);
        },
        timeout);
    if (returned && focus) PutFocusBack(thread, focus, info.hwndFocus, selection);
    return returned;
}

bool WaitKeysReleased(const std::vector<int>& keys, std::chrono::milliseconds timeout) {
    RepeatGuard::Instance().Watch(keys);
    return PollUntil(
        [&] {
            for (const int key : keys)
                if (GetAsyncKeyState(key) & 0x8000) return false;
            return true;
        },
        timeout);
}

bool WaitKeysReleased(std::initializer_list<int> keys, std::chrono::milliseconds timeout) {
    return WaitKeysReleased(std::vector<int>(keys), timeout);
}

std::optional<DWORD> IntegrityLevelOfProcess(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return std::nullopt;
    ScopedKernelHandle owned(process);
    return IntegrityLevelOf(process);
}

std::optional<DWORD> OwnIntegrityLevel() {
    // Asked once and kept for the life of the process, an empty result included.
    static const std::optional<DWORD> own = IntegrityLevelOf(GetCurrentProcess());
    return own;
}

std::optional<bool> RunsAboveOwnIntegrity(HWND window) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(window, &pid) || pid == 0) return std::nullopt;
    const auto theirs = IntegrityLevelOfProcess(pid);
    const auto own = OwnIntegrityLevel();
    if (!theirs || !own) return std::nullopt;
    // Higher numbers mean more rights: 12288 (high) over 8192 (medium) gives true, equal levels
    // false.
    return *theirs > *own;
}

}  // namespace tarbelo
