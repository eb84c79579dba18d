/*
 * Drives and inspects a Windows desktop for tests: keys, clicks, windows, focus, dialogs,
 * clipboard and processes. A key script is parsed into KeyStroke values, which SendKeyStroke turns
 * into SendInput events. The effects show up in other processes at some later time, so waits poll
 * through WaitUntil, which also keeps this thread's messages moving. Window searches collect
 * handles first and then describe them through InfoOf, whose text query has a timeout against hung
 * programs. Failure is reported by false, null or an empty optional.
 */
#include "Desktop.h"

#include <tlhelp32.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <utility>

#include "ExternalNames.h"

namespace tarbelo::e2e {

namespace {

// The system's window class for dialog boxes, message boxes included.
constexpr std::wstring_view kDialogClass = L"#32770";

std::string Hex(std::uintptr_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

void PumpMessages() {
    MSG msg;
    // Peeking also delivers messages that other threads have sent to this thread's windows, such
    // as the clipboard owner, so their senders are not left blocked during a wait.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Many of these keys share a scan code with a key of the numeric pad, and the extended flag tells
// them apart: without it Left looks like the pad's 4.
bool IsExtendedKey(WORD vk) {
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_APPS: case VK_LWIN: case VK_RWIN:
        return true;
    default:
        return false;
    }
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code is filled in beside the virtual key for programs that read it from the key
    // message.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

struct NamedKey {
    std::string_view name;
    WORD vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN}, {"Space", VK_SPACE}, {"Back", VK_BACK},   {"Tab", VK_TAB},
    {"Esc", VK_ESCAPE},   {"Delete", VK_DELETE}, {"Insert", VK_INSERT}, {"Home", VK_HOME},
    {"End", VK_END},      {"PgUp", VK_PRIOR},  {"PgDn", VK_NEXT},   {"Left", VK_LEFT},
    {"Right", VK_RIGHT},  {"Up", VK_UP},       {"Down", VK_DOWN},
};

std::optional<KeyStroke> StrokeForChar(wchar_t ch) {
    // The low byte is the virtual key and the high byte the modifiers, as the current layout has
    // them. On a US layout '*' gives 0x0138: key 0x38, which is 8, with Shift. -1 means that no
    // key types the character.
    const SHORT scan = VkKeyScanW(ch);
    if (scan == -1) return std::nullopt;
    KeyStroke key;
    key.vk = LOBYTE(scan);
    key.shift = (HIBYTE(scan) & 1) != 0;
    key.ctrl = (HIBYTE(scan) & 2) != 0;
    key.alt = (HIBYTE(scan) & 4) != 0;
    return key;
}

// Reads the inside of a {...} group: modifiers first, then a named key, a function key or a single
// character. Names must match in case, so "enter" is an unknown key.
std::optional<KeyStroke> ParseBraced(std::string_view body, std::string* error) {
    KeyStroke key;
    struct Modifier {
        std::string_view prefix;
        bool KeyStroke::*flag;
    };
    static constexpr Modifier kModifiers[] = {
        {"Ctrl+", &KeyStroke::ctrl}, {"Shift+", &KeyStroke::shift}, {"Alt+", &KeyStroke::alt}};
    // Passes repeat until one strips nothing, so the order of modifiers is free: "Shift+Ctrl+A"
    // loses Shift+ in the first pass and Ctrl+ in the second.
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& m : kModifiers) {
            // The body must be longer than the prefix, so a modifier with no key after it stays in
            // place and ends as an unknown key.
            if (body.size() > m.prefix.size() && body.substr(0, m.prefix.size()) == m.prefix) {
                key.*m.flag = true;
                body.remove_prefix(m.prefix.size());
                more = true;
            }
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (body == named.name) {
            key.vk = named.vk;
            return key;
        }
    }
    // At least two characters, so that "F" alone remains the letter.
    if (body.size() >= 2 && body[0] == 'F' && std::all_of(body.begin() + 1, body.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        const int n = std::stoi(std::string(body.substr(1)));
        if (n >= 1 && n <= 24) {
            // The function keys have consecutive codes: F5 is VK_F1 + 4.
            key.vk = static_cast<WORD>(VK_F1 + n - 1);
            return key;
        }
    }
    if (body.size() == 1) {
        const char ch = body[0];
        if (ch >= 'a' && ch <= 'z') {
            // The virtual key of a letter is its upper-case ASCII code. Case adds no Shift within
            // braces, so {Ctrl+c} and {Ctrl+C} are the same stroke.
            key.vk = static_cast<WORD>(ch - 'a' + 'A');
            return key;
        }
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            key.vk = static_cast<WORD>(ch);
            return key;
        }
        if (auto typed = StrokeForChar(static_cast<wchar_t>(static_cast<unsigned char>(ch)))) {
            // Modifiers that the layout needs for the character join those spelled out: on a US
            // layout {Ctrl+*} becomes Ctrl+Shift+8.
            typed->ctrl = typed->ctrl || key.ctrl;
            typed->shift = typed->shift || key.shift;
            typed->alt = typed->alt || key.alt;
            return typed;
        }
    }
    if (error) *error = "unknown key {" + std::string(body) + "}";
    return std::nullopt;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    // Stores just the handle; the messages that describe a window are sent after the enumeration
    // is over.
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Owner of clipboard contents set by this process.
HWND ClipboardOwner() {
    // Created once, on the first call. As a message-only window it is not found by EnumWindows and
    // so stays out of TopLevelWindows.
    static HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    return owner;
}

bool OpenClipboardBounded() {
    // Opening fails while another program has the clipboard open, usually for a moment, hence the
    // retries.
    return WaitUntil([] { return OpenClipboard(ClipboardOwner()) != FALSE; }, 2s);
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    // The conversion calls treat a length of 0 as an error, so empty text is answered before them.
    if (utf8.empty()) return {};
    // The first call measures and the second one fills. With an explicit length no terminator is
    // counted, so the string gets exactly n units.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    // Measured and then filled in the same way as in Widen.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

std::string Describe(POINT p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string Describe(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
}

std::string DescribeWindow(HWND window) {
    if (!window) return "none";
    const WindowInfo info = InfoOf(window);
    return Hex(reinterpret_cast<std::uintptr_t>(window)) + " class \"" + Narrow(info.className) +
           "\" title \"" + Narrow(info.title) + "\" pid " + std::to_string(info.pid) +
           (info.visible ? " visible" : " hidden");
}

// The condition is tested at least once, even with a zero timeout, and once more at the deadline,
// so a change during the last sleep is not missed. It runs many times and should be cheap to
// repeat.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        PumpMessages();
        // Sleeps for 5 ms at most and wakes early when a message arrives for this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void Pause(Millis duration) {
    // A wait that cannot succeed, used instead of Sleep so that messages are still dispatched
    // meanwhile.
    WaitUntil([] { return false; }, duration);
}

bool SendKeyStroke(const KeyStroke& key) {
    std::vector<INPUT> inputs;
    const std::pair<bool, WORD> modifiers[] = {
        {key.ctrl, VK_CONTROL}, {key.shift, VK_SHIFT}, {key.alt, VK_MENU}};
    for (const auto& [held, vk] : modifiers)
        if (held) inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(key.vk, false));
    inputs.push_back(KeyInput(key.vk, true));
    // Modifiers are released in the reverse order of pressing. Ctrl+Shift+Space gives six events:
    // Ctrl, Shift and Space down, then Space, Shift and Ctrl up.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        if (it->first) inputs.push_back(KeyInput(it->second, true));
    // All events go in one call, so no other input can come between a modifier and its key.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size();
}

// The whole script is parsed before SendKeys types anything, so a mistake at its end leaves no
// half-typed input.
std::optional<std::vector<KeyStroke>> ParseKeys(std::string_view script, std::string* error) {
    std::vector<KeyStroke> strokes;
    const std::wstring wide = Widen(script);
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'{') {
            const size_t close = wide.find(L'}', i + 2);  // "{}}" names the brace key
            if (close == std::wstring::npos) {
                if (error) *error = "unclosed { in key script";
                return std::nullopt;
            }
            auto key = ParseBraced(Narrow(wide.substr(i + 1, close - i - 1)), error);
            if (!key) return std::nullopt;
            strokes.push_back(*key);
            // The loop's own increment then steps past the closing brace.
            i = close;
            continue;
        }
        // Outside braces case matters: 'A' comes back with Shift set, 'a' without.
        auto key = StrokeForChar(wide[i]);
        if (!key) {
            if (error) *error = "no key types \"" + Narrow(wide.substr(i, 1)) + "\"";
            return std::nullopt;
        }
        strokes.push_back(*key);
    }
    return strokes;
}

bool SendKeys(std::string_view script, std::string* error) {
    const auto strokes = ParseKeys(script, error);
    if (!strokes) return false;
    for (const KeyStroke& key : *strokes) {
        // A refusal here comes after the earlier strokes of the script have already been typed.
        if (!SendKeyStroke(key)) {
            if (error) *error = "SendInput refused a key, error " + std::to_string(GetLastError());
            return false;
        }
        Pause(5ms);
    }
    return true;
}

bool ClickAt(POINT screen) {
    // The move goes through the input queue too, so the press cannot overtake it; the
    // normalised coordinates are rounded up so that they map back onto the same pixel.
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    INPUT move{};
    move.type = INPUT_MOUSE;
    // At a width of 1920, x = 100 gives 3414, which maps back to 3414 * 1920 / 65536 = 100.02,
    // pixel 100. Rounded down it would be 3413 and 99.99, pixel 99.
    move.mi.dx = (screen.x * 65536 + width - 1) / width;
    move.mi.dy = (screen.y * 65536 + height - 1) / height;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(1, &move, sizeof(INPUT)) != 1) return false;
    POINT cursor{};
    // The press carries no position and lands wherever the pointer is, so the pointer must have
    // arrived first.
    if (!WaitUntil([&] { return GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y; }, 2s))
        return false;
    INPUT press[2]{};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Press and release travel together, so the button cannot be left down between two calls.
    return SendInput(2, press, sizeof(INPUT)) == 2;
}

WindowInfo InfoOf(HWND window) {
    WindowInfo info;
    info.hwnd = window;
    info.tid = GetWindowThreadProcessId(window, &info.pid);
    wchar_t buffer[256];
    const int n = GetClassNameW(window, buffer, 256);
    // A length of 0 means that the call failed, for instance because the window has gone; the name
    // is then empty and the buffer is not read.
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
        // A pid of 0 takes windows of all processes. The filter comes before InfoOf, so no text
        // messages go to programs outside it.
        if (pid == 0 || owner == pid) windows.push_back(InfoOf(window));
    }
    return windows;
}

std::vector<WindowInfo> ChildWindows(HWND parent) {
    std::vector<HWND> handles;
    // The enumeration goes down through all levels, so children of children are in the list too.
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&handles));
    std::vector<WindowInfo> windows;
    for (HWND window : handles) windows.push_back(InfoOf(window));
    return windows;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    // Sent as a message because GetWindowText does not fetch the text of a control in another
    // process. A program that hangs costs 2 s at most here and yields an empty string.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    // WM_GETTEXT counts the terminator in the buffer size, hence the extra unit.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    // The text may change between the two messages, so the count actually copied decides, capped
    // at the measured length. This also drops the terminator.
    text.resize(std::min<size_t>(copied, length));
    return text;
}

bool SetTextOf(HWND window, std::wstring_view text) {
    // A view need not end in a terminator, which WM_SETTEXT relies on.
    const std::wstring copy(text);
    DWORD_PTR result = 0;
    // The first test says that the message was answered in time, the second that the window
    // accepted the text.
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()),
                               SMTO_ABORTIFHUNG, 2000, &result) != 0 &&
           result != 0;
}

std::optional<RECT> WindowRect(HWND window) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return std::nullopt;
    return rect;
}

bool IsVisible(HWND window) { return IsWindowVisible(window) != FALSE; }

HWND Foreground() { return GetForegroundWindow(); }

std::optional<ThreadFocus> FocusOfThread(DWORD tid) {
    GUITHREADINFO gti{};
    // GetGUIThreadInfo refuses a structure whose size is not set.
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(tid, &gti)) return std::nullopt;
    ThreadFocus focus;
    focus.active = gti.hwndActive;
    focus.focus = gti.hwndFocus;
    focus.caretWindow = gti.hwndCaret;
    if (gti.hwndCaret) {
        RECT caret = gti.rcCaret;
        // The caret comes in client coordinates of its window; mapping to a null window makes them
        // screen coordinates. A RECT is converted as its two corner points.
        MapWindowPoints(gti.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
        focus.caret = caret;
    }
    return focus;
}

std::optional<RECT> CaretOf(HWND window) {
    // A thread that cannot be queried and a thread without a caret both give an empty result.
    const auto focus = FocusOfThread(GetWindowThreadProcessId(window, nullptr));
    if (!focus) return std::nullopt;
    return focus->caret;
}

bool BringToFront(HWND window, Millis timeout) {
    return WaitUntil(
        [window] {
            if (Foreground() == window) return true;
            // Windows may refuse the request or carry it out later, so it is repeated after a
            // short pause until the window is in front or the time is up.
            SetForegroundWindow(window);
            Pause(20ms);
            return Foreground() == window;
        },
        timeout);
}

HWND FindNotepad(DWORD pid) {
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.className == L"Notepad" && w.visible) return w.hwnd;
    return nullptr;
}

HWND NotepadEdit(HWND notepad) {
    return notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
}

HWND FindPopup(DWORD pid) {
    // Visibility is not asked for, so a hidden pop-up is found as well; waiting for it to hide
    // depends on that.
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.className == Widen(names::kPopupClassName) && w.title == Widen(names::kApplicationTitle)) return w.hwnd;
    return nullptr;
}

bool PopupHasFocus(HWND popup) {
    // Visible too: the pop-up asks for the foreground before it shows itself.
    if (!popup || !IsVisible(popup) || Foreground() != popup) return false;
    const auto focus = FocusOfThread(GetWindowThreadProcessId(popup, nullptr));
    // The focus may sit on the pop-up itself or on any window inside it.
    return focus && focus->focus && (focus->focus == popup || IsChild(popup, focus->focus));
}

std::vector<DialogInfo> VisibleDialogs(DWORD pid) {
    std::vector<DialogInfo> dialogs;
    for (const WindowInfo& w : TopLevelWindows(pid)) {
        if (w.className != kDialogClass || !w.visible) continue;
        DialogInfo dialog{w.hwnd, w.title, {}};
        for (const WindowInfo& child : ChildWindows(w.hwnd)) {
            std::wstring cls = child.className;
            // Window class names ignore case and programs register or report "Static" and "static"
            // alike, so the comparison is made in lower case.
            std::transform(cls.begin(), cls.end(), cls.begin(), ::towlower);
            if (cls == L"static" && !child.title.empty()) dialog.texts.push_back(child.title);
        }
        dialogs.push_back(std::move(dialog));
    }
    return dialogs;
}

bool PressDialogButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // Posted with the same parameters as a real click. True means that the message was queued, not
    // that the dialog has acted on it.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != FALSE;
}

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboardBounded()) return std::nullopt;
    // Stays empty when the clipboard has no text, which differs from a present but empty string.
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Another program's data need not be terminated within its block.
            const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < capacity && chars[length] != L'\0') ++length;
            // The copy is made before the clipboard closes, because the block remains the
            // clipboard's property.
            text = std::wstring(chars, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool SetClipboardText(std::wstring_view text) {
    if (!OpenClipboardBounded()) return false;
    // Emptying also makes the window that opened the clipboard its owner, which SetClipboardData
    // needs.
    bool ok = EmptyClipboard() != FALSE;
    if (ok) {
        // The clipboard takes moveable memory; the extra unit is for the terminator.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        ok = memory != nullptr;
        if (ok) {
            auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
            std::copy(text.begin(), text.end(), chars);
            chars[text.size()] = L'\0';
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            // Once the clipboard has accepted the block it must not be freed here.
            if (!ok) GlobalFree(memory);
        }
    }
    CloseClipboard();
    return ok;
}

HotKeyHold::HotKeyHold(UINT modifiers, UINT vk) {
    // Each instance gets its own id, so several keys can be held at once in one thread.
    static int nextId = 0x7000;
    id_ = nextId++;
    // Without a window the hot key belongs to the calling thread, so the object has to be
    // destroyed on that same thread. A key that another program has registered leaves held_ false.
    held_ = RegisterHotKey(nullptr, id_, modifiers | MOD_NOREPEAT, vk) != FALSE;
}

HotKeyHold::~HotKeyHold() {
    if (held_) UnregisterHotKey(nullptr, id_);
}

std::optional<Process> Process::Start(const std::wstring& exe, const std::wstring& arguments) {
    // The quotes keep a path with blanks together as the first argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const std::wstring folder = FolderOf(exe);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The command line is passed through data() because CreateProcessW may write into it. The
    // program starts in its own folder, or in the caller's when exe has no folder part.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return std::nullopt;
    CloseHandle(pi.hThread);
    Process process;
    process.handle_ = pi.hProcess;
    process.pid_ = pi.dwProcessId;
    return process;
}

// Closing the handle does not end the process; that takes Kill.
Process::~Process() {
    if (handle_) CloseHandle(handle_);
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (handle_) CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

bool Process::Running() const {
    // A wait of 0 ms only looks: the handle stays unsignalled while the process lives, which shows
    // as WAIT_TIMEOUT.
    return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(Millis timeout) const {
    if (!handle_) return std::nullopt;
    // Polled instead of one long wait, so this thread's messages are served meanwhile. Empty means
    // no process or a timeout.
    if (!WaitUntil([this] { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }, timeout))
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Kill() {
    if (Running()) {
        TerminateProcess(handle_, 1);
        // TerminateProcess returns before the process has ended, so this waits up to 5 s for the
        // end.
        WaitForSingleObject(handle_, 5000);
    }
}

void Process::Detach() {
    // Lets the process run on without this object; afterwards Running is false and WaitExit gives
    // nothing.
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
    pid_ = 0;
}

std::vector<DWORD> ProcessesNamed(std::wstring_view name) {
    std::vector<DWORD> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    const std::wstring wanted(name);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, wanted.c_str()) == 0) pids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return pids;
}

std::optional<MemoryUse> MemoryOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return std::nullopt;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    std::optional<MemoryUse> use;
    // The call is declared for the shorter structure; the size passed tells it to fill in the
    // private bytes as well.
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        use = MemoryUse{counters.WorkingSetSize, counters.PeakWorkingSetSize,
                        counters.PrivateUsage};
    CloseHandle(process);
    return use;
}

std::optional<int> RunUnixProgram(const std::vector<std::string>& argv) {
    using SpawnFn = LONG(WINAPI*)(char* const*, int);
    // Cast through void(*)(): the one function type that converts to any other without warning.
    static const auto spawn = reinterpret_cast<SpawnFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    // The function is an export of Wine's ntdll; on Windows the lookup gives null and the result
    // is empty.
    if (!spawn || argv.empty()) return std::nullopt;
    // The call wants writable, null-terminated strings, so it gets pointers into copies that live
    // until it returns.
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return static_cast<int>(spawn(pointers.data(), 1));
}

bool FileExists(const std::wstring& path) {
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FolderOf(const std::wstring& path) {
    // Takes either kind of slash: C:\app\a.exe gives C:\app, and a bare file name gives an empty
    // string.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace tarbelo::e2e
