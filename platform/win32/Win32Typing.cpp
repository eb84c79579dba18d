/*
 * Puts another window in front, types text into it as keyboard input and compares process
 * integrity levels. The waits share one polling loop, which tests a condition against a deadline
 * while this thread still answers sent messages. Text becomes key events followed by a marker key,
 * whose toggle state shows how far the receiving thread has read. The integrity checks go from
 * window to process to token, and an empty result means that a step failed.
 */
#include "Win32Typing.h"

#include "ScopedWin.h"

namespace tarbelo {

namespace {

using Clock = std::chrono::steady_clock;

// Unassigned in every Windows version; no layout types anything with it.
constexpr WORD kMarkerKey = 0xE8;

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

}  // namespace

std::vector<INPUT> UnicodeKeyEvents(std::wstring_view text) {
    std::vector<INPUT> events;
    events.reserve(2 * text.size());
    for (const wchar_t unit : text) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            // The unit travels in wScan while wVk stays 0, as KEYEVENTF_UNICODE requires. "ab"
            // makes four events: a down, a up, b down, b up.
            in.ki.wScan = static_cast<WORD>(unit);
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            events.push_back(in);
        }
    }
    return events;
}

bool SendUnicodeText(std::wstring_view text, DWORD thread, std::chrono::milliseconds timeout) {
    if (text.empty()) return true;
    std::vector<INPUT> events = UnicodeKeyEvents(text);
    for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = kMarkerKey;
        in.ki.dwFlags = up;
        events.push_back(in);
    }
    const DWORD own = GetCurrentThreadId();
    // Attached threads share one key state; without that the marker cannot be observed, so the
    // wait below is skipped.
    const bool attached = thread != 0 && thread != own && AttachThreadInput(own, thread, TRUE);
    // The low bit flips on each press, so it must be noted before sending. If it was 0, reading 1
    // later means the marker's key-down was read, even when its key-up has been read too.
    const SHORT toggled = GetKeyState(kMarkerKey) & 1;
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    if (attached) {
        if (sent == events.size()) PollUntil([&] { return (GetKeyState(kMarkerKey) & 1) != toggled; }, timeout);
        AttachThreadInput(own, thread, FALSE);
    }
    // A wait that timed out does not count as failure here.
    return sent == events.size();
}

bool HandForegroundTo(HWND topLevel, HWND focus, std::chrono::milliseconds timeout) {
    if (!IsWindow(topLevel)) return false;
    // The focused control may belong to another thread than its top-level window; a focus handle
    // no longer valid falls back to the top-level one.
    const DWORD thread = GetWindowThreadProcessId(focus && IsWindow(focus) ? focus : topLevel, nullptr);
    ::SetForegroundWindow(topLevel);
    return PollUntil(
        [&] {
            if (GetForegroundWindow() != topLevel) return false;
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            if (!GetGUIThreadInfo(thread, &info)) return false;
            // A target without a focused window of its own (the frame of an application whose
            // text lives in another process) is done once it is active. An application that
            // puts its focus back on another of its windows is typed into there, as a keyboard
            // would type.
            if (!focus) return info.hwndActive != nullptr;
            return info.hwndFocus == focus || (info.hwndFocus && GetAncestor(info.hwndFocus, GA_ROOT) == topLevel);
        },
        timeout);
}

bool WaitKeysReleased(const std::vector<int>& keys, std::chrono::milliseconds timeout) {
    return PollUntil(
        [&] {
            // The high bit means down at this moment. An empty list succeeds at once.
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
