// The tray icon and the menus: start-up's icon and context menu, clicks on the icon, the menu
// commands and the bracket around modal boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalNames.h"
#include "IniFile.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

// Drives a PopupController against a fake platform that records platform calls as text and keeps
// state such as the clipboard and the current context menu. A test writes its settings before
// start-up, then sends events in through the fake's tray icons or the controller's handlers. It
// checks the recorded calls, the fake's state, the controller's tray and target, and the settings
// file. The call list keeps growing, so a test that compares the whole list clears it just before
// the step it examines. Code placed in duringModal runs while a modal box is open, which lets a
// test send events at that moment.
class PopupController_Tray : public PopupControllerTest {
protected:
    // Clears the recorded calls first, so that afterwards platform.calls holds just what this one
    // click caused.
    void Click(TrayNotification notification) {
        platform.calls.clear();
        platform.trayIcons.Dispatch(controller.Tray().Id(), notification);
    }
    // Opens the file anew on each call, so the answer is what was really written and not what the
    // controller remembers. The default "(none)" tells a missing key from a stored value.
    std::string Stored(const char* key) const { return IniFile(iniPath.string()).ReadString("Design", key, "(none)"); }
};

TEST_F(PopupController_Tray, StartUpShowsTheIconAsStoredAndPicksTheContextMenu) {
    struct Case {
        const char* settings;
        bool icon;
        MenuId context;
        bool hideIconEnabled;
    } cases[] = {
        {"", true, MenuId::Context, true},
        {"[Design]\nTrayIconVisible=0\n", false, MenuId::ContextWithoutIcon, true},
        // A key code that holds no key of its own (256 keeps none of its low byte) is no hot
        // key: hiding the icon would leave no way back to the program.
        {"[HotKey]\nVKCode=256\n", true, MenuId::Context, false},
        {"[HotKey]\nVKCode=0\n", true, MenuId::Context, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each case gets its own platform, store and controller, so no icon, menu or call of the
        // case before can satisfy its checks.
        FakePlatform fresh;
        // kSeenVersion keeps the first-run about box away; without it, start-up would open a modal
        // box.
        WriteSettings(kSeenVersion + c.settings);
        IniSettingsStore startedStore(iniPath.string());
        PopupController started(fresh.Platform(), startedStore);
        started.Start();
        EXPECT_EQ(fresh.Called("AddIcon(1,タルベロ)"), c.icon);
        EXPECT_EQ(fresh.contextMenu, c.context);
        EXPECT_EQ(fresh.enabled[MenuCommand::HideIcon], c.hideIconEnabled);
    }
}

TEST_F(PopupController_Tray, RefusedHotKeyWithAHiddenIconShowsTheIconForThisRunOnly) {
    WriteSettings(kSeenVersion + "[Design]\nTrayIconVisible=0\n");
    // With the hot key refused and the icon hidden, the pop-up could not be reached, so start-up
    // shows the icon after all. The stored 0 must survive this, as the last check shows.
    platform.registerSucceeds = false;
    Start();
    EXPECT_TRUE(controller.Tray().Registered());
    EXPECT_EQ(platform.contextMenu, MenuId::Context);
    EXPECT_EQ(Stored("TrayIconVisible"), "0");
}

TEST_F(PopupController_Tray, RefusedIconIsReportedOnceAndStartUpGoesOn) {
    WriteSettings(kSeenVersion);
    platform.trayAccepts = false;
    // Calls the controller directly because the fixture's Start() leaves the call list empty, and
    // the calls made during start-up are what is checked here.
    controller.Start();
    // Comparing the whole list, not searching it, is what proves that the message appears exactly
    // once.
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"),
              std::vector<std::string>{std::string("ShowMessage(") + names::text::kTrayIconRefused + "|" +
                                       names::kApplicationTitle + "|error)"});
    EXPECT_TRUE(platform.Called("RegisterHotKey(Ctrl+Shift+32)"));
    EXPECT_EQ(platform.contextMenu, MenuId::Context);  // the icon is still meant to be there
}

TEST_F(PopupController_Tray, LeftClickTogglesThePopupAtTheCursorWithoutATarget) {
    // With NoDirectEnter=0, Enter delivers the result when there is a target, so the empty
    // delivery further down can only come from the missing target.
    WriteSettings(kSeenVersion + "[Function]\nNoDirectEnter=0\n");
    Start();
    platform.foreground = WindowRef{20};
    platform.focusAndCaret = {true, TargetRef{21}, Point{300, 400}, false};
    controller.OnHotKey();  // a target from an earlier showing
    // Hides the pop-up again; otherwise the left click below would hide it instead of showing it.
    controller.OnDeactivated();

    platform.cursor = Point{1900, 1075};  // the tray, at the bottom right
    Click(TrayNotification::LeftDown);
    const Size window = platform.windowSize;
    // The window's bottom edge sits at the pointer, and its left edge is pulled back to stay
    // within the width of 1920. A window of 200 x 50 would go to (1720,1025). The DPI is taken
    // before the move because the window's size, and so its position, depends on it.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"WorkAreaAt(1900,1075)", "UseDpiOfMonitorAt(1900,1075)",
                                                        "MoveTo(" + std::to_string(1920 - window.cx) + "," +
                                                            std::to_string(1075 - window.cy) + ")",
                                                        "ShowInFront"}));
    EXPECT_EQ(controller.Target(), TargetRef::None);
    EXPECT_EQ(controller.PreviousForeground(), WindowRef::None);
    Type("7\r");
    EXPECT_TRUE(platform.delivered.empty());

    Click(TrayNotification::LeftDown);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"Hide"});
    Click(TrayNotification::MiddleDown);
    EXPECT_TRUE(platform.calls.empty());
    Click(TrayNotification::RightDown);
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"OpenMenu(100,1900,1075)"}));
}

// A second start shows the pop-up as a left click on the icon does, but never hides it; a modal
// box of the program (the first-run about box too) comes to the front instead.
TEST_F(PopupController_Tray, SecondStartShowsThePopupAtTheCursorOrBringsTheOpenBoxToTheFront) {
    WriteSettings(kSeenVersion);
    Start();
    platform.cursor = Point{700, 500};
    controller.OnSecondStart();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{
                                  "WorkAreaAt(700,500)", "UseDpiOfMonitorAt(700,500)",
                                  "MoveTo(700," + std::to_string(500 - platform.windowSize.cy) + ")", "ShowInFront"}));
    EXPECT_EQ(controller.Target(), TargetRef::None);
    // The pop-up is now visible, so the next start only raises it, without placing it again.
    platform.calls.clear();
    controller.OnSecondStart();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"ShowInFront"});

    std::vector<std::string> duringTheBox;
    platform.duringModal = [&] {
        platform.calls.clear();
        controller.OnSecondStart();
        // Copied while the box is still open, because closing it records further calls.
        duringTheBox = platform.calls;
    };
    for (const MenuCommand command : {MenuCommand::About, MenuCommand::Config}) {
        controller.OnMenuCommand(command);
        EXPECT_EQ(duringTheBox, std::vector<std::string>{"BringModalToFront"});
    }

    FakePlatform fresh;
    WriteSettings("");
    IniSettingsStore firstRunStore(iniPath.string());
    PopupController firstRun(fresh.Platform(), firstRunStore);
    // Must be set before Start(), since the first-run box opens and closes inside that call.
    fresh.duringModal = [&] {
        fresh.calls.clear();
        firstRun.OnSecondStart();
        duringTheBox = fresh.calls;
    };
    firstRun.Start();
    EXPECT_EQ(duringTheBox, std::vector<std::string>{"BringModalToFront"});
}

// A desktop shortcut's start with --toggle is the hot key: it shows the pop-up for the
// application in front and hides it again; a modal box comes to the front instead.
TEST_F(PopupController_Tray, ToggleRequestsShowAndHideAsTheHotKeyDoesOrBringTheOpenBoxToTheFront) {
    WriteSettings(kSeenVersion);
    Start();
    platform.foreground = WindowRef{20};
    platform.focusAndCaret = {true, TargetRef{21}, Point{300, 400}, false};
    controller.OnToggleRequest();
    EXPECT_TRUE(platform.visible);
    EXPECT_TRUE(platform.Called("FindFocusAndCaret(20)"));
    EXPECT_EQ(controller.Target(), TargetRef{21});
    // The pop-up itself is now in front, which is the state in which a second toggle hides it.
    platform.foreground = platform.popup;
    controller.OnToggleRequest();
    EXPECT_FALSE(platform.visible);

    std::vector<std::string> duringTheBox;
    platform.duringModal = [&] {
        platform.calls.clear();
        controller.OnToggleRequest();
        duringTheBox = platform.calls;
    };
    controller.OnMenuCommand(MenuCommand::Config);
    EXPECT_EQ(duringTheBox, std::vector<std::string>{"BringModalToFront"});
}

TEST_F(PopupController_Tray, AboutBoxIsBracketedAndClicksMeanwhileBringItToTheFront) {
    WriteSettings(kSeenVersion);
    Start();
    std::vector<std::string> clicksDuringTheBox;
    platform.duringModal = [&] {
        // This also drops the calls that led up to the box, so that after the command the list
        // ends with the hot key being registered again.
        platform.calls.clear();
        platform.trayIcons.Dispatch(controller.Tray().Id(), TrayNotification::RightDown);
        platform.trayIcons.Dispatch(controller.Tray().Id(), TrayNotification::LeftDown);
        clicksDuringTheBox = platform.calls;
    };
    platform.calls.clear();
    controller.OnMenuCommand(MenuCommand::About);
    EXPECT_EQ(clicksDuringTheBox, (std::vector<std::string>{"BringModalToFront", "BringModalToFront"}));
    EXPECT_EQ(platform.calls.back(), "RegisterHotKey(Ctrl+Shift+32)");
    EXPECT_TRUE(controller.Tray().AutoPopup());

    // Without the hook nothing clears the list midway, so the whole bracket can be seen: the hot
    // key is released before the box opens and registered again after it closes.
    platform.duringModal = nullptr;
    platform.calls.clear();
    controller.OnMenuCommand(MenuCommand::About);
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"UnregisterHotKey", "ShowAboutBox(menu)", "RegisterHotKey(Ctrl+Shift+32)"}));
}

TEST_F(PopupController_Tray, HideAndShowIconWriteTheSettingAndSwitchTheContextMenu) {
    WriteSettings(kSeenVersion);
    Start();
    controller.OnMenuCommand(MenuCommand::HideIcon);
    EXPECT_TRUE(platform.Called("DeleteIcon(1)"));
    EXPECT_EQ(Stored("TrayIconVisible"), "0");
    EXPECT_EQ(platform.contextMenu, MenuId::ContextWithoutIcon);

    platform.calls.clear();
    platform.trayAccepts = false;
    // The exception leaves the command before the setting is written and the menu switched, so
    // both still describe a hidden icon.
    EXPECT_THROW(controller.OnMenuCommand(MenuCommand::ShowIcon), TrayIconError);
    EXPECT_EQ(Stored("TrayIconVisible"), "0");  // the command ends at the refusal
    EXPECT_EQ(platform.contextMenu, MenuId::ContextWithoutIcon);

    platform.trayAccepts = true;
    controller.OnMenuCommand(MenuCommand::HideIcon);  // meant visible after the refusal
    controller.OnMenuCommand(MenuCommand::ShowIcon);
    EXPECT_TRUE(controller.Tray().Registered());
    EXPECT_EQ(Stored("TrayIconVisible"), "1");
    EXPECT_EQ(platform.contextMenu, MenuId::Context);
}

TEST_F(PopupController_Tray, ExitEndsTheProgramAndCopyPasteUseTheClipboard) {
    WriteSettings(kSeenVersion);
    Start();
    // Enter finishes the number, so the paste below starts a new one: the display becomes "7." and
    // not "427.". The copied text is "42", without the display's trailing point.
    Type("42\r");
    controller.OnMenuCommand(MenuCommand::Copy);
    EXPECT_EQ(platform.clipboard, "42");
    platform.clipboard = "7";
    controller.OnMenuCommand(MenuCommand::Paste);
    EXPECT_EQ(platform.labelText[LabelId::Digit], "7.");
    controller.OnMenuCommand(MenuCommand::Exit);
    EXPECT_TRUE(platform.ended);
}

}  // namespace
}  // namespace tarbelo::test
