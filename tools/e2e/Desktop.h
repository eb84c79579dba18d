// Drives and inspects a Windows desktop from inside it, for end-to-end tests and benchmarks.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarbelo::e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// For messages: "(12, 34)" and "[l, t, r, b]".
std::string Describe(POINT p);
std::string Describe(const RECT& r);
std::string DescribeWindow(HWND window);

// Every wait is bounded. These pump the calling thread's messages while they wait, so that a
// hot key held by this thread or a window of its own stays served.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout);
void Pause(Millis duration);

// --- Input, through SendInput: the path of a real keyboard and mouse.

struct KeyStroke {
    WORD vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Modifiers down, key down, key up, modifiers up, in one SendInput call, with scan codes.
bool SendKeyStroke(const KeyStroke& key);
// Parses a key script: plain characters are typed with the layout's keys (VkKeyScanW, so "*"
// is Shift+8 on a US layout); braces name keys and chords: {Enter}, {Space}, {Delete},
// {Ctrl+C}, {Ctrl+Shift+Space}. Empty on a syntax error, with the reason in error.
std::optional<std::vector<KeyStroke>> ParseKeys(std::string_view script, std::string* error);
// Sends the strokes one SendInput call each, a short gap apart. False when a stroke was refused.
bool SendKeys(std::string_view script, std::string* error = nullptr);
bool ClickAt(POINT screen);

// --- Windows.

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

struct ThreadFocus {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND caretWindow = nullptr;
    // Caret in screen coordinates; empty when the thread shows no caret.
    std::optional<RECT> caret;
};
std::optional<ThreadFocus> FocusOfThread(DWORD tid);
// The caret of the window's thread, in screen coordinates.
std::optional<RECT> CaretOf(HWND window);

// Brings a window of another process to the front and waits until it is the foreground.
bool BringToFront(HWND window, Millis timeout = 3s);

// Notepad and its Edit control.
HWND FindNotepad(DWORD pid = 0);
HWND NotepadEdit(HWND notepad);

// The pop-up window of tarbelo.exe (its window class), captioned "タルベロ".
HWND FindPopup(DWORD pid = 0);
// Shown, in front, and its thread's focus on it or on one of its children.
bool PopupHasFocus(HWND popup);

// A message box (#32770) and its static texts.
struct DialogInfo {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::vector<std::wstring> texts;
};
std::vector<DialogInfo> VisibleDialogs(DWORD pid);
// Presses the button with that command id (IDOK for a message box's OK).
bool PressDialogButton(HWND dialog, int id);

// --- Clipboard text (CF_UNICODETEXT; Windows converts from and to CF_TEXT).

std::optional<std::wstring> ClipboardText();
bool SetClipboardText(std::wstring_view text);

// --- A hot key held by this thread, as another program would take it.

class HotKeyHold {
public:
    HotKeyHold(UINT modifiers, UINT vk);
    ~HotKeyHold();
    HotKeyHold(const HotKeyHold&) = delete;
    HotKeyHold& operator=(const HotKeyHold&) = delete;
    bool Held() const { return held_; }

private:
    int id_;
    bool held_ = false;
};

// --- Processes.

class Process {
public:
    Process() = default;
    // The working folder is the executable's.
    static std::optional<Process> Start(const std::wstring& exe, const std::wstring& arguments = {});
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return handle_; }
    bool Running() const;
    // The exit code, when the process ended within the timeout.
    std::optional<DWORD> WaitExit(Millis timeout) const;
    void Kill();
    // Lets the process go on after this object is gone.
    void Detach();

private:
    HANDLE handle_ = nullptr;
    DWORD pid_ = 0;
};

// Process ids whose executable file name is name (case-insensitive), e.g. L"tarbelo.exe".
std::vector<DWORD> ProcessesNamed(std::wstring_view name);

struct MemoryUse {
    std::uint64_t workingSet = 0;
    std::uint64_t peakWorkingSet = 0;
    std::uint64_t privateBytes = 0;
};
std::optional<MemoryUse> MemoryOf(DWORD pid);

// Runs a Unix program from inside Wine and waits for it (ntdll's __wine_unix_spawnvp; Wine's
// CreateProcess starts Unix programs too but hands back no usable handles). Its exit status;
// empty when not under Wine.
std::optional<int> RunUnixProgram(const std::vector<std::string>& argv);
bool FileExists(const std::wstring& path);

// Folder of a Windows path, without the trailing separator.
std::wstring FolderOf(const std::wstring& path);

}  // namespace tarbelo::e2e
