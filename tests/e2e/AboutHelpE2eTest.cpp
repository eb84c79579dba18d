// The about box at the first start, for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eFixture.h"

namespace tarbelo::e2e {
namespace {

constexpr std::wstring_view kAboutCaption = L"タルベロについて";
constexpr int kMemoId = 109;  // the about box's memo

// A box that exists but is still hidden counts as absent, so StartWithAboutBox can poll until this
// returns a window.
HWND AboutBoxOf(DWORD pid) {
    for (const WindowInfo& w : TopLevelWindows(pid))
        if (w.visible && w.title == kAboutCaption) return w.hwnd;
    return nullptr;
}

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // GetClientRect puts left and top at 0, so bottom is the height. If the call fails, the zeroed
    // rectangle gives 0 and the height check fails.
    return client.bottom;
}

class FirstStart : public NotepadTest {
protected:
    void SetUp() override {
        NotepadTest::SetUp();
        // Without a settings file the next start is a first one.
        DeleteFileW(SettingsFile().c_str());
    }
    // Runs after a failed ASSERT too, so the program does not outlive its test.
    void TearDown() override { process_.Kill(); }

    // Starts the program on a first start and waits for its about box.
    testing::AssertionResult StartWithAboutBox() {
        auto started = Process::Start(Options().tarbeloExe);
        if (!started) return testing::AssertionFailure() << "tarbelo.exe did not start";
        process_ = std::move(*started);
        // The condition also stores the window: about_ is usable only once this has succeeded,
        // hence the ASSERT_TRUE around each call.
        if (WaitUntil([&] { return (about_ = AboutBoxOf(process_.Pid())) != nullptr; }, 10s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "no about box at the first start; windows:" << DescribeWindowsOf(process_.Pid());
    }

    Process process_;
    HWND about_ = nullptr;
};

TEST_F(FirstStart, TheWholeAboutBoxClosesItselfAndOnlyThenTheVersionIsWritten) {
    ASSERT_TRUE(StartWithAboutBox());
    RequestScreenshot("about-first-run");
    // The whole box: 279 client pixels high at 96 DPI, more than the top panel's 96.
    EXPECT_GE(ClientHeight(about_), 279);
    EXPECT_NE(StoredVersion(), kProgramVersion) << "the version is written after the box";
    // Hidden or destroyed both count as closed. The wait starts after the box was found, so 20 s
    // leaves at least 5 s to spare.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about_) || !IsVisible(about_); }, 20s))
        << "the first-run box must close itself after 15 s";
    EXPECT_TRUE(WaitUntil([&] { return StoredVersion() == kProgramVersion; }, 3s));
}

TEST_F(FirstStart, ClickingIntoTheMemoKeepsTheBoxOpen) {
    ASSERT_TRUE(StartWithAboutBox());
    HWND memo = GetDlgItem(about_, kMemoId);
    ASSERT_NE(memo, nullptr);
    const RECT r = *WindowRect(memo);
    ASSERT_TRUE(XClick(CenterOf(r), 1));
    // Longer than the 15 s after which an untouched box closes.
    Pause(17s);
    EXPECT_TRUE(IsVisible(about_)) << "the box closed although the memo had the focus";
    EXPECT_NE(StoredVersion(), kProgramVersion);
    // Closing by hand must lead to the version being written, just as closing by timeout does.
    ASSERT_TRUE(PressDialogButton(about_, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return StoredVersion() == kProgramVersion; }, 3s));
}

}  // namespace
}  // namespace tarbelo::e2e
