/*
 * Drives real windows for the end-to-end cases. It starts notepad and tarbelo.exe, sends them
 * keys, clicks and settings, and polls with WaitUntil until the screen shows what a case expects;
 * most helpers return a testing::AssertionResult that tells what was seen instead. One notepad is
 * shared between cases and started anew when it or its windows are gone, while PopupTest starts
 * tarbelo.exe in SetUp and closes it in TearDown. The settings file is written before
 * StartTarbelo, because the version stored there decides whether the start counts as a first one.
 */
#include "E2eFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <system_error>
#include <thread>

namespace tarbelo::e2e {

namespace {

std::string Quoted(std::wstring_view text) { return "\"" + sys::Narrow(text) + "\""; }

// The foreground window and the focus inside a thread can differ, and a wait may fail on either,
// so both go into the message. A null window, or a thread whose focus cannot be read, leaves just
// the foreground part.
std::string DescribeFocus(HWND window) {
    std::string text = "foreground " + DescribeWindow(Foreground());
    if (window) {
        if (const auto focus = FocusOfThread(GetWindowThreadProcessId(window, nullptr)))
            text += "; focus of its thread " + DescribeWindow(focus->focus);
    }
    return text;
}

// The handles belong to this one process: EnsureNotepad looks both up again after each start, and
// they are stale once it has ended.
struct NotepadProcess {
    Process process;
    HWND window = nullptr;
    HWND edit = nullptr;
};

// Made on the first call and kept until the test program exits, so the cases share one notepad
// instead of paying for a start each.
NotepadProcess& TheNotepad() {
    static NotepadProcess notepad;
    return notepad;
}

// Reuses the running notepad or replaces it whole; it never mends a part. The window is searched
// by process id, so a notepad that someone else has open is not taken for it.
testing::AssertionResult EnsureNotepad() {
    NotepadProcess& np = TheNotepad();
    // All three are checked because a window can be gone while its process lives on. IsWindow is
    // false for a null handle, so the first call goes on to the start.
    if (np.process.Running() && IsWindow(np.window) && IsWindow(np.edit)) return testing::AssertionSuccess();
    np.process.Kill();
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    auto started = Process::Start(std::wstring(system) + L"\\notepad.exe");
    if (!started) return testing::AssertionFailure() << "notepad.exe did not start, error " << GetLastError();
    np.process = std::move(*started);
    const DWORD pid = np.process.Pid();
    // The first program of a fresh prefix also brings the desktop up: give it time.
    if (!WaitUntil([&] { return (np.window = FindNotepad(pid)) != nullptr; }, 40s))
        return testing::AssertionFailure() << "notepad showed no window within 40 s";
    // If this stays null, the next call finds it through IsWindow and starts a fresh notepad.
    np.edit = NotepadEdit(np.window);
    if (!np.edit) return testing::AssertionFailure() << "notepad has no Edit control";
    return testing::AssertionSuccess();
}

}  // namespace

// Each window goes on a line of its own, led by the line break. Callers therefore end their text
// with "windows:" and no space; " none" brings its own.
std::string DescribeWindowsOf(DWORD pid) {
    std::string text;
    for (const WindowInfo& w : TopLevelWindows(pid)) text += "\n  " + DescribeWindow(w.hwnd);
    return text.empty() ? " none" : text;
}

// The error_code overload turns a failed query into false instead of an exception.
bool FileExists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// Every caller gets the same object by reference, so a value set through one call is seen by all
// later ones.
E2eOptions& Options() {
    static E2eOptions options;
    return options;
}

// An explicit option wins. Otherwise the part after the last dot is replaced: "D:\t\tarbelo.exe"
// gives "D:\t\tarbelo.Ini", and a path without a dot just gets the ending added.
std::wstring SettingsFile() {
    if (!Options().settingsFile.empty()) return Options().settingsFile;
    const std::wstring& exe = Options().tarbeloExe;
    const size_t dot = exe.find_last_of(L'.');
    return (dot == std::wstring::npos ? exe : exe.substr(0, dot)) + L".Ini";
}

// Clicks through the X server rather than with a Windows call, so the event takes the way of a
// real mouse. The point is in X display coordinates, and the buttons are numbered as X does: 1
// left, 2 middle, 3 right.
testing::AssertionResult XClick(POINT at, int button) {
    const auto status = RunUnixProgram(
        {"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", std::to_string(button)});
    // No status means that the program could not be run, a non-zero one that it failed.
    if (!status || *status != 0)
        return testing::AssertionFailure() << "xdotool could not click at " << at.x << "," << at.y;
    return testing::AssertionSuccess();
}

// The X server keeps a focus of its own, which can lag behind the one Windows calls report. The
// property is read from the root window, since a child control has no X window noted there.
testing::AssertionResult WaitXFocusOn(HWND window, Millis timeout) {
    HWND top = GetAncestor(window, GA_ROOT);
    // Wine's own note of a top-level window's X window.
    const auto xWindow = reinterpret_cast<std::uintptr_t>(GetPropW(top, L"__wine_x11_whole_window"));
    if (!xWindow) return testing::AssertionFailure() << "no X window for " << DescribeWindow(top);
    // The quotes keep the comparison valid when xdotool prints nothing: an empty text is then
    // simply unequal, and the poll goes on.
    const std::string test = "test \"$(xdotool getwindowfocus 2>/dev/null)\" = " + std::to_string(xWindow);
    if (WaitUntil([&] { return RunUnixProgram({"sh", "-c", test}).value_or(-1) == 0; }, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the X focus did not come to " << DescribeWindow(top) << " (X window "
                                       << xWindow << "); foreground " << DescribeWindow(Foreground());
}

// Returns "(none)" when the file, the section or the key is missing, while a key with nothing
// behind its "=" gives an empty string. The first match wins, and names must match in case.
std::wstring StoredKey(std::string_view section, std::string_view key) {
    // Shared for deleting too: the program replaces the file while the test may be reading it,
    // and a reader that forbids that would make the program's save fail on Windows. Wine
    // refuses the replace while any reader is open; the program waits such a moment out.
    std::string bytes;
    HANDLE file =
        CreateFileW(SettingsFile().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
        CloseHandle(file);
    }
    // A face name the code page cannot hold makes the program write the file in UTF-16.
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        // The two bytes of the mark are left out: FF FE 41 00 has 4 bytes, so (4 - 2) / 2 = 1
        // character, built from bytes 2 and 3 as 0x41 | 0x00 << 8. The casts to unsigned char stop
        // bytes from 0x80 up from being sign-extended into the other half.
        std::wstring wide((bytes.size() - 2) / 2, L'\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        // Narrowed so that the one line parser below serves both encodings.
        bytes = sys::Narrow(wide);
    }
    std::istringstream lines(bytes);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        // getline takes off only the line feed; a carriage return left here would spoil the
        // section comparison and end up in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Any line that opens with a bracket ends the section before it, so the same key in
            // another section is not picked up.
            inSection = line == "[" + std::string(section) + "]";
        } else if (inSection && line.rfind(std::string(key) + "=", 0) == 0) {
            return sys::Widen(line.substr(key.size() + 1));
        }
    }
    return L"(none)";
}

// A missing file or key counts as version 0, which StartTarbelo takes for a first start because it
// differs from kProgramVersion.
int StoredVersion() {
    const std::wstring value = StoredKey("System", "Version");
    return value == L"(none)" ? 0 : std::stoi(value);
}

// Replaces the whole file, so settings not in the text are gone. Lines are to end in a bare line
// feed, which is turned into CR LF here.
bool WriteSettingsFile(std::string_view text) {
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Binary, as text mode on Windows would put a second carriage return before each line feed.
    std::ofstream out(std::filesystem::path(SettingsFile()), std::ios::binary | std::ios::trunc);
    out << crlf;
    // Flushing first lets a failed write show in the result rather than be lost when the stream
    // closes.
    return static_cast<bool>(out.flush());
}

// Blocks while the picture is taken, so the windows wanted on it must stay as they are until this
// returns. Without an artifacts folder it does nothing, and a picture that never comes does not
// fail the case.
void RequestScreenshot(const std::string& name) {
    if (Options().artifacts.empty()) return;
    const std::filesystem::path request(Options().artifacts + L"\\" + sys::Widen(name) + L".want");
    std::ofstream(request).close();
    // The runner removes the request once the picture is saved, or given up on.
    WaitUntil([&] { return !std::filesystem::exists(request); }, 10s);
}

// Works in three stages: start the process, find its pop-up window, then wait until start-up has
// settled. Message boxes that are still open at the end are handed over in out.dialogs, not
// answered.
testing::AssertionResult StartTarbelo(Tarbelo& out) {
    // Read before the start, because the program writes its version while starting up and the
    // answer would be lost.
    const bool firstStart = StoredVersion() != kProgramVersion;
    auto started = Process::Start(Options().tarbeloExe);
    // Wine under load now and then fails a start with an internal error, before any of the
    // program runs: one more try then.
    if (!started && GetLastError() == ERROR_INTERNAL_ERROR) {
        std::this_thread::sleep_for(200ms);
        started = Process::Start(Options().tarbeloExe);
    }
    if (!started)
        return testing::AssertionFailure() << "tarbelo.exe did not start from " << sys::Narrow(Options().tarbeloExe)
                                           << ", error " << GetLastError();
    out.process = std::move(*started);
    out.dialogs.clear();
    const DWORD pid = out.process.Pid();
    // Just a head start, with its result ignored; the search for the pop-up below decides.
    WaitForInputIdle(out.process.Handle(), 10000);
    // An ended process also stops the wait, so a crash is reported at once instead of after 10 s.
    // That is why the pop-up is tested again afterwards.
    if (!WaitUntil([&] { return (out.popup = FindPopup(pid)) || !out.process.Running(); }, 10s) || !out.popup) {
        const auto code = out.process.WaitExit(0ms);
        const auto running = ProcessesNamed(L"tarbelo.exe");
        return testing::AssertionFailure() << "tarbelo.exe made no pop-up window within 10 s"
                                           << (code ? "; it ended with code " + std::to_string(*code) : std::string())
                                           << (code && !running.empty() ? " (another tarbelo.exe is running)" : "")
                                           << "; its windows:" << DescribeWindowsOf(pid);
    }

    // Waits for the message loop: nothing on the screen but message boxes, for a while, and
    // the thread answers. The first-run about box closes itself after 15 s; it is closed
    // here at once.
    std::set<HWND> closed;
    auto stableSince = std::chrono::steady_clock::now();
    // Equal to no real count, so the first pass always restarts the quiet time.
    size_t lastCount = SIZE_MAX;
    const bool idle = WaitUntil(
        [&] {
            if (!out.process.Running()) return true;
            std::vector<WindowInfo> shown;
            for (const WindowInfo& w : TopLevelWindows(pid))
                if (w.visible && w.hwnd != out.popup) shown.push_back(w);
            const auto now = std::chrono::steady_clock::now();
            // On a first start nothing counts as settled until the version is stored. Each box
            // gets WM_CLOSE once, as it may still be visible on the next polls.
            if (firstStart && StoredVersion() != kProgramVersion) {
                // Before the version is written only the first-run about box shows.
                for (const WindowInfo& w : shown)
                    if (closed.insert(w.hwnd).second) PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
                stableSince = now;
                return false;
            }
            // A visible window that is no dialog, or a changed number of boxes, restarts the quiet
            // time.
            if (!std::all_of(shown.begin(), shown.end(), IsDialog) || shown.size() != lastCount) {
                lastCount = shown.size();
                stableSince = now;
                return false;
            }
            DWORD_PTR result = 0;
            if (shown.empty() && !SendMessageTimeoutW(out.popup, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) {
                stableSince = now;
                return false;
            }
            // A box that appears 200 ms into the quiet time sets stableSince anew, so the wait
            // ends 300 ms after that box at the earliest.
            return now - stableSince >= 300ms;
        },
        30s);
    // Has to come before the test of idle, which is also true when the process ended.
    if (!out.process.Running()) {
        return testing::AssertionFailure()
               << "tarbelo.exe ended during start-up with code " << out.process.WaitExit(0ms).value_or(0);
    }
    if (!idle) {
        return testing::AssertionFailure()
               << "tarbelo.exe did not settle within 30 s; its windows:" << DescribeWindowsOf(pid);
    }
    out.dialogs = VisibleDialogs(pid);
    return testing::AssertionSuccess();
}

// Closes the program through its pop-up and answers each box on the way with OK, adding its texts
// to boxTexts unless that is null. The process is killed if it will not end, so that it cannot
// disturb the next case.
testing::AssertionResult StopTarbelo(Tarbelo& tarbelo, std::vector<std::wstring>* boxTexts) {
    if (!tarbelo.process.Running()) {
        return testing::AssertionFailure()
               << "tarbelo.exe had already ended, code " << tarbelo.process.WaitExit(0ms).value_or(0);
    }
    if (!tarbelo.popup) {
        tarbelo.process.Kill();
        return testing::AssertionFailure() << "tarbelo.exe had no pop-up window to close; killed it";
    }
    PostMessageW(tarbelo.popup, WM_CLOSE, 0, 0);
    std::set<HWND> answered;
    const bool ended = WaitUntil(
        [&] {
            for (const DialogInfo& box : VisibleDialogs(tarbelo.process.Pid())) {
                // A box may stay visible for some polls after its button was pressed; without the
                // set its texts would be collected twice.
                if (!answered.insert(box.hwnd).second) continue;
                if (boxTexts)
                    for (const std::wstring& text : box.texts) boxTexts->push_back(text);
                PressDialogButton(box.hwnd, IDOK);
            }
            return !tarbelo.process.Running();
        },
        5s);
    if (!ended) {
        // Taken before the kill, after which there would be no windows left to describe.
        const std::string windows = DescribeWindowsOf(tarbelo.process.Pid());
        tarbelo.process.Kill();
        return testing::AssertionFailure()
               << "closing the pop-up window did not end tarbelo.exe within 5 s; killed it; its windows:" << windows;
    }
    return testing::AssertionSuccess();
}

void EndNotepad() { TheNotepad().process.Kill(); }

// A fixed place and size and an empty text give each case the same start, whatever the one before
// left in the shared notepad.
void NotepadTest::SetUp() {
    ASSERT_TRUE(EnsureNotepad());
    ASSERT_TRUE(MoveWindow(Notepad(), 40, 60, 700, 420, TRUE));
    SetNotepadText(L"");
    ASSERT_TRUE(NotepadInFront());
}

HWND NotepadTest::Notepad() const { return TheNotepad().window; }
HWND NotepadTest::Edit() const { return TheNotepad().edit; }

// Returns void because ASSERT_TRUE leaves the function without a value.
void NotepadTest::SetNotepadText(std::wstring_view text) {
    ASSERT_TRUE(SetEditText(Edit(), text)) << "notepad's Edit refused the text";
}

testing::AssertionResult NotepadTest::NotepadInFront() {
    if (!BringToFront(Notepad()))
        return testing::AssertionFailure() << "notepad did not come to the front; " << DescribeFocus(Notepad());
    return WaitEditCaret();
}

// Takes the caret as settled when it is the same before and after a WM_NULL that the Edit's thread
// has answered. The caret argument, if given, gets the last position seen, even when the wait
// fails.
testing::AssertionResult NotepadTest::WaitEditCaret(std::optional<RECT>* caret, Millis timeout) {
    const DWORD tid = GetWindowThreadProcessId(Notepad(), nullptr);
    const auto editCaret = [&]() -> std::optional<RECT> {
        const auto focus = FocusOfThread(tid);
        // A caret in another control of the thread does not count.
        return focus && focus->focus == Edit() ? focus->caret : std::nullopt;
    };
    std::optional<RECT> seen;
    const bool settled = WaitUntil(
        [&] {
            const auto before = editCaret();
            DWORD_PTR result = 0;
            if (!before || !SendMessageTimeoutW(Edit(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) return false;
            seen = editCaret();
            return seen && EqualRect(&*seen, &*before);
        },
        timeout);
    if (caret) *caret = seen;
    if (!settled)
        return testing::AssertionFailure()
               << "notepad's Edit has no focus or no settled caret; " << DescribeFocus(Notepad());
    return testing::AssertionSuccess();
}

// Moves the whole window so that its caret lands on the target, in screen pixels. With the
// window's left at 40, the caret at 44 and the target at 200, x is 40 + 200 - 44 = 196: both shift
// by 156.
testing::AssertionResult NotepadTest::PlaceCaretAt(POINT target) {
    std::optional<RECT> caret;
    if (auto settled = WaitEditCaret(&caret); !settled) return settled;
    const auto window = WindowRect(Notepad());
    if (!caret || !window) return testing::AssertionFailure() << "notepad shows no caret";
    const int x = window->left + target.x - caret->left;
    const int y = window->top + target.y - caret->top;
    MoveWindow(Notepad(), x, y, window->right - window->left, window->bottom - window->top, TRUE);
    std::optional<RECT> now;
    // The caret is read back, since the move alone does not prove where it ended up.
    const bool placed = WaitUntil(
        [&] {
            now = CaretOf(Notepad());
            return now && now->left == target.x && now->top == target.y;
        },
        2s);
    if (!placed)
        return testing::AssertionFailure()
               << "caret expected at " << Describe(target) << ", seen at "
               << (now ? Describe(*now) : std::string("none")) << " with notepad moved to " << Describe(POINT{x, y});
    return testing::AssertionSuccess();
}

testing::AssertionResult NotepadTest::WaitNotepadText(std::wstring_view expected, Millis timeout) {
    std::wstring seen;
    if (WaitUntil([&] { return (seen = NotepadText()) == expected; }, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "notepad expected to show " << Quoted(expected) << ", shows " << Quoted(seen);
}

// The wait is turned round: it looks for a change, so success takes the full quiet time and a
// failure returns at once.
testing::AssertionResult NotepadTest::NotepadTextStays(std::wstring_view expected, Millis quiet) {
    std::wstring seen;
    if (!WaitUntil([&] { return (seen = NotepadText()) != expected; }, quiet)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "notepad expected to stay " << Quoted(expected) << ", became "
                                       << Quoted(seen);
}

// A clipboard without text differs from one that holds an empty text: no value is unequal to any
// expected string, L"" included.
testing::AssertionResult NotepadTest::WaitClipboard(std::wstring_view expected, Millis timeout) {
    std::optional<std::wstring> seen;
    if (WaitUntil([&] { return (seen = ClipboardText()) == expected; }, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "clipboard expected to hold " << Quoted(expected) << ", holds "
                                       << (seen ? Quoted(*seen) : std::string("no text"));
}

void PopupTest::SetUp() {
    NotepadTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so its failure has to be asked
    // for here.
    if (HasFatalFailure()) return;
    // Every case starts with the default settings, whatever an earlier one saved.
    if (!FirstStart()) {
        // The version line keeps StartTarbelo from treating this as a first start.
        ASSERT_TRUE(WriteSettingsFile("[System]\nVersion=" + std::to_string(kProgramVersion) + "\n"));
    }
    ASSERT_TRUE(StartTarbelo(tarbelo_));
    // Each box is reported without stopping, and the ASSERT after the loop then ends the set-up.
    for (const DialogInfo& box : tarbelo_.dialogs)
        ADD_FAILURE() << "unexpected message box at start-up: " << Quoted(box.texts.empty() ? L"" : box.texts[0]);
    ASSERT_TRUE(tarbelo_.dialogs.empty());
    ASSERT_FALSE(IsVisible(Popup())) << "the pop-up must stay hidden at start-up";
    ASSERT_TRUE(NotepadInFront());
}

namespace {

// A failed case may leave its dialogs open. Closing the program under them answers them with
// OK, which saves what the case never meant to save, and the boxes that follow would fail the
// next cases: they are cancelled first, the innermost (enabled) one at a time.
void CancelDialogsLeftOpen(DWORD pid, HWND popup) {
    std::set<HWND> closeSent;
    const bool closed = WaitUntil(
        [&] {
            bool any = false;
            for (const WindowInfo& w : TopLevelWindows(pid)) {
                if (!w.visible || w.hwnd == popup || !IsDialog(w)) continue;
                any = true;
                if (!IsWindowEnabled(w.hwnd)) continue;  // the owner of a modal one
                // The first pass asks a box to close; one still there on a later pass gets No, if
                // it has that button but no Cancel.
                if (closeSent.insert(w.hwnd).second) {
                    std::printf("closing what the case left open: %s\n", DescribeWindow(w.hwnd).c_str());
                    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
                } else if (GetDlgItem(w.hwnd, IDNO) && !GetDlgItem(w.hwnd, IDCANCEL)) {
                    PressDialogButton(w.hwnd, IDNO);  // a Yes/No box does not take WM_CLOSE
                }
            }
            return !any;
        },
        5s);
    if (!closed) std::printf("dialogs still open after the case:%s\n", DescribeWindowsOf(pid).c_str());
}

}  // namespace

// The order matters: dialogs left by a failed case are cancelled before StopTarbelo, which would
// press OK in them.
void PopupTest::TearDown() {
    if (HasFailure() && !replay_.empty()) {
        // Its JSON lines show what the pop-up should have shown and typed at each step.
        std::string lines;
        for (const std::string& line : replay_) lines += "\n  " + line;
        std::printf("this case as the input of tarbelo-cli:%s\n", lines.c_str());
    }
    // A set-up that failed before the program started leaves nothing to close.
    if (!tarbelo_.process.Handle()) return;
    if (HasFailure()) CancelDialogsLeftOpen(TarbeloPid(), Popup());
    std::vector<std::wstring> texts;
    EXPECT_TRUE(StopTarbelo(tarbelo_, &texts));
    for (const std::wstring& text : texts) ADD_FAILURE() << "message box while closing: " << Quoted(text);
}

testing::AssertionResult PopupTest::WaitPopupShownWithFocus(Millis timeout) {
    // The pop-up has to be done with the hot key too: a message sent to it is answered only
    // once its thread waits for messages again. So has notepad with losing the foreground:
    // its thread learns of it through a message of its own, and one still pending when the
    // next hot key comes makes the pop-up see notepad in front and show itself again.
    const DWORD notepadThread = GetWindowThreadProcessId(Notepad(), nullptr);
    // The focus is tested again at the end because it may have moved during the two message round
    // trips. A notepad thread whose state cannot be read counts as not active.
    const auto shownAndSettled = [&] {
        DWORD_PTR result = 0;
        if (!PopupHasFocus(Popup()) || !SendMessageTimeoutW(Popup(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) ||
            !SendMessageTimeoutW(Notepad(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result))
            return false;
        const auto notepad = FocusOfThread(notepadThread);
        return (!notepad || notepad->active != Notepad()) && PopupHasFocus(Popup());
    };
    if (WaitUntil(shownAndSettled, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pop-up expected in front with the focus; pop-up " << DescribeWindow(Popup())
                                       << "; " << DescribeFocus(Popup());
}

// Both conditions are tested in the same poll, so the pop-up being hidden while a third window is
// in front does not pass.
testing::AssertionResult PopupTest::WaitPopupHiddenNotepadInFront(Millis timeout) {
    if (WaitUntil([&] { return !IsVisible(Popup()) && Foreground() == Notepad(); }, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pop-up expected hidden and notepad in front; pop-up "
                                       << DescribeWindow(Popup()) << "; " << DescribeFocus(Notepad());
}

// Notepad comes to the front with a settled caret first, so the hot key is pressed over a known
// window.
testing::AssertionResult PopupTest::ShowPopup() {
    if (auto front = NotepadInFront(); !front) return front;
    if (!SendHotKey()) return testing::AssertionFailure() << "the hot key could not be sent";
    return WaitPopupShownWithFocus();
}

testing::AssertionResult PopupTest::Type(std::string_view keys) {
    // Noted before sending, so keys that fail are in the replay too.
    replay_.emplace_back(keys);
    std::string error;
    if (SendKeys(keys, &error)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "keys " << keys << ": " << error;
}

testing::AssertionResult PopupTest::PutOnClipboard(std::string_view text) {
    // Kept in the same list as the keys, so the replay sets the clipboard at the same point
    // between them.
    replay_.push_back(":clip " + std::string(text));
    if (SetClipboardText(sys::Widen(text))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the clipboard refused " << text;
}

}  // namespace tarbelo::e2e
