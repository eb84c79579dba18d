// The tray icon and its menus for real: X mouse clicks on the shell's notification area, the
// menus of tarbelo.exe, the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TrayFixture.h"

namespace tarbelo::e2e {
namespace {

// Drives the running program from outside with real X clicks and sent keys, then polls with
// WaitUntil for the window, setting, record or process state that should follow. Where the
// expected outcome is that nothing appears, a fixed Pause stands in for the poll. Cases built on
// Tray and HelpPages find the program running and go through OpenTrayMenu and then Choose, which
// needs the menu still open. The start-up case writes the settings file first and starts the
// program itself.
TEST_F(Tray, IconIsInTheTrayAndItsRightClickOpensTheTrayMenu) {
    ASSERT_TRUE(OpenTrayMenu());
    RequestScreenshot("tray-menu");
    EXPECT_TRUE(SendKeys("{Esc}"));
    EXPECT_TRUE(WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s));
}

TEST_F(Tray, LeftClickShowsThePopupAtTheCursorWithoutATargetAndASecondHidesIt) {
    ASSERT_TRUE(ClickTray(1));
    ASSERT_TRUE(WaitUntil([&] { return PopupHasFocus(Popup()); }, 5s)) << DescribeWindow(Popup());
    // ClickTray has just clicked this same point, so the optional holds a value and the point is
    // where the cursor was put.
    const auto at = *TrayIconPoint();
    const RECT popup = *WindowRect(Popup());
    RECT work{};
    // The work area leaves out the taskbar. With a taskbar from y = 740 to 768 the icon point is
    // at 754 and work.bottom is 740, so the bottom edge is expected at 740.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Above the cursor, but never over the taskbar the icon sits in.
    EXPECT_EQ(popup.bottom, std::min(at.y, work.bottom)) << "bottom edge at the cursor, inside the work area";
    // The click lands 10 pixels from the taskbar's right edge, too close for the pop-up to open to
    // the right of it.
    EXPECT_EQ(popup.right, work.right) << "moved left to stay on the screen";
    // No target: the result is computed but typed nowhere.
    ASSERT_TRUE(Type("12*3{Enter}{Enter}"));
    EXPECT_TRUE(NotepadTextStays(L""));

    ASSERT_TRUE(ClickTray(1));
    EXPECT_TRUE(WaitUntil([&] { return !IsVisible(Popup()); }, 3s)) << "a second left click must hide it";
    ASSERT_TRUE(ClickTray(2));  // the middle button does nothing
    // No change is expected, so there is no condition to poll for; a wrong reaction gets 300 ms to
    // appear.
    Pause(300ms);
    EXPECT_FALSE(IsVisible(Popup()));
    EXPECT_EQ(ShownMenu(TarbeloPid()), nullptr);
}

TEST_F(Tray, HideIconWritesTheSettingAndTheWindowsMenuThenOffersShowIcon) {
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("i"));
    // Choose returns once the menu has gone, which may be before the setting reaches the file, so
    // the value is polled.
    EXPECT_TRUE(WaitUntil([&] { return Stored("TrayIconVisible") == L"0"; }, 3s));
    // ClickTray needs only the taskbar and succeeds without an icon; the menu check after the
    // pause decides.
    ASSERT_TRUE(ClickTray(3));
    Pause(500ms);
    EXPECT_EQ(ShownMenu(TarbeloPid()), nullptr) << "the icon must have left the tray";

    ASSERT_TRUE(ShowPopup());
    const RECT popup = *WindowRect(Popup());
    // Both openings click the centre of the rectangle read above, so the second relies on
    // ShowPopup covering that point again.
    const auto openContextMenu = [&] {
        return XClick(CenterOf(popup), 3) && WaitUntil([&] { return ShownMenu(TarbeloPid()) != nullptr; }, 3s);
    };
    ASSERT_TRUE(openContextMenu()) << "no context menu";
    // The screenshot is taken on a menu of its own: taking it may close a menu under load.
    RequestScreenshot("context-menu-without-icon");
    // The result is ignored because the screenshot may already have closed the menu; the wait that
    // follows is the check.
    SendKeys("{Esc}");
    ASSERT_TRUE(WaitUntil([&] { return ShownMenu(TarbeloPid()) == nullptr; }, 3s));
    ASSERT_TRUE(ShowPopup());
    ASSERT_TRUE(openContextMenu()) << "no context menu";
    ASSERT_TRUE(Choose("s"));
    EXPECT_TRUE(WaitUntil([&] { return Stored("TrayIconVisible") == L"1"; }, 3s));
    EXPECT_TRUE(OpenTrayMenu()) << "the icon must be back";
    EXPECT_TRUE(SendKeys("{Esc}"));
}

TEST_F(Tray, AboutBlocksTheHotKeyAndAClickOnTheIconBringsItToTheFront) {
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("a"));
    HWND about = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (about = OtherWindow()) != nullptr; }, 3s)) << "no about box";
    RequestScreenshot("about-menu-mode");
    // Menu mode: the version text, and the top panel only.
    constexpr int kTitleId = 101;
    // The match is exact, trailing space included, so a change of the version text has to be made
    // here too.
    EXPECT_EQ(TextOf(GetDlgItem(about, kTitleId)), L"タルベロ Version 1.02 ");
    RECT client{};
    GetClientRect(about, &client);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The expected height is 96 pixels at 96 dpi and scales with the screen: at 144 dpi MulDiv
    // gives 144.
    EXPECT_EQ(client.bottom, MulDiv(96, dpi, 96));

    // With Notepad in front, the later foreground check can pass only if something brings the box
    // forward again.
    ASSERT_TRUE(BringToFront(Notepad()));
    ASSERT_TRUE(SendHotKey());
    Pause(500ms);
    EXPECT_FALSE(IsVisible(Popup())) << "the hot key must do nothing while the box is open";
    ASSERT_TRUE(ClickTray(1));
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Comparing root owners also accepts another window of the box's owner chain in front.
            return GetAncestor(Foreground(), GA_ROOTOWNER) == GetAncestor(about, GA_ROOTOWNER) || Foreground() == about;
        },
        3s))
        << "a click on the icon must bring the box to the front; foreground " << DescribeWindow(Foreground());
    EXPECT_EQ(ShownMenu(TarbeloPid()), nullptr);

    PostMessageW(about, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(about) || !IsVisible(about); }, 3s));
    EXPECT_TRUE(ShowPopup()) << "the hot key must work again once the box is closed";
}

TEST_F(Tray, ExitEndsTheProgramTakesTheIconAwayAndANewStartRuns) {
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("x"));
    const auto code = tarbelo_.process.WaitExit(5s);
    ASSERT_TRUE(code) << "Exit did not end tarbelo.exe within 5 s";
    EXPECT_EQ(*code, 0u);
    tarbelo_.process = Process();  // nothing left to stop
    ASSERT_TRUE(ClickTray(3));
    Pause(500ms);
    // Searched by name, so a copy other than the process that exited would be found as well.
    EXPECT_TRUE(ProcessesNamed(L"tarbelo.exe").empty());

    // This run is held in a local instead of tarbelo_, so the test has to stop it itself.
    Tarbelo again;
    ASSERT_TRUE(StartTarbelo(again));
    EXPECT_TRUE(again.dialogs.empty());
    EXPECT_TRUE(StopTarbelo(again, nullptr));
}

TEST_F(Tray, ShellRestartBroadcastKeepsTheIconWithoutAnError) {
    // The shell sends this registered message when its taskbar is created, and programs then add
    // their icons again. Here the taskbar never went away, so the program gets it while its icon
    // is still in place.
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    Pause(500ms);
    EXPECT_TRUE(VisibleDialogs(TarbeloPid()).empty()) << "no error may follow the broadcast";
    EXPECT_TRUE(OpenTrayMenu());
    EXPECT_TRUE(SendKeys("{Esc}"));
}

TEST_F(HelpPages, HelpFromTheTrayMenuOpensTheContentsPage) {
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("h"));
    // Waiting for the file name alone lets a wrong folder fail in the next check, with the
    // recorded path, instead of as a timeout.
    ASSERT_TRUE(WaitUntil([&] { return Opened().find("index.html") != std::string::npos; }, 5s))
        << "recorded: \"" << Opened() << "\"";
    EXPECT_NE(Opened().find("\\help\\index.html"), std::string::npos) << Opened();
}

TEST_F(HelpPages, MissingHelpIsToldWithThePathLookedFor) {
    const std::wstring exe = Options().tarbeloExe;
    // Keeps the path up to and including the last backslash: C:\\t\\tarbelo.exe gives C:\\t\\help.
    const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"help";
    ASSERT_TRUE(MoveFileW(folder.c_str(), (folder + L"-away").c_str()));
    ASSERT_TRUE(OpenTrayMenu());
    ASSERT_TRUE(Choose("h"));
    std::vector<DialogInfo> boxes;
    const bool told = WaitUntil([&] { return !(boxes = VisibleDialogs(TarbeloPid())).empty(); }, 5s);
    // Renamed back before told is asserted, since a failing ASSERT_TRUE returns at once and would
    // leave the folder away for later tests.
    MoveFileW((folder + L"-away").c_str(), folder.c_str());
    ASSERT_TRUE(told) << "no message about the missing help";
    std::wstring all;
    // The texts are joined so that the path is found whichever control of the box shows it.
    for (const std::wstring& t : boxes[0].texts) all += t;
    EXPECT_NE(all.find(folder + L"\\index.html"), std::wstring::npos) << sys::Narrow(all);
    // SetUp deletes the record and a missing file reads as empty, so this shows that no page was
    // opened.
    EXPECT_TRUE(Opened().empty());
    const HWND box = boxes[0].hwnd;
    EXPECT_TRUE(PressDialogButton(box, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsVisible(box); }, 3s)) << "OK did not close the message";
}

using TrayAtStartUp = NotepadTest;

TEST_F(TrayAtStartUp, NoIconWhenTheSettingsSayHidden) {
    ASSERT_TRUE(
        WriteSettingsFile("[System]\nVersion=" + std::to_string(kProgramVersion) + "\n[Design]\nTrayIconVisible=0\n"));
    Tarbelo tarbelo;
    ASSERT_TRUE(StartTarbelo(tarbelo));
    ASSERT_TRUE(ClickTray(3));
    Pause(500ms);
    EXPECT_EQ(ShownMenu(tarbelo.process.Pid()), nullptr) << "the icon must not be in the tray";
    EXPECT_TRUE(StopTarbelo(tarbelo, nullptr));
}

}  // namespace
}  // namespace tarbelo::e2e
