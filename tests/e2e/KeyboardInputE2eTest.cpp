// Keyboard input where a user meets its limits: Wine's console (cmd), which reads keys and not
// VK_PACKET; a target too busy to read them; Enter held past the wait for its release; and the
// edit field of a dialog, which selects its text when it is activated again.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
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
    // The pop-up in front with the focus over the window, after the hot key pressed over it.
    testing::AssertionResult HotKeyOver(HWND window) {
        if (!BringToFront(window)) return testing::AssertionFailure() << "could not bring " << DescribeWindow(window) << " to the front";
        Pause(200ms);
        if (!SendHotKey()) return testing::AssertionFailure() << "SendInput refused the hot key";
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
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &cmd_))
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

// A window of this process on a thread of its own that, once armed, stops at the first key it
// reads: a program busy with something else while the keys come, the focus already back.
class BusyTarget : public KeyboardInput {
protected:
    void SetUp() override {
        KeyboardInput::SetUp();
        if (HasFatalFailure()) return;
        resume_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] {
            SetThreadDesktop(GetThreadDesktop(mainThread_));
            window_ = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 400, 200, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (msg.message == WM_KEYDOWN && armed_.exchange(false)) WaitForSingleObject(resume_, 20000);
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            DestroyWindow(window_);
        });
        ASSERT_TRUE(WaitUntil([&] { return window_ != nullptr; }, 3s));
    }
    void TearDown() override {
        SetEvent(resume_);
        PostThreadMessageW(GetWindowThreadProcessId(window_, nullptr), WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(resume_);
        KeyboardInput::TearDown();
    }
    const DWORD mainThread_ = GetCurrentThreadId();
    HANDLE resume_ = nullptr;
    std::atomic<bool> armed_{false};
    std::thread thread_;
    HWND window_ = nullptr;
};

TEST_F(BusyTarget, KeysTheTargetDoesNotReadGoToTheClipboardAndTheUserIsTold) {
    ASSERT_TRUE(RestartWith("[Function]\nDelivery=2\n"));
    ASSERT_TRUE(HotKeyOver(window_));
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

}  // namespace
}  // namespace tarbelo::e2e
