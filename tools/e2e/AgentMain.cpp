// tarbelo-e2e-agent: one command per invocation, or a script of commands on stdin ("-"), run
// inside the Wine desktop of a test. Exit code 0 when every command succeeded.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "Describe.h"
#include "DesktopWindows.h"
#include "Dialogs.h"
#include "Focus.h"
#include "HotKeyHold.h"
#include "Input.h"
#include "Processes.h"
#include "ProgramWindows.h"
#include "Utf16.h"
#include "Waits.h"

namespace tarbelo::e2e {
namespace {

using Args = std::vector<std::string>;

// Flushed after each line, so that a program reading the output through a pipe gets an answer
// while the agent is still running, such as the "held" of CmdHoldHotKey before its long pause.
void Out(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns 1, the exit code of a failed command, so that a command can report and leave in one
// statement. The text goes to stderr and leaves stdout to the answers.
int Fail(const std::string& why) {
    const std::string line = "error: " + why + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
}

// Base 0 lets the prefix choose the base: "32" and "0x20" both give 32, and "010" gives 8. Empty
// text, text that starts with no number and values out of range for a long give the fallback;
// whatever follows the digits is ignored.
long Number(const std::string& text, long fallback) {
    try {
        return text.empty() ? fallback : std::stol(text, nullptr, 0);
    } catch (...) {
        return fallback;
    }
}

// A missing argument reads as empty text, which Number turns into its fallback; the optional
// arguments of the commands rest on this pair.
std::string Arg(const Args& args, size_t i) { return i < args.size() ? args[i] : std::string(); }

// The first character decides: a digit makes the text a process id, which is not checked to exist,
// and anything else is looked up as an executable name. Of several processes with that name the
// first listed is taken; 0 stands for none.
DWORD PidOf(const std::string& nameOrPid) {
    if (!nameOrPid.empty() && std::isdigit(static_cast<unsigned char>(nameOrPid[0])))
        return static_cast<DWORD>(Number(nameOrPid, 0));
    const auto pids = ProcessesNamed(sys::Widen(nameOrPid));
    return pids.empty() ? 0 : pids.front();
}

// Looks the windows up anew on each call, so CmdWaitNotepad can poll it while notepad is still
// starting.
HWND NotepadEditOrNull() { return NotepadEdit(FindNotepad()); }

std::string CaretText(const std::optional<RECT>& caret) { return caret ? Describe(*caret) : std::string("none"); }

int CmdWindows(const Args& args) {
    const DWORD pid = args.empty() ? 0 : PidOf(args[0]);
    for (const WindowInfo& w : TopLevelWindows(pid)) Out(DescribeWindow(w.hwnd) + " rect " + Describe(w.rect));
    return 0;
}

int CmdNotepadText(const Args&) {
    HWND edit = NotepadEditOrNull();
    if (!edit) return Fail("notepad's Edit not found");
    Out(sys::Narrow(TextOf(edit)));
    return 0;
}

// Without TEXT the argument reads as empty, and the Edit is asked to take an empty text.
int CmdSetNotepadText(const Args& args) {
    HWND edit = NotepadEditOrNull();
    if (!edit) return Fail("notepad's Edit not found");
    return SetEditText(edit, sys::Widen(Arg(args, 0))) ? 0 : Fail("notepad's Edit refused the text");
}

int CmdMoveNotepad(const Args& args) {
    HWND notepad = FindNotepad();
    if (!notepad || args.size() < 2) return Fail("usage: move-notepad X Y [W H]; notepad needed");
    // The present size is the fallback for W and H: a window from 100 to 500 across and 50 to 350
    // down stays 400 by 300 when only X and Y are given.
    const RECT r = WindowRect(notepad).value_or(RECT{});
    const int w = static_cast<int>(Number(Arg(args, 2), r.right - r.left));
    const int h = static_cast<int>(Number(Arg(args, 3), r.bottom - r.top));
    if (!MoveWindow(notepad, static_cast<int>(Number(args[0], 0)), static_cast<int>(Number(args[1], 0)), w, h, TRUE))
        return Fail("MoveWindow refused");
    return 0;
}

int CmdCaret(const Args&) {
    HWND notepad = FindNotepad();
    if (!notepad) return Fail("notepad not found");
    Out(CaretText(CaretOf(notepad)));
    return 0;
}

// Any argument at all selects the pop-up; its wording is not looked at.
int CmdFront(const Args& args) {
    HWND window = args.empty() ? FindNotepad() : FindPopup();
    if (!window) return Fail("window not found");
    return BringToFront(window) ? 0 : Fail("could not bring " + DescribeWindow(window) + " to front");
}

// Each argument is a key line of its own. The first one that fails ends the command, and the lines
// before it have been typed already.
int CmdKeys(const Args& args) {
    std::string error;
    for (const std::string& line : args)
        if (!SendKeys(line, &error)) return Fail("keys " + line + ": " + error);
    return 0;
}

int CmdHotKey(const Args&) { return SendHotKey() ? 0 : Fail("the hot key could not be sent"); }

int CmdClick(const Args& args) {
    if (args.size() < 2) return Fail("usage: click X Y");
    const POINT p{Number(args[0], 0), Number(args[1], 0)};
    return ClickAt(p) ? 0 : Fail("click refused");
}

int CmdForeground(const Args&) {
    HWND front = Foreground();
    Out("foreground " + DescribeWindow(front));
    // The focus belongs to a thread, so it is asked of the thread that owns the foreground window.
    // When it cannot be had, the two lines below are left out and the command still succeeds.
    if (const auto focus = FocusOfThread(GetWindowThreadProcessId(front, nullptr))) {
        Out("focus " + DescribeWindow(focus->focus));
        Out("caret " + CaretText(focus->caret));
    }
    return 0;
}

int CmdPopup(const Args&) {
    HWND popup = FindPopup();
    if (!popup) return Fail("pop-up not found");
    Out(DescribeWindow(popup) + " rect " + Describe(WindowRect(popup).value_or(RECT{})) +
        (PopupHasFocus(popup) ? " focused" : " not-focused"));
    for (const WindowInfo& child : ChildWindows(popup)) Out("  " + DescribeWindow(child.hwnd));
    return 0;
}

// Only the word "hidden" waits for the pop-up to go; any other word, or none, waits for it to be
// shown with the focus.
int CmdWaitPopup(const Args& args) {
    const bool shown = Arg(args, 0) != "hidden";
    const Millis timeout{Number(Arg(args, 1), 5000)};
    const bool ok = WaitUntil(
        [shown] {
            // Found again at each check, so the wait may begin before the program has made its
            // window.
            HWND popup = FindPopup();
            // Hidden means that the window exists and is not visible. A program that is not
            // running does not count, and the wait then runs to its timeout.
            return shown ? PopupHasFocus(popup) : (popup && !IsVisible(popup));
        },
        timeout);
    return ok ? 0 : Fail(std::string("pop-up not ") + (shown ? "shown with the focus" : "hidden"));
}

int CmdWaitNotepad(const Args& args) {
    const Millis timeout{Number(Arg(args, 0), 30000)};
    return WaitUntil([] { return NotepadEditOrNull() != nullptr; }, timeout)
               ? 0
               : Fail("notepad showed no window with an Edit within " + std::to_string(timeout.count()) + " ms");
}

int CmdClosePopup(const Args&) {
    HWND popup = FindPopup();
    if (!popup) return Fail("pop-up not found");
    DWORD pid = 0;
    GetWindowThreadProcessId(popup, &pid);
    // Opened before WM_CLOSE is posted: once the process has ended, its id may no longer open or
    // may belong to another process, while an open handle keeps referring to this one.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(popup, WM_CLOSE, 0, 0);
    // A zero timeout only asks whether the process has ended; WaitUntil does the waiting and sets
    // the limit. Without a handle there is nothing to wait on, and the command reports failure at
    // once.
    const bool ended = process && WaitUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 5s);
    if (process) CloseHandle(process);
    return ended ? 0 : Fail("the program did not end within 5 s of WM_CLOSE");
}

int CmdClipboard(const Args&) {
    const auto text = ClipboardText();
    if (!text) return Fail("no text on the clipboard");
    Out(sys::Narrow(*text));
    return 0;
}

int CmdSetClipboard(const Args& args) {
    return SetClipboardText(sys::Widen(Arg(args, 0))) ? 0 : Fail("clipboard refused the text");
}

int CmdHoldHotKey(const Args& args) {
    const Millis duration{Number(Arg(args, 0), 30000)};
    // Modifiers and key are given as numbers: MOD_CONTROL is 2 and MOD_SHIFT is 4, so "6 0x20"
    // names the same Ctrl+Shift+Space as the defaults.
    const auto modifiers = static_cast<UINT>(Number(Arg(args, 1), MOD_CONTROL | MOD_SHIFT));
    const auto vk = static_cast<UINT>(Number(Arg(args, 2), VK_SPACE));
    HotKeyHold hold(modifiers, vk);
    if (!hold.Held()) return Fail("RegisterHotKey refused, error " + std::to_string(GetLastError()));
    // Printed only once the key is registered, so a test can wait for this line before it presses
    // the key.
    Out("held");
    Pause(duration);
    return 0;
}

// One line for each dialog, its texts set off by " | ". A process with no visible dialog prints
// nothing, and that is a success.
int CmdDialogs(const Args& args) {
    const DWORD pid = PidOf(Arg(args, 0));
    if (!pid) return Fail("usage: dialogs PID|EXE-NAME (process not found)");
    for (const DialogInfo& d : VisibleDialogs(pid)) {
        std::string line = DescribeWindow(d.hwnd);
        for (const std::wstring& t : d.texts) line += " | " + sys::Narrow(t);
        Out(line);
    }
    return 0;
}

int CmdMemory(const Args& args) {
    const DWORD pid = PidOf(Arg(args, 0).empty() ? "tarbelo.exe" : Arg(args, 0));
    const auto use = pid ? MemoryOf(pid) : std::nullopt;
    if (!use) return Fail("no memory counters for that process");
    // Wine leaves the private bytes of another process at 0; say so rather than print 0.
    Out("pid " + std::to_string(pid) + " working_set_kb " + std::to_string(use->workingSet / 1024) +
        " peak_working_set_kb " + std::to_string(use->peakWorkingSet / 1024) + " private_kb " +
        (use->privateBytes ? std::to_string(use->privateBytes / 1024) : std::string("unknown")));
    return 0;
}

// Time from sending the hot key to the pop-up being in front with the focus, notepad in front
// before each press.
int CmdBenchHotKey(const Args& args) {
    // At least one press, also for 0 or a negative N: the median and the maximum below read from
    // samples and need it not to be empty.
    const long presses = std::max(1L, Number(Arg(args, 0), 20));
    HWND notepad = FindNotepad();
    HWND popup = FindPopup();
    if (!notepad || !popup) return Fail("notepad and the pop-up must be running");
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> samples;
    for (long i = 0; i < presses; ++i) {
        // The caret is waited for as well as the front, so that each press starts from a notepad
        // ready for typing.
        if (!BringToFront(notepad) || !WaitUntil([&] { return CaretOf(notepad).has_value(); }, 2s))
            return Fail("notepad did not come to the front with its caret");
        LARGE_INTEGER start, now;
        QueryPerformanceCounter(&start);
        // SendInput: a Unix program started for the X keyboard would be timed too.
        if (!SendKeyPress({Key::Space, true, true})) return Fail("SendInput refused the hot key");
        bool shown = false;
        for (;;) {
            // The clock is read before the focus is checked, so the check that succeeds does not
            // add its own time to the sample.
            QueryPerformanceCounter(&now);
            if (PopupHasFocus(popup)) {
                shown = true;
                break;
            }
            // The frequency is in ticks per second, so five times it is the 5 s limit.
            if (now.QuadPart - start.QuadPart > 5 * frequency.QuadPart) break;
            SwitchToThread();
        }
        if (!shown) return Fail("the pop-up did not get the focus within 5 s, press " + std::to_string(i + 1));
        // Ticks to milliseconds: 30000 ticks at 10000000 a second are 3 ms.
        samples.push_back(1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart));
        // The second press hides the pop-up for the next round. Its own result is not looked at,
        // since the wait below shows whether it worked.
        SendHotKey();
        if (!WaitUntil([&] { return !IsVisible(popup) && Foreground() == notepad; }, 5s))
            return Fail("the second hot key did not hide the pop-up");
        Pause(100ms);
    }
    std::string line = "samples_ms";
    for (double s : samples) line += " " + std::to_string(s);
    Out(line);
    // Sorted only after the samples are printed, so that samples_ms keeps the order of the
    // presses.
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An even count takes the mean of the middle two: 3, 4, 6 and 9 give 5. An odd count takes the
    // middle one.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    Out("hotkey_to_focus_ms median " + std::to_string(median) + " max " + std::to_string(samples.back()) + " presses " +
        std::to_string(n));
    return 0;
}

// Enter to the result typed into the keyboard-only target window (tarbelo-e2e-target keyboard)
// and the program's pop-up in front again, N times: the target clicked to the front, the hot
// key, the keys before the timed Enter ("12*3{Enter}" for the calculator, none for the bare
// floor). One line a trial: text_ms and back_ms, both from the Enter's SendInput.
int CmdBenchDeliver(const Args& args) {
    if (args.size() < 2) return Fail("usage: bench-deliver POPUP-CLASS N [KEYS]");
    const std::wstring popupClass = sys::Widen(args[0]);
    const long trials = std::max(1L, Number(args[1], 20));
    const std::string before = Arg(args, 2);
    HWND target = FindWindowW(L"TarbeloKeyboardTarget", nullptr);
    HWND popup = FindWindowW(popupClass.c_str(), nullptr);
    if (!target || !popup) return Fail("the keyboard target and the pop-up must be running");
    const DWORD targetThread = GetWindowThreadProcessId(target, nullptr);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Milliseconds since start, by the same conversion as in CmdBenchHotKey.
    const auto since = [&](const LARGE_INTEGER& start) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    const auto inFront = [](HWND window) { return IsVisible(window) && Foreground() == window; };
    for (long i = 0; i < trials; ++i) {
        // The pop-up ended the last trial in front and nothing here hides it: it has to go by
        // itself when the target takes the front, and the trial starts only then.
        if (!BringToFront(target) || !WaitUntil(
                                         [&] {
                                             const auto focus = FocusOfThread(targetThread);
                                             return focus && focus->focus == target && !IsVisible(popup);
                                         },
                                         3s))
            return Fail("the target did not come to the front with the focus");
        if (!SendHotKey() || !WaitUntil([&] { return inFront(popup); }, 5s))
            return Fail("the hot key did not bring the pop-up to the front");
        std::string error;
        if (!before.empty() && !SendKeys(before, &error)) return Fail("keys " + before + ": " + error);
        Pause(100ms);  // the keys before are taken and painted
        // Taken after the keys before and the pause, so that only what arrives after the Enter
        // counts as growth.
        const size_t length = TextOf(target).size();
        KeyStroke enter{};
        enter.key = Key::Return;
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        if (!SendKeyPress(enter)) return Fail("SendInput refused Enter");
        // -1 marks a time not yet taken; the loop ends when both are set.
        double text = -1;
        double back = -1;
        while (back < 0 || text < 0) {
            if (since(start) > 5000)
                return Fail("no result typed and the pop-up back within 5 s, trial " + std::to_string(i + 1));
            // The text counts as typed once it is at least two characters longer: "12*3" gives 36,
            // so a target of 10 characters must reach 12. KEYS must therefore lead to two
            // characters or more, or the trial runs into the 5 s limit.
            if (text < 0 && TextOf(target).size() >= length + 2) text = since(start);
            // Looked at only after the text has arrived, because just after the Enter the pop-up
            // may still be in front from before. So back_ms is never less than text_ms.
            if (back < 0 && text >= 0 && inFront(popup)) back = since(start);
            SwitchToThread();
        }
        Out("text_ms " + std::to_string(text) + " back_ms " + std::to_string(back));
    }
    return 0;
}

// A stand-in for the shell's handler of a file type: records what it was asked to open.
int CmdRecordOpen(const Args& args) {
    if (args.size() < 2) return 2;
    const std::wstring file = tarbelo::sys::Widen(args[0]);
    // With FILE_APPEND_DATA and no general write access each write lands at the end of the file.
    // OPEN_ALWAYS creates a missing file, and the sharing flags let a test read it, or another run
    // append to it, meanwhile.
    HANDLE out = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 1;
    // Line and newline go out in a single write, so that records of runs at the same time do not
    // split each other.
    const std::string line = args[1] + "\n";
    DWORD written = 0;
    const bool ok = WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != FALSE;
    CloseHandle(out);
    return ok ? 0 : 1;
}

int CmdSleep(const Args& args) {
    Pause(Millis{Number(Arg(args, 0), 100)});
    return 0;
}

// The views point at string literals in kCommands, which live as long as the program. run gets the
// words after the command's name and returns 0 for success.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Args&);
};

// The one list of commands: Run searches it and Usage prints it in this order. A new command needs
// its function above and a row here.
constexpr Command kCommands[] = {
    {"windows", "[PID|EXE]  list top-level windows", CmdWindows},
    {"notepad-text", "  print the text of notepad's Edit", CmdNotepadText},
    {"set-notepad-text", "TEXT  replace it, caret at the end", CmdSetNotepadText},
    {"move-notepad", "X Y [W H]  move (and size) notepad's window", CmdMoveNotepad},
    {"caret", "  notepad's caret, screen coordinates", CmdCaret},
    {"front", "[popup]  bring notepad (or the pop-up) to the front", CmdFront},
    {"keys", "LINE...  type key lines of tarbelo-cli, e.g. 12*3{Enter} ^c {Del}", CmdKeys},
    {"hotkey", "  press Ctrl+Shift+Space", CmdHotKey},
    {"click", "X Y  left click at a screen point", CmdClick},
    {"foreground", "  the foreground window, its focus and caret", CmdForeground},
    {"popup", "  the pop-up window, its rectangle and focus", CmdPopup},
    {"wait-popup", "shown|hidden [MS]  wait for the pop-up", CmdWaitPopup},
    {"wait-notepad", "[MS]  wait for notepad's window and its Edit", CmdWaitNotepad},
    {"close-popup", "  close the pop-up window, which ends its program; wait for that", CmdClosePopup},
    {"clipboard", "  print the clipboard text", CmdClipboard},
    {"set-clipboard", "TEXT  put text on the clipboard", CmdSetClipboard},
    {"hold-hotkey", "[MS [MODS VK]]  register a hot key (Ctrl+Shift+Space) and keep it", CmdHoldHotKey},
    {"dialogs", "PID|EXE  visible dialog boxes of a process and their texts", CmdDialogs},
    {"memory", "[PID|EXE]  working set and private bytes (default tarbelo.exe)", CmdMemory},
    {"bench-hotkey", "[N]  hot key to pop-up focus, N presses: median and max", CmdBenchHotKey},
    {"bench-deliver", "CLASS N [KEYS]  Enter to the result in the keyboard-only target and the pop-up back",
     CmdBenchDeliver},
    {"record-open", "FILE TARGET  append TARGET to FILE (a file type's open handler in tests)", CmdRecordOpen},
    {"sleep", "MS  wait", CmdSleep},
};

// Returns 2, which sets a wrong call apart from the 1 of a command that failed.
int Usage() {
    std::string text = "usage: tarbelo-e2e-agent COMMAND [ARGS] | tarbelo-e2e-agent - (commands on stdin)\n";
    for (const Command& c : kCommands) text += "  " + std::string(c.name) + " " + std::string(c.usage) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

// No words is a success, which is what a script line of nothing but blanks comes to.
int Run(const Args& words) {
    if (words.empty()) return 0;
    for (const Command& c : kCommands)
        if (words[0] == c.name) return c.run(Args(words.begin() + 1, words.end()));
    // The 1 from Fail is dropped; the caller gets the 2 from Usage.
    Fail("unknown command " + words[0]);
    return Usage();
}

// Words of a script line: blanks separate them, double quotes group them.
Args Split(const std::string& line) {
    Args words;
    std::string word;
    // any records that a word has begun, even an empty one: set-clipboard "" gives two words, the
    // second empty, while two blanks in a row add none.
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            // Quotes may open and close inside a word, so a"b c"d is the one word ab cd. The
            // quotes themselves are dropped and there is no escape for them, so a word of a script
            // cannot hold one.
            quoted = !quoted;
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += ch;
            any = true;
        }
    }
    // The last word has no blank after it to end it. A quote left open simply runs to the end of
    // the line.
    if (any) words.push_back(word);
    return words;
}

// A failed command does not stop the script: the later lines still run, and the status stays 1
// from the first failure on.
int RunScript() {
    std::string line;
    int status = 0;
    while (std::getline(std::cin, line)) {
        // Scripts with Windows line ends may leave the carriage return on the line, where it would
        // become part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment needs its # in the first column; after a blank it would be taken as a command
        // name.
        if (line.empty() || line[0] == '#') continue;
        // Echoed before the command runs, so that the answers below it can be told apart by
        // command.
        Out("> " + line);
        if (Run(Split(line)) != 0) status = 1;
    }
    return status;
}

}  // namespace
}  // namespace tarbelo::e2e

int main() {
    using namespace tarbelo::e2e;
    int argc = 0;
    // The wide command line is read because main's own arguments would come in the ANSI code page,
    // which may lack characters of a TEXT argument; the commands expect UTF-8.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Args words;
    for (int i = 1; i < argc; ++i) words.push_back(tarbelo::sys::Narrow(argv[i]));
    // The array and its strings are one block, freed once the words have been copied out.
    LocalFree(argv);
    if (words.empty()) return Usage();
    // A lone "-" means a script; with more words after it, it is looked up as a command and not
    // found.
    if (words.size() == 1 && words[0] == "-") return RunScript();
    return Run(words);
}
