// Fixtures of the end-to-end tests: notepad in a known state, tarbelo.exe started and stopped,
// and waits that report what was expected and what was seen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Clipboard.h"
#include "Describe.h"
#include "DesktopWindows.h"
#include "Dialogs.h"
#include "Focus.h"
#include "HotKeyHold.h"
#include "Input.h"
#include "Processes.h"
#include "Version.h"
#include "ProgramWindows.h"
#include "UnixPrograms.h"
#include "Utf16.h"
#include "Waits.h"

namespace tarbelo::e2e {

// Set from the command line by the runner.
struct E2eOptions {
    std::wstring tarbeloExe;  // a copy in a folder of its own, so its settings file is fresh
    std::wstring agentExe;    // the agent, for stand-ins of shell handlers
    std::wstring targetExe;   // tarbelo-e2e-target, windows that take keyboard input only
    std::wstring artifacts;   // Windows path of the artifacts folder
    // The release zip's cases (tests/package): "unpacked" into a folder of its own, or
    // "read-only" there; empty in other runs, which skip them.
    std::string package;
    // Where the program keeps its settings when not beside it (the user's own folder).
    std::wstring settingsFile;
};
E2eOptions& Options();

inline constexpr std::wstring_view kRegisterFailed = L"HotKeyの登録に失敗しました";
inline constexpr std::wstring_view kMessageCaption = L"Tarbelo";
// What a settings file holds once this version of the program has run with it.
inline constexpr int kProgramVersion = names::kVersionNumber;

bool FileExists(const std::wstring& path);
// Every top-level window of the process, one a line, for failure messages.
std::string DescribeWindowsOf(DWORD pid);
// Beside tarbelo.exe, unless Options().settingsFile says otherwise.
std::wstring SettingsFile();
// The settings file as its bytes stand, not through Wine's profile functions: they keep a file
// they read cached, and the program replaces the file behind them. Names and values are ASCII.
std::wstring StoredKey(std::string_view section, std::string_view key);
int StoredVersion();
// Replaces the settings file (lines end in CR LF), as a user editing it would.
bool WriteSettingsFile(std::string_view text);

// A mouse click as X events on the desktop's window: the input path that reaches every window
// reliably, the taskbar included (SendInput clicks did not reach the taskbar, and under load
// some did not reach dialogs either). button 1 left, 2 middle, 3 right.
testing::AssertionResult XClick(POINT at, int button);
// X keys go to the X window with the X focus. Wine moves it to a window that comes to the
// front a moment after Win32 counts it in front (from the window's own thread), and keys sent
// in between go to the window before it, or nowhere once that one is gone.
testing::AssertionResult WaitXFocusOn(HWND window, Millis timeout = 3s);
// Where a click on a window or a control goes.
inline POINT CenterOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Asks the runner for a picture of the whole display as <artifacts>/<name>.png, for a person to
// look at, and waits until it is taken (a menu must stay open for it). Not an assertion: the
// runner reports a picture it could not take.
void RequestScreenshot(const std::string& name);

// A running tarbelo.exe; one left running by a failed test is killed, so the next can start.
struct Tarbelo {
    Tarbelo() = default;
    ~Tarbelo() { process.Kill(); }
    Tarbelo(const Tarbelo&) = delete;
    Tarbelo& operator=(const Tarbelo&) = delete;

    Process process;
    HWND popup = nullptr;
    // Message boxes that were up when start-up went idle.
    std::vector<DialogInfo> dialogs;
};

// Starts tarbelo.exe and waits until it waits for input: its pop-up exists and no window of
// its own but a message box is on the screen. On a first start the about box is closed.
testing::AssertionResult StartTarbelo(Tarbelo& out);
// Closes the pop-up window, which ends the program; message boxes shown while it ends are
// acknowledged and their texts returned. Kills it when it does not end.
testing::AssertionResult StopTarbelo(Tarbelo& tarbelo, std::vector<std::wstring>* boxTexts);

// Notepad, started once for the run and reset before each test: empty text, caret at the start,
// window at a known place, in front with its Edit focused.
class NotepadTest : public testing::Test {
protected:
    void SetUp() override;

    HWND Notepad() const;
    HWND Edit() const;
    std::wstring NotepadText() const { return TextOf(Edit()); }
    void SetNotepadText(std::wstring_view text);
    // Moves notepad so that its caret's top left lands on the screen point.
    testing::AssertionResult PlaceCaretAt(POINT target);
    testing::AssertionResult NotepadInFront();
    // The Edit has the focus and its caret has settled. The caret is read only after the
    // Edit's thread has answered a message: one read while it still takes the focus is at
    // the client origin, before the Edit moves it to the selection.
    testing::AssertionResult WaitEditCaret(std::optional<RECT>* caret = nullptr, Millis timeout = 3s);

    testing::AssertionResult WaitNotepadText(std::wstring_view expected, Millis timeout = 3s);
    // The text stays as it is for a while: nothing was typed.
    testing::AssertionResult NotepadTextStays(std::wstring_view expected, Millis quiet = 400ms);
    testing::AssertionResult WaitClipboard(std::wstring_view expected, Millis timeout = 3s);
};

// Ends the notepad of the run.
void EndNotepad();

// NotepadTest with a fresh tarbelo.exe running for each test.
class PopupTest : public NotepadTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A case that starts the program as it was first unpacked, without a settings file of its
    // own making (the first-run box is closed on the way).
    virtual bool FirstStart() const { return false; }

    HWND Popup() const { return tarbelo_.popup; }
    DWORD TarbeloPid() const { return tarbelo_.process.Pid(); }

    testing::AssertionResult WaitPopupShownWithFocus(Millis timeout = 5s);
    testing::AssertionResult WaitPopupHiddenNotepadInFront(Millis timeout = 5s);
    // Notepad in front, the hot key, the pop-up in front with the focus.
    testing::AssertionResult ShowPopup();
    // Types a key line of tarbelo-cli ("12*3{Enter}^c"), and puts text on the clipboard. A
    // failed test lists both as the input of tarbelo-cli, to replay the case there.
    testing::AssertionResult Type(std::string_view keys);
    testing::AssertionResult PutOnClipboard(std::string_view text);

    Tarbelo tarbelo_;
    std::vector<std::string> replay_;
};

}  // namespace tarbelo::e2e
