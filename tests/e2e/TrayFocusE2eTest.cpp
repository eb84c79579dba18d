// What is in front after the tray's menu and the program's dialogs, done as a user does it: no
// window is clicked before the hot key or the menu's first key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TrayFixture.h"

namespace tarbelo::e2e {
namespace {

class AfterTheTray : public Tray {
protected:
    // The pop-up shown and hidden from the icon: the state the user reported the dead hot key in.
    testing::AssertionResult ShowAndHideFromTheIcon() {
        if (auto clicked = ClickTray(1); !clicked) return clicked;
        if (!WaitUntil([&] { return PopupHasFocus(Popup()); }, 5s))
            return testing::AssertionFailure() << "a left click did not show the pop-up; " << DescribeWindow(Popup());
        Pause(700ms);  // two clicks in a row would be a double click
        if (auto clicked = ClickTray(1); !clicked) return clicked;
        if (!WaitUntil([&] { return !IsVisible(Popup()); }, 3s))
            return testing::AssertionFailure() << "a second left click did not hide the pop-up";
        return testing::AssertionSuccess();
    }

    // Four presses: shown with the focus, hidden, shown, hidden. Whenever no application is in
    // front (the hidden pop-up, say) it shows at the cursor, as a click on the icon does.
    testing::AssertionResult HotKeyTogglesFourTimes() {
        for (int press = 1; press <= 4; ++press) {
            const bool shown = press % 2 == 1;
            DWORD frontPid = 0;
            const HWND front = Foreground();
            if (front) GetWindowThreadProcessId(front, &frontPid);
            const bool noApplication = !front || frontPid == TarbeloPid();
            if (!SendHotKey()) return testing::AssertionFailure() << "the hot key could not be sent";
            const bool done = shown ? WaitUntil([&] { return PopupHasFocus(Popup()); }, 5s)
                                    : WaitUntil([&] { return !IsVisible(Popup()); }, 5s);
            if (!done)
                return testing::AssertionFailure()
                       << "press " << press << " did not " << (shown ? "show" : "hide") << " the pop-up; "
                       << DescribeWindow(Popup()) << "; foreground before it " << DescribeWindow(front);
            if (shown && noApplication) {
                const auto at = *TrayIconPoint();
                const RECT popup = *WindowRect(Popup());
                RECT work{};
                SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
                if (popup.bottom != std::min(at.y, work.bottom) || popup.right != work.right)
                    return testing::AssertionFailure() << "press " << press << " showed it at " << Describe(popup)
                                                       << ", not above the cursor " << Describe(at)
                                                       << " inside the work area " << Describe(work);
            }
            // Settled: the window Windows activates after a hide is in front before the next press.
            DWORD_PTR result = 0;
            SendMessageTimeoutW(Popup(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
            Pause(300ms);
        }
        return testing::AssertionSuccess();
    }

    // Chooses a menu item that opens a box of the program, closes the box with Esc as a user
    // would, and waits until the program waits for input again: the hot key is registered anew
    // only after the box has gone.
    testing::AssertionResult OpenBoxAndEscape(std::string_view accessKey) {
        if (auto chosen = Choose(accessKey); !chosen) return chosen;
        HWND box = nullptr;
        if (!WaitUntil([&] { return (box = OtherWindow()) != nullptr; }, 5s))
            return testing::AssertionFailure() << "no box after " << accessKey;
        if (!SendKeys("{Esc}")) return testing::AssertionFailure() << "could not press Esc";
        if (!WaitUntil([&] { return !IsWindow(box) || !IsVisible(box); }, 3s))
            return testing::AssertionFailure()
                   << "Esc did not close " << DescribeWindow(box) << "; foreground " << DescribeWindow(Foreground());
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(Popup(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &result))
            return testing::AssertionFailure() << "the program did not answer after the box closed";
        return testing::AssertionSuccess();
    }

    // The tray menu's first key, typed on the desktop's X keyboard, the way a person's keys
    // arrive: I chooses Hide icon, and nothing reaches the editor.
    void PressIOnTheXKeyboardHidesTheIcon() {
        ASSERT_TRUE(RunUnixProgram({"xdotool", "key", "i"}).value_or(-1) == 0) << "xdotool could not press i";
        EXPECT_TRUE(WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s))
            << "the menu stayed open after its first key";
        EXPECT_TRUE(WaitUntil([&] { return Stored("TrayIconVisible") == L"0"; }, 3s)) << "Hide icon did not act";
        EXPECT_TRUE(NotepadTextStays(L"")) << "the key must not reach the editor";
    }
};

TEST_F(AfterTheTray, HotKeyWorksRightAfterTheTrayMenuWasClosed) {
    ASSERT_TRUE(ShowAndHideFromTheIcon());
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(SendKeys("{Esc}"));
    ASSERT_TRUE(WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s));
    EXPECT_TRUE(HotKeyTogglesFourTimes());
}

TEST_F(AfterTheTray, HotKeyWorksRightAfterTheAboutBoxWasClosed) {
    ASSERT_TRUE(ShowAndHideFromTheIcon());
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(OpenBoxAndEscape("a"));
    EXPECT_TRUE(HotKeyTogglesFourTimes());
}

TEST_F(AfterTheTray, HotKeyWorksRightAfterTheConfigurationDialogWasCancelled) {
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(OpenBoxAndEscape("c"));
    EXPECT_TRUE(HotKeyTogglesFourTimes());
}

// The editor in front when the menu opens.
TEST_F(AfterTheTray, MenuOpenedOverAnEditorTakesItsFirstKey) {
    ASSERT_TRUE(OpenTrayMenu());
    PressIOnTheXKeyboardHidesTheIcon();
}

// The hot key pressed twice on the X keyboard first (shown, hidden): its modifiers are released
// while the editor has the focus again, so the program's thread last saw them held.
TEST_F(AfterTheTray, MenuOpenedAfterTheHotKeyShowedAndHidThePopupTakesItsFirstKey) {
    ASSERT_TRUE(NotepadInFront());
    ASSERT_TRUE(RunUnixProgram({"xdotool", "key", "ctrl+shift+space"}).value_or(-1) == 0);
    ASSERT_TRUE(WaitPopupShownWithFocus());
    ASSERT_TRUE(RunUnixProgram({"xdotool", "key", "ctrl+shift+space"}).value_or(-1) == 0);
    ASSERT_TRUE(WaitPopupHiddenNotepadInFront());
    ASSERT_TRUE(WaitEditCaret());
    ASSERT_TRUE(OpenTrayMenu());
    PressIOnTheXKeyboardHidesTheIcon();
}

}  // namespace
}  // namespace tarbelo::e2e
