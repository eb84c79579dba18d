// Keyboard input where a user meets its limits: Wine's console (cmd), which reads keys and not
// VK_PACKET; a target too busy to read them; Enter held past the wait for its release; and the
// edit field of a dialog, which selects its text when it is activated again.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "E2eFixture.h"

namespace tarbelo::e2e {
namespace {

constexpr std::wstring_view kTypingFailed = L"結果を入力できませんでした。";

std::string Quoted(std::wstring_view text) { return "\"" + sys::Narrow(text) + "\""; }

class KeyboardInput : public PopupTest {
protected:
    // tarbelo.exe anew with these lines added to the settings file.
    testing::AssertionResult RestartWith(std::string_view settings) {
        if (auto stopped = StopTarbelo(tarbelo_, nullptr); !stopped) return stopped;
        if (!WriteSettingsFile("[System]\nVersion=" + std::to_string(kProgramVersion) + "\n" + std::string(settings)))
            return testing::AssertionFailure() << "the settings file could not be written";
        return StartTarbelo(tarbelo_);
    }
    // The message that the result went to the clipboard instead.
    HWND TypingFailedBox() const {
        for (const DialogInfo& box : VisibleDialogs(TarbeloPid()))
            for (const std::wstring& line : box.texts)
                if (line.starts_with(kTypingFailed)) return box.hwnd;
        return nullptr;
    }
    // A field that holds "abcd", the caret before the d: the hot key, 12*3, and Enter types 36
    // there, and the pop-up comes back.
    testing::AssertionResult ResultTypedBeforeTheD(HWND field) {
        if (!SendHotKey()) return testing::AssertionFailure() << "the hot key could not be sent";
        if (auto shown = WaitPopupShownWithFocus(); !shown) return shown;
        if (auto typed = Type("12*3{Enter}{Enter}"); !typed) return typed;
        std::wstring seen;
        if (!WaitUntil([&] { return (seen = TextOf(field)) == L"abc36d"; }, 3s))
            return testing::AssertionFailure() << "the field expected to read \"abc36d\", reads " << Quoted(seen);
        return WaitPopupShownWithFocus();
    }
    // The pop-up in front with the focus over the window, after the hot key pressed over it.
    testing::AssertionResult HotKeyOver(HWND window) {
        if (!BringToFront(window)) return testing::AssertionFailure() << "could not bring " << DescribeWindow(window) << " to the front";
        Pause(200ms);
        if (!SendHotKey()) return testing::AssertionFailure() << "the hot key could not be sent";
        return WaitPopupShownWithFocus();
    }
};

// Enter held on the desktop's X keyboard, whose auto-repeat presses it again and again.
bool HoldEnter(Millis held) {
    if (RunUnixProgram({"xdotool", "keydown", "Return"}).value_or(-1) != 0) return false;
    Pause(held);
    return RunUnixProgram({"xdotool", "keyup", "Return"}).value_or(-1) == 0;
}

// cmd in a console window of its own, as a user opens it.
class ConsoleDelivery : public KeyboardInput {
protected:
    void TearDown() override {
        KeyboardInput::TearDown();
        if (cmd_.hProcess) {
            TerminateProcess(cmd_.hProcess, 1);
            WaitForSingleObject(cmd_.hProcess, 5000);
            CloseHandle(cmd_.hProcess);
            CloseHandle(cmd_.hThread);
        }
    }
    testing::AssertionResult StartConsole() {
        wchar_t command[] = L"cmd.exe";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // A short prompt whatever the checkout's path: a long one wraps the typed line.
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, L"C:\\", &si, &cmd_))
            return testing::AssertionFailure() << "cmd did not start, error " << GetLastError();
        HWND window = nullptr;
        if (!WaitUntil([&] { return (window = ConsoleWindow()) != nullptr && IsVisible(window); }, 10s))
            return testing::AssertionFailure() << "cmd shows no console window";
        console_ = window;
        if (!WaitUntil([&] { return PromptLine().ends_with(L">"); }, 10s))
            return testing::AssertionFailure() << "cmd shows no prompt: " << Quoted(PromptLine());
        prompt_ = PromptLine();
        return testing::AssertionSuccess();
    }
    // This process borrows the console for a moment: its own output goes to a file.
    template <typename Read>
    auto WithConsole(Read read) -> decltype(read()) {
        FreeConsole();
        decltype(read()) result{};
        if (AttachConsole(cmd_.dwProcessId)) {
            result = read();
            FreeConsole();
        }
        return result;
    }
    HWND ConsoleWindow() {
        return WithConsole([] { return GetConsoleWindow(); });
    }
    // The line the cursor is on, its trailing blanks cut.
    std::wstring PromptLine() {
        return WithConsole([] {
            std::wstring row;
            HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
            if (out == INVALID_HANDLE_VALUE) return row;
            CONSOLE_SCREEN_BUFFER_INFO info{};
            if (GetConsoleScreenBufferInfo(out, &info)) {
                row.assign(static_cast<std::size_t>(info.dwSize.X), L' ');
                DWORD read = 0;
                ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()),
                                            COORD{0, info.dwCursorPosition.Y}, &read);
                row.resize(read);
                row.erase(row.find_last_not_of(L' ') + 1);
            }
            CloseHandle(out);
            return row;
        });
    }
    testing::AssertionResult WaitTyped(std::wstring_view typed, Millis timeout = 3s) {
        std::wstring seen;
        if (WaitUntil([&] { return (seen = PromptLine()) == prompt_ + std::wstring(typed); }, timeout))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "cmd's line expected " << Quoted(prompt_ + std::wstring(typed))
                                           << ", is " << Quoted(seen);
    }

    PROCESS_INFORMATION cmd_{};
    HWND console_ = nullptr;
    std::wstring prompt_;
};

TEST_F(ConsoleDelivery, CmdGetsEveryKindOfResultAsItsOwnKeys) {
    ASSERT_TRUE(StartConsole());
    ASSERT_TRUE(PutOnClipboard("before"));
    ASSERT_TRUE(HotKeyOver(console_));
    const struct {
        const char* keys;
        const wchar_t* typed;
    } steps[] = {
        {"12*3{Enter}{Enter}", L"36"},
        {"{PgUp}DEF*A{Enter}{Space}", L"368B56,"},
        {"{PgDn}{Esc}0-1.5{Enter}{Enter}", L"368B56,-1.5"},
        {"{Esc}99999999*99999999*99999999{Enter}{Enter}", L"368B56,-1.59.9999997000000E+023"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        ASSERT_TRUE(Type(step.keys));
        EXPECT_TRUE(WaitTyped(step.typed));
        EXPECT_TRUE(WaitPopupShownWithFocus()) << "back in front for the next calculation";
    }
    EXPECT_EQ(ClipboardText().value_or(L""), L"before") << "the clipboard is left alone";
    EXPECT_EQ(TypingFailedBox(), nullptr);
    RequestScreenshot("console-target");

    // Forced keyboard input, the same way.
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(HotKeyOver(console_));
    ASSERT_TRUE(Type("7*6{Enter}{Enter}"));
    EXPECT_TRUE(WaitTyped(L"368B56,-1.59.9999997000000E+02342"));
}

// A window of this process on a thread of its own, made there by make; each message the thread
// reads goes to before first.
class WindowThread {
public:
    WindowThread(std::function<HWND()> make, std::function<void(const MSG&)> before)
        : thread_([this, make = std::move(make), before = std::move(before)] {
              SetThreadDesktop(desktop_);
              threadId_ = GetCurrentThreadId();
              window_ = make();
              MSG msg;
              while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                  before(msg);
                  if (IsDialogMessageW(window_, &msg)) continue;
                  TranslateMessage(&msg);
                  DispatchMessageW(&msg);
              }
              DestroyWindow(window_);
          }) {
        WaitUntil([&] { return window_ != nullptr; }, 3s);
    }
    ~WindowThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;
    HWND Window() const { return window_; }

private:
    HDESK desktop_ = GetThreadDesktop(GetCurrentThreadId());
    std::atomic<HWND> window_{nullptr};
    std::atomic<DWORD> threadId_{0};
    std::thread thread_;
};

// An edit window that, once armed, stops at the first key it reads: a program busy with
// something else while the keys come, the focus already back.
class BusyTarget : public KeyboardInput {
protected:
    void SetUp() override {
        KeyboardInput::SetUp();
        if (HasFatalFailure()) return;
        target_ = std::make_unique<WindowThread>(
            [] {
                return CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 400, 200, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
            },
            [this](const MSG& msg) {
                if (msg.message == WM_KEYDOWN && armed_.exchange(false)) WaitForSingleObject(resume_, 20000);
            });
        ASSERT_NE(target_->Window(), nullptr);
    }
    void TearDown() override {
        SetEvent(resume_);
        target_.reset();
        CloseHandle(resume_);
        KeyboardInput::TearDown();
    }
    HANDLE resume_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> armed_{false};
    std::unique_ptr<WindowThread> target_;
};

TEST_F(BusyTarget, KeysTheTargetDoesNotReadGoToTheClipboardAndTheUserIsTold) {
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(HotKeyOver(target_->Window()));
    ASSERT_TRUE(Type("12*3{Enter}"));
    armed_ = true;
    ASSERT_TRUE(Type("{Enter}"));
    HWND box = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (box = TypingFailedBox()) != nullptr; }, 8s))
        << "no message that the result could not be typed; windows:" << DescribeWindowsOf(TarbeloPid());
    EXPECT_TRUE(WaitClipboard(L"36"));
    SetEvent(resume_);
    if (box) PressDialogButton(box, IDOK);
}

class HeldEnter : public KeyboardInput {};

TEST_F(HeldEnter, TheMessageOfTheRunOutWaitSurvivesTheRepeatsAndNoneReachesTheTarget) {
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(Type("12*3{Enter}"));
    ASSERT_TRUE(HoldEnter(2s));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = TypingFailedBox()) != nullptr; }, 3s))
        << "Enter held past the wait must say the result is on the clipboard; windows:"
        << DescribeWindowsOf(TarbeloPid());
    Pause(500ms);
    EXPECT_TRUE(IsWindow(box) && IsVisible(box)) << "the held Enter's repeats closed the message";
    EXPECT_TRUE(NotepadTextStays(L"")) << "the repeats typed line breaks into notepad";
    EXPECT_TRUE(WaitClipboard(L"36"));
    RequestScreenshot("held-enter-message");
    ASSERT_TRUE(Type("{Enter}"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsVisible(box); }, 3s)) << "a new Enter closes it";
    EXPECT_TRUE(NotepadTextStays(L""));
}

// Notepad's Find dialog, opened with Ctrl+F, its field typed into: a dialog selects its field's
// whole text when it is activated again, and the result would replace what the user had typed.
TEST_F(KeyboardInput, ForcedKeyboardInputGoesIntoADialogsFieldWhereItsCaretWas) {
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(NotepadInFront());
    ASSERT_TRUE(Type("^f"));
    DWORD notepadPid = 0;
    GetWindowThreadProcessId(Notepad(), &notepadPid);
    HWND find = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const WindowInfo& w : TopLevelWindows(notepadPid))
                if (w.visible && IsDialog(w)) find = w.hwnd;
            return find != nullptr;
        },
        5s))
        << "Ctrl+F opened no Find dialog";
    HWND field = FindWindowExW(find, nullptr, L"Edit", nullptr);
    ASSERT_NE(field, nullptr);
    const DWORD thread = GetWindowThreadProcessId(find, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(thread).value_or(ThreadFocus{}).focus == field; }, 3s));
    ASSERT_TRUE(Type("abcd{Left}"));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(field) == L"abcd"; }, 2s));
    EXPECT_TRUE(ResultTypedBeforeTheD(field));
    RequestScreenshot("find-dialog-field");
    EXPECT_TRUE(NotepadTextStays(L""));
    PostMessageW(find, WM_CLOSE, 0, 0);
}

// What a window does with the focus when it is activated again, as Windows' own windows do it:
// a dialog puts it back on its field and selects the field's whole text; a frame such as
// Explorer's keeps it for itself. Here a window of the test with a field holding "abcd".
enum class Reactivation { SelectField, FocusFrame };

LRESULT CALLBACK ReactivatingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto mode = static_cast<Reactivation>(GetWindowLongPtrW(window, GWLP_USERDATA));
    HWND field = GetDlgItem(window, 1);
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && field) {
        if (mode == Reactivation::SelectField) {
            SetFocus(field);
            SendMessageW(field, EM_SETSEL, 0, -1);
        } else {
            SetFocus(window);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeReactivatingWindow(Reactivation mode) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ReactivatingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"TarbeloE2eReactivating";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"reactivating", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200,
                                  400, 150, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(mode));
    HWND field = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"abcd", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 300, 24,
                                 window, reinterpret_cast<HMENU>(1), wc.hInstance, nullptr);
    SetFocus(field);
    return window;
}

TEST_F(KeyboardInput, ForcedKeyboardInputGoesWhereTheFieldsCaretWasWhateverTheWindowDoesOnActivation) {
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    for (const Reactivation mode : {Reactivation::SelectField, Reactivation::FocusFrame}) {
        SCOPED_TRACE(mode == Reactivation::SelectField ? "a dialog that selects its field" : "a frame that keeps the focus");
        WindowThread target([mode] { return MakeReactivatingWindow(mode); }, [](const MSG&) {});
        HWND field = GetDlgItem(target.Window(), 1);
        ASSERT_TRUE(BringToFront(target.Window()));
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(field, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);  // activated
        ASSERT_TRUE(Type("{End}{Left}"));
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(field, EM_GETSEL, 0, 0) == MAKELONG(3, 3); }, 2s))
            << "the caret is not before the d";
        EXPECT_TRUE(ResultTypedBeforeTheD(field));
        ASSERT_TRUE(SendHotKey());  // hidden again before the window goes
        ASSERT_TRUE(WaitUntil([&] { return !IsVisible(Popup()); }, 3s));
    }
}

}  // namespace
}  // namespace tarbelo::e2e
