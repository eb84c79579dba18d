// The configuration command: the bracket, what the dialog is loaded with, and what OK applies
// and saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigDialog.h"
#include "ExternalNames.h"
#include "IniFile.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

class PopupController_Config : public PopupControllerTest {
protected:
    void SetUp() override {
        WriteSettings(kSeenVersion);
        Start();
    }
    // An empty answer stands for Cancel, and a value for OK with those values in the dialog. The
    // log is cleared, so calls holds this command alone.
    void Configure(std::optional<ConfigValues> answer) {
        platform.configAnswer = std::move(answer);
        platform.calls.clear();
        controller.OnMenuCommand(MenuCommand::Config);
    }
    // The file is opened afresh on each call, so this reads what was really saved and not what the
    // controller holds. The default "(none)" marks a key that is absent.
    std::string Stored(const char* section, const char* key) const {
        return IniFile(iniPath.string()).ReadString(section, key, "(none)");
    }
    // The values the dialog was last opened with. Call it only after Configure, as it dereferences
    // what that run left behind.
    ConfigValues Shown() const { return *platform.configShown; }
};

TEST_F(PopupController_Config, OkWithoutChangesSavesTheThirtyKeysWithTheirDefaults) {
    // Cancelled just to learn what the dialog shows by default. The same values are then handed
    // back as OK.
    Configure(std::nullopt);
    const ConfigValues shown = Shown();
    EXPECT_EQ(shown.hotKey, (HotKey{Key::Space, Modifiers{.shift = true, .ctrl = true}}));  // Ctrl+Shift+Space
    EXPECT_TRUE(shown.noDirectEnter && shown.valueRecycle && shown.showMemorySign);
    EXPECT_EQ(shown.backColor, kInfoBackground);
    EXPECT_EQ(shown.digitFont.size, 12);

    Configure(shown);
    // Modifier is a sum of bits, Alt 1, Ctrl 2 and Shift 4, so Ctrl+Shift is stored as 6.
    // BackColor is saved as a signed number: -2147483624 is 0x80000018, a system colour index with
    // the high bit set.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } saved[] = {
        {"HotKey", "VKCode", "32"},
        {"HotKey", "Modifier", "6"},
        {"Design", "BackColor", "-2147483624"},
        {"Function", "NoDirectEnter", "1"},
        {"Function", "ValueRecycle", "1"},
        {"Function", "ShowMemorySign", "1"},
        {"Design", "DigitFontSize", "12"},
        {"Design", "InfoFontSize", "6"},
        {"Design", "BaseFontSize", "9"},
        {"Design", "BaseFontBold", "1"},
        {"Design", "DigitFontCharset", "128"},
        {"Design", "InfoFontStrikeout", "0"},
    };
    for (const auto& s : saved) EXPECT_EQ(Stored(s.section, s.key), s.value) << s.key;
    EXPECT_EQ(Stored("Design", "TrayIconVisible"), "(none)") << "the dialog does not save the icon";
}

TEST_F(PopupController_Config, TheCommandIsBracketedAndOkAppliesLayoutBeforeTheDisplay) {
    std::vector<std::string> duringTheDialog;
    // Runs while the dialog is open. A right click on the tray icon then has to bring the dialog
    // to the front, and the copy of the log shows that the hot key was already unregistered by
    // that time.
    platform.duringModal = [&] {
        platform.trayIcons.Dispatch(controller.Tray().Id(), TrayNotification::RightDown);
        duringTheDialog = platform.calls;
    };
    ConfigValues values = FromSettings(controller.CurrentSettings());
    values.hotKey = HotKey{Key::Q, Modifiers{.alt = true}};  // Alt+Q
    values.digitFont.size = 24;
    platform.mSizes[LabelId::Digit] = {20, 40};
    Configure(values);

    EXPECT_EQ(duringTheDialog, (std::vector<std::string>{"UnregisterHotKey", "ShowConfigDialog", "BringModalToFront"}));
    const auto& calls = platform.calls;
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // The fonts go first, the layout follows and the text is set last, so the digits are drawn
    // into a layout that already fits the new font.
    EXPECT_LT(at("SetLabelFont(Digit," + platform.labelFont[LabelId::Digit].name + ",24)"), at("ApplyLayout(377x42)"));
    EXPECT_LT(at("ApplyLayout(377x42)"), at("SetLabelText(Digit,0.)"));
    // The new key is registered as the very last step, after everything else OK does. Q is key
    // code 81.
    EXPECT_EQ(calls.back(), "RegisterHotKey(Alt+81)");
    EXPECT_TRUE(controller.Tray().AutoPopup());
    EXPECT_EQ(Stored("HotKey", "VKCode"), "81");
    EXPECT_EQ(Stored("HotKey", "Modifier"), "1");
}

TEST_F(PopupController_Config, CancelAppliesAndSavesNothing) {
    ConfigValues values = FromSettings(controller.CurrentSettings());
    Configure(std::nullopt);
    // The whole log is compared, so any label or layout call would fail the test. Cancel still has
    // to register the old hot key again, because it was released before the dialog opened.
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"UnregisterHotKey", "ShowConfigDialog", "RegisterHotKey(Ctrl+Shift+32)"}));
    EXPECT_EQ(Stored("HotKey", "VKCode"), "(none)");
    EXPECT_EQ(FromSettings(controller.CurrentSettings()), values);
}

TEST_F(PopupController_Config, OptionsTakeEffectAtOnceAndAnEmptyHotKeyDisablesHideIcon) {
    ConfigValues values = FromSettings(controller.CurrentSettings());
    values.noDirectEnter = false;
    values.hotKey = HotKey{};
    Configure(values);
    EXPECT_FALSE(platform.enabled[MenuCommand::HideIcon]);
    EXPECT_EQ(Stored("HotKey", "VKCode"), "0");
    EXPECT_EQ(Stored("HotKey", "Modifier"), "0");

    platform.foreground = WindowRef{20};
    platform.focusAndCaret = {true, TargetRef{21}, std::nullopt, false};
    controller.OnHotKey();
    Type("7+3\r");  // the first Enter types now
    EXPECT_EQ(platform.delivered, (std::map<TargetRef, std::string>{{TargetRef{21}, "10"}}));

    values.hotKey = HotKey{Key::Q, Modifiers{}};
    Configure(values);
    EXPECT_TRUE(platform.enabled[MenuCommand::HideIcon]);
}

TEST_F(PopupController_Config, OkWithNoHotKeyShowsAndSavesAHiddenIcon) {
    controller.OnMenuCommand(MenuCommand::HideIcon);
    ConfigValues values = FromSettings(controller.CurrentSettings());
    values.hotKey = HotKey{};
    Configure(values);
    EXPECT_TRUE(platform.Called("AddIcon(1,タルベロ)"));
    EXPECT_EQ(Stored("Design", "TrayIconVisible"), "1");
    EXPECT_EQ(platform.contextMenu, MenuId::Context);
}

TEST_F(PopupController_Config, RefusedSaveIsReportedOnceAndTheRestOfTheCommandIsDone) {
    // The file is locked after SetUp has written it, so it is the save in OK that fails. One
    // message covers the whole save, not one for each key, and the new hot key is registered even
    // though it was not stored.
    MakeReadOnly(iniPath);
    ConfigValues values = FromSettings(controller.CurrentSettings());
    values.hotKey = HotKey{Key::Q, Modifiers{.ctrl = true}};
    Configure(values);
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage").size(), 1u);
    EXPECT_EQ(platform.calls.back(), "RegisterHotKey(Ctrl+81)");
    EXPECT_EQ(controller.CurrentSettings().hotKey.key, Key::Q);  // in force for the run
}

TEST_F(PopupController_Config, TheStartAtLogOnBoxShowsTheEntryAndOkChangesIt) {
    FakeEntry entry;
    StartWithSystem start(entry, "C:\\Tools\\tarbelo.exe");
    // The controller is given a pointer, so start and the entry behind it must live through the
    // Configure calls below.
    controller.SetStartWithSystem(&start);
    // The entry exists but names another path. Only an entry with this program's own quoted path
    // counts as on, and OK with the box ticked overwrites the other one.
    entry.command = "\"C:\\Other\\tarbelo.exe\"";
    Configure(std::nullopt);
    EXPECT_FALSE(Shown().startWithSystem) << "another copy's entry counts as off";
    EXPECT_TRUE(entry.writes.empty()) << "Cancel changes nothing";

    ConfigValues values = Shown();
    values.startWithSystem = true;
    Configure(values);
    EXPECT_EQ(entry.command, "\"C:\\Tools\\tarbelo.exe\"");
    Configure(std::nullopt);
    EXPECT_TRUE(Shown().startWithSystem);
    EXPECT_EQ(Stored("Function", "StartWithSystem"), "(none)") << "the entry is the truth, not the file";

    // The entry is on by now, so clearing the box is a real change that has to be written, and
    // that write is refused. The single error message must not stop the other settings from being
    // applied.
    entry.refuse = true;
    values.startWithSystem = false;
    Configure(values);
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"),
              std::vector<std::string>{"ShowMessage(Windows の起動時に開始する設定を変更できません。|タルベロ|error)"});
    EXPECT_EQ(controller.CurrentSettings().hotKey, values.hotKey) << "the rest of OK is done";
}

}  // namespace
}  // namespace tarbelo::test
