// The hot key: showing the pop-up above the caret of the application in front, and hiding it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ExternalNames.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

// An editor in front with its focused window 21 and the caret at screen (300, 400).
class PopupController_HotKey : public PopupControllerTest {
protected:
    static constexpr WindowRef kEditor{20};
    static constexpr TargetRef kEditorFocus{21};

    void SetUp() override {
        WriteSettings(kSeenVersion);
        Start();
        platform.windowSize = {200, 50};
        EditorInFront();
    }

    void EditorInFront() {
        platform.foreground = kEditor;
        platform.focusAndCaret = {true, kEditorFocus, Point{300, 400}, false};
    }

    void PressHotKey() {
        platform.calls.clear();
        controller.OnHotKey();
    }
};

TEST_F(PopupController_HotKey, ShowsThePopupAboveTheCaretOfTheApplicationInFront) {
    PressHotKey();

    const std::vector<std::string> expected{
        "ForegroundWindow",           "FindFocusAndCaret(20)", "MonitorRectAt(300,400)",
        "UseDpiOfMonitorAt(300,400)", "MoveTo(300,350)",       "ShowInFront",
    };
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(controller.Target(), kEditorFocus);
    EXPECT_EQ(controller.PreviousForeground(), kEditor);
}

TEST_F(PopupController_HotKey, PressedWhileThePopupIsInFrontGivesTheForegroundBackAndHides) {
    PressHotKey();
    PressHotKey();  // the pop-up is in front now
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"ForegroundWindow", "SetForegroundWindow(20)", "Hide"}));
    EXPECT_FALSE(platform.visible);

    EditorInFront();
    PressHotKey();
    EXPECT_EQ(platform.calls.back(), "ShowInFront");
    EXPECT_TRUE(platform.Called("MoveTo(300,350)"));
}

TEST_F(PopupController_HotKey, TheHotKeyArrivingAsKeysActsAsTheHotKeyNotAsSpace) {
    PressHotKey();
    Type("7");
    platform.calls.clear();
    Press(Key::Space, true);  // Ctrl alone is no hot key: Ctrl+Space types "7,"
    EXPECT_EQ(platform.CallsStartingWith("DeliverText"), (std::vector<std::string>{"DeliverText(21,7,)"}));
    EXPECT_TRUE(platform.visible);

    platform.calls.clear();
    KeyPress chord = FakeKeyPress(Key::Space, true);
    chord.mods.shift = true;  // Ctrl+Shift+Space, the hot key itself
    controller.OnKeyDown(chord);
    EXPECT_TRUE(platform.CallsStartingWith("DeliverText").empty());
    EXPECT_FALSE(platform.visible);
    EXPECT_TRUE(platform.Called("SetForegroundWindow(20)"));
}

TEST_F(PopupController_HotKey, PopupInFrontWithoutAPreviousWindowOnlyHides) {
    platform.trayIcons.Dispatch(controller.Tray().Id(), TrayNotification::LeftDown);
    ASSERT_TRUE(platform.visible);
    PressHotKey();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"ForegroundWindow", "Hide"}));
}

// After the tray menu or a dialog the hidden pop-up (or another window of the program) stays the
// foreground window; with nothing in front at all it is the same: no application to type into.
// Every other press shows the pop-up at the cursor without a target, as a click on the icon does,
// and the press after it hides it.
TEST_F(PopupController_HotKey, WithNoApplicationInFrontEveryOtherPressShowsAtTheCursorWithoutATarget) {
    struct Case {
        const char* name;
        WindowRef foreground;
    } cases[] = {
        {"the hidden pop-up", platform.popup},
        {"another window of the program", platform.programWindow},
        {"no window at all", WindowRef::None},
    };
    platform.cursor = Point{1900, 1075};
    const std::vector<std::string> shown{
        "ForegroundWindow",             "FindFocusAndCaret(?)", "WorkAreaAt(1900,1075)",
        "UseDpiOfMonitorAt(1900,1075)", "MoveTo(1720,1025)",    "ShowInFront",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorInFront();
        PressHotKey();  // a target from an earlier showing
        PressHotKey();
        ASSERT_FALSE(platform.visible);
        ASSERT_EQ(controller.Target(), kEditorFocus);

        platform.foreground = c.foreground;
        std::vector<std::string> expected = shown;
        expected[1] = "FindFocusAndCaret(" + WindowText(c.foreground) + ")";
        PressHotKey();
        EXPECT_EQ(platform.calls, expected);
        EXPECT_EQ(controller.Target(), TargetRef::None);
        EXPECT_EQ(controller.PreviousForeground(), WindowRef::None);

        PressHotKey();
        EXPECT_EQ(platform.calls, (std::vector<std::string>{"ForegroundWindow", "Hide"}));
        // The hidden pop-up is the foreground window again: the next press shows it once more.
        PressHotKey();
        EXPECT_EQ(platform.calls.back(), "ShowInFront");
        PressHotKey();
        EXPECT_FALSE(platform.visible);
    }
}

// Each case starts with a target from an earlier showing (window 99) to show whether it is kept.
TEST_F(PopupController_HotKey, TargetAndPlaceFollowWhatTheApplicationInFrontGives) {
    const std::string detachMessage =
        std::string("ShowMessage(") + names::text::kDetachFailed + "|" + names::text::kDetachCaption + "|info)";
    struct Case {
        const char* name;
        FocusAndCaret found;
        TargetRef target;
        Point topLeft;
        bool told;
    } cases[] = {
        {"caret found", {true, TargetRef{21}, Point{300, 400}, false}, TargetRef{21}, {300, 350}, false},
        // Above the mouse cursor (1200,790) when nothing tells of a caret.
        {"not reached", {false, TargetRef{21}, Point{300, 400}, false}, TargetRef{99}, {1200, 740}, false},
        {"no caret", {true, TargetRef{21}, std::nullopt, false}, TargetRef{21}, {1200, 740}, false},
        {"no focused window", {true, TargetRef::None, std::nullopt, false}, TargetRef::None, {1200, 740}, false},
        {"release refused", {true, TargetRef{21}, Point{300, 400}, true}, TargetRef{21}, {300, 350}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorInFront();
        platform.focusAndCaret.target = TargetRef{99};
        PressHotKey();
        ASSERT_EQ(controller.Target(), TargetRef{99});

        platform.foreground = WindowRef{30};
        platform.focusAndCaret = c.found;
        PressHotKey();

        EXPECT_EQ(controller.Target(), c.target);
        EXPECT_EQ(controller.PreviousForeground(), WindowRef{30});
        std::vector<std::string> tail{"MoveTo(" + PointText(c.topLeft) + ")", "ShowInFront"};
        ASSERT_GE(platform.calls.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(platform.calls.end() - 2, platform.calls.end()), tail);
        const auto messages = platform.CallsStartingWith("ShowMessage");
        EXPECT_EQ(messages, c.told ? std::vector<std::string>{detachMessage} : std::vector<std::string>{});
    }
}

// The window takes the DPI of the caret's monitor before it is placed, so the edges are tested
// with the size it will have there.
TEST_F(PopupController_HotKey, WindowIsResizedForTheMonitorsDpiBeforeItIsKeptOnIt) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    platform.otherDpiMonitor = Rect{1920, 0, 3200, 1024};
    platform.dpiMSizes = {{LabelId::Digit, {20, 40}}, {LabelId::Info, {10, 16}}, {LabelId::Base, {16, 28}}};
    platform.focusAndCaret.caret = Point{3100, 500};
    PressHotKey();
    // 16 * 20 + 3 * 10 + 5 * 16 + 2 = 432 wide, 40 + 2 = 42 high at the new DPI.
    EXPECT_TRUE(platform.Called("ApplyLayout(432x42)"));
    EXPECT_TRUE(platform.Called("MoveTo(2768,458)"));
}

}  // namespace
}  // namespace tarbelo::test
