// Start-up of the pop-up window: the order of its steps and what the settings file changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"
#include "Settings.h"
#include "ExternalNames.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

const std::string kFace = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";  // ＭＳ ゴシック
const std::string kTitle = "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD";                          // タルベロ
// Begins with a space because the file's path is put directly in front of it.
const std::string kCannotWrite =
    " \xE3\x81\xAB\xE6\x9B\xB8\xE3\x81\x8D\xE8\xBE\xBC\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"
    "\xE3\x80\x82";  // " に書き込めません。"
// Written out here and not taken from names::text, so a changed wording in the program makes the
// test fail.
const std::string kRegisterFailed =
    "HotKey\xE3\x81\xAE\xE7\x99\xBB\xE9\x8C\xB2\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97"
    "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F";  // HotKeyの登録に失敗しました
const std::string kUnregisterFailed =
    "HotKey\xE3\x81\xAE\xE7\x99\xBB\xE9\x8C\xB2\xE8\xA7\xA3\xE9\x99\xA4\xE3\x81\xAB\xE5\xA4\xB1"
    "\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F";  // HotKeyの登録解除に失敗しました

using PopupController_Startup = PopupControllerTest;

// Reads the file itself and not the controller's settings, so it shows what was really stored. A
// missing key gives -1, which differs from the versions used here.
std::int32_t StoredVersion(const std::filesystem::path& path) {
    return IniFile(path.string()).ReadInteger("System", "Version", -1);
}

TEST_F(PopupController_Startup, StartUpRunsItsStepsInOrderAndStaysHidden) {
    controller.Start();

    const auto& calc = controller.Engine();
    // No settings file: the first start, with the about box before anything can reach it.
    const std::vector<std::string> expected{
        "SetBackground(system 24)",
        "SetLabelFont(Digit," + kFace + ",12)",
        "SetLabelFont(Info," + kFace + ",6)",
        "SetLabelFont(Base," + kFace + ",9,bold)",
        "ShowAboutBox(first run)",
        "AddIcon(1,タルベロ)",
        "SetContextMenu(1)",
        "MeasureM(Digit)",
        "MeasureM(Info)",
        "MeasureM(Base)",
        "ApplyLayout(217x22)",
        "SetInfoText(|)",
        "SetLabelText(Base,DEC)",
        "SetLabelText(Digit,0.)",
        "RegisterHotKey(Ctrl+Shift+32)",
    };
    EXPECT_EQ(platform.calls, expected);
    EXPECT_FALSE(platform.visible);
    EXPECT_TRUE(controller.CurrentSettings().noDirectEnter);
    EXPECT_TRUE(calc.ValueRecycle());
    EXPECT_TRUE(calc.ShowMemorySign());
    EXPECT_EQ(controller.Target(), TargetRef::None);
    EXPECT_EQ(controller.PreviousForeground(), WindowRef::None);
}

TEST_F(PopupController_Startup, WithoutASettingsFileTheDefaultsRunAsSeenAndNothingIsWritten) {
    FakePlatform fresh;
    // A store without a file behind it is no first run: the about box stays away, unlike with a
    // file that is merely missing.
    NullSettingsStore nowhere;
    PopupController started(fresh.Platform(), nowhere);
    started.Start();
    // Hiding the icon is a command that stores a setting, so it shows that a write to this store
    // passes without an error message.
    started.OnMenuCommand(MenuCommand::HideIcon);
    EXPECT_FALSE(fresh.Called("ShowAboutBox(first run)"));
    EXPECT_TRUE(fresh.CallsStartingWith("ShowMessage").empty());
    EXPECT_TRUE(fresh.Called("RegisterHotKey(Ctrl+Shift+32)"));
    EXPECT_FALSE(std::filesystem::exists(iniPath));
}

// The stored hot key may hold more than Alt, Ctrl, Shift and one key code: only those are registered.
TEST_F(PopupController_Startup, StoredHotKeyIsMaskedBeforeRegistering) {
    // The key code keeps its low byte and the modifiers their lowest three bits: Alt 1, Ctrl 2,
    // Shift 4. So 256 becomes 0, 15 becomes 7 (all three), -1 becomes 255, and -8, whose low three
    // bits are 0, leaves no modifier. A missing key falls back to Ctrl+Shift+Space.
    struct Case {
        const char* settings;
        const char* registered;
    } cases[] = {
        {"", "RegisterHotKey(Ctrl+Shift+32)"},
        {"[HotKey]\nVKCode=256\n", "RegisterHotKey(Ctrl+Shift+0)"},
        {"[HotKey]\nModifier=15\n", "RegisterHotKey(Ctrl+Shift+Alt+32)"},
        {"[HotKey]\nVKCode=0x41\nModifier=3\n", "RegisterHotKey(Ctrl+Alt+65)"},
        {"[HotKey]\nVKCode=-1\nModifier=-8\n", "RegisterHotKey(255)"},
        // A key the dialogs refuse alone: the file is the user's choice.
        {"[HotKey]\nVKCode=65\nModifier=0\n", "RegisterHotKey(65)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // A new fake and controller for each row, so the log holds a single registration.
        FakePlatform fresh;
        WriteSettings(kSeenVersion + c.settings);
        IniSettingsStore startedStore(iniPath.string());
        PopupController started(fresh.Platform(), startedStore);
        started.Start();
        EXPECT_EQ(fresh.CallsStartingWith("RegisterHotKey"), std::vector<std::string>{c.registered});
        // The masked values are not written back: the file keeps its text exactly. The version
        // stands here as a number, so this line has to change together with kProgramVersion.
        EXPECT_EQ(folder.Get("tarbelo.Ini"), std::string("[System]\nVersion=1022400\n") + c.settings);
    }
}

TEST_F(PopupController_Startup, StoredOptionsColourAndFontsReachTheEngineAndTheView) {
    WriteSettings(kSeenVersion +
                  "[Design]\nBackColor=255\nDigitFontSize=20\nBaseFontBold=0\nInfoFontName=Courier\n"
                  "[Function]\nNoDirectEnter=0\nValueRecycle=0\nShowMemorySign=0\n");
    controller.Start();

    // Windows keeps red in the lowest byte of a colour, so 255 is pure red, logged as #FF0000.
    EXPECT_TRUE(platform.Called("SetBackground(#FF0000)"));
    // Keys that the file leaves out keep their defaults one by one: Digit changes its size but not
    // its face, Info its face but not its size, and Base loses just the bold.
    EXPECT_EQ(platform.CallsStartingWith("SetLabelFont"),
              (std::vector<std::string>{"SetLabelFont(Digit," + kFace + ",20)", "SetLabelFont(Info,Courier,6)",
                                        "SetLabelFont(Base," + kFace + ",9)"}));
    EXPECT_FALSE(controller.CurrentSettings().noDirectEnter);
    EXPECT_FALSE(controller.Engine().ValueRecycle());
    EXPECT_FALSE(controller.Engine().ShowMemorySign());
}

TEST_F(PopupController_Startup, ChangedOrMissingVersionIsRewrittenAndTheSameVersionIsLeftAlone) {
    struct Case {
        std::optional<std::string> settings;  // none: no file yet
        bool readOnly;
    } cases[] = {
        {std::nullopt, false},             // first start creates the file
        {"[System]\nVersion=1\n", false},  // an older program
        // A newer one counts as a change too.
        {"[System]\nVersion=" + std::to_string(names::kProgramVersion + 1) + "\n", false},
        {kSeenVersion, true},  // unchanged: nothing is written, so no error either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.value_or("no file"));
        // Each row gets its own folder, so neither a file nor its read-only mark is carried into
        // the next.
        TempFolder own;
        const auto path = own.Path() / "tarbelo.Ini";
        if (c.settings) WriteTextFile(path, *c.settings);
        // Makes a write visible: an attempt would be refused and reported, so the empty message
        // list below proves that none was made.
        if (c.readOnly) MakeReadOnly(path);
        FakePlatform fresh;
        IniSettingsStore startedStore(path.string());
        PopupController started(fresh.Platform(), startedStore);
        started.Start();
        EXPECT_EQ(StoredVersion(path), names::kProgramVersion);
        EXPECT_TRUE(fresh.CallsStartingWith("ShowMessage").empty());
    }
}

TEST_F(PopupController_Startup, RefusedVersionWriteIsReportedOnceAndStartUpGoesOn) {
    // Version 0 differs from the program's and calls for a write. The hot key 65 is there to show
    // that the rest of the file is still used.
    WriteSettings("[System]\nVersion=0\n[HotKey]\nVKCode=65\n");
    MakeReadOnly(iniPath);
    controller.Start();

    const std::vector<std::string> messages{"ShowMessage(" + iniPath.string() + kCannotWrite + "|" + kTitle +
                                            "|error)"};
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), messages);
    // Reported after the settings were applied, and the rest of start-up still ran.
    const auto at = [&](const std::string& call) {
        // A call that is not in the log gives the log's length, which is greater than any real
        // position.
        return std::find(platform.calls.begin(), platform.calls.end(), call) - platform.calls.begin();
    };
    EXPECT_LT(at("SetLabelFont(Base," + kFace + ",9,bold)"), at(messages[0]));
    EXPECT_LT(at(messages[0]), at("ApplyLayout(217x22)"));
    EXPECT_EQ(platform.calls.back(), "RegisterHotKey(Ctrl+Shift+65)");
    // The old version stays in the file, so the next start finds a difference again.
    EXPECT_EQ(StoredVersion(iniPath), 0);
}

TEST_F(PopupController_Startup, RefusedHotKeyIsShownAndTheProgramRunsOn) {
    platform.registerSucceeds = false;
    controller.Start();

    const std::vector<std::string> tail{"RegisterHotKey(Ctrl+Shift+32)",
                                        "ShowMessage(" + kRegisterFailed + "|Tarbelo|info)"};
    // Guards the step back by two from the end, which needs at least two calls.
    ASSERT_GE(platform.calls.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(platform.calls.end() - 2, platform.calls.end()), tail);
}

TEST_F(PopupController_Startup, ClosingUnregistersTheHotKeyAndReportsARefusal) {
    Start();
    controller.OnClose();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"UnregisterHotKey"});

    platform.calls.clear();
    platform.unregisterSucceeds = false;
    // OnClose has already unregistered the key, yet a further call still asks the platform, and
    // its refusal comes back both as a message and as the result false.
    EXPECT_FALSE(controller.UnregisterHotKey());
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"UnregisterHotKey", "ShowMessage(" + kUnregisterFailed + "|Tarbelo|info)"}));
}

}  // namespace
}  // namespace tarbelo::test
