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
    static constexpr WindowRef kEditor = 20;
    static constexpr WindowRef kEditorFocus = 21;

    void SetUp() override {
        WriteSettings(kSeenVersion);
        Start();
        platform.windowSize = {200, 50};
        EditorInFront();
    }

    void EditorInFront() {
        platform.foreground = kEditor;
        platform.focusAndCaret = {true, TargetRef{kEditorFocus}, Point{300, 400}, false};
    }

    void PressHotKey() {
        platform.calls.clear();
        controller.OnHotKey();
    }
};

TEST_F(PopupController_HotKey, ShowsThePopupAboveTheCaretOfTheApplicationInFront) {
    PressHotKey();

    const std::vector<std::string> expected{
        "ForegroundWindow",       "FindFocusAndCaret(20)", "UseDpiOfMonitorAt(300,400)",
        "MonitorRectAt(300,400)", "MoveTo(300,350)",       "ShowInFront",
    };
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(controller.Target(), TargetRef{kEditorFocus});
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
        {"no window at all", 0},
    };
    platform.cursor = Point{1900, 1075};
    const std::vector<std::string> shown{
        "ForegroundWindow",         "FindFocusAndCaret(?)", "UseDpiOfMonitorAt(1900,1075)",
        "MonitorRectAt(1900,1075)", "MoveTo(1720,1025)",    "ShowInFront",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorInFront();
        PressHotKey();  // a target from an earlier showing
        PressHotKey();
        ASSERT_FALSE(platform.visible);
        ASSERT_EQ(controller.Target(), TargetRef{kEditorFocus});

        platform.foreground = c.foreground;
        std::vector<std::string> expected = shown;
        expected[1] = "FindFocusAndCaret(" + std::to_string(c.foreground) + ")";
        PressHotKey();
        EXPECT_EQ(platform.calls, expected);
        EXPECT_EQ(controller.Target(), TargetRef::None);
        EXPECT_EQ(controller.PreviousForeground(), 0u);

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
        WindowRef target;
        Point topLeft;
        bool told;
    } cases[] = {
        {"caret found", {true, TargetRef{21}, Point{300, 400}, false}, 21, {300, 350}, false},
        // Above the mouse cursor (1200,790) when nothing tells of a caret.
        {"not reached", {false, TargetRef{21}, Point{300, 400}, false}, 99, {1200, 740}, false},
        {"no caret", {true, TargetRef{21}, std::nullopt, false}, 21, {1200, 740}, false},
        {"no focused window", {true, TargetRef{0}, std::nullopt, false}, 0, {1200, 740}, false},
        {"release refused", {true, TargetRef{21}, Point{300, 400}, true}, 21, {300, 350}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorInFront();
        platform.focusAndCaret.target = TargetRef{99};
        PressHotKey();
        ASSERT_EQ(controller.Target(), TargetRef{99});

        platform.foreground = 30;
        platform.focusAndCaret = c.found;
        PressHotKey();

        EXPECT_EQ(controller.Target(), TargetRef{c.target});
        EXPECT_EQ(controller.PreviousForeground(), 30u);
        std::vector<std::string> tail{"MoveTo(" + PointText(c.topLeft) + ")", "ShowInFront"};
        ASSERT_GE(platform.calls.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(platform.calls.end() - 2, platform.calls.end()), tail);
        const auto messages = platform.CallsStartingWith("ShowMessage");
        EXPECT_EQ(messages, c.told ? std::vector<std::string>{detachMessage} : std::vector<std::string>{});
    }
}

// Without a system caret each further source is asked only when the one before found nothing;
// with one, none is asked at all.
TEST_F(PopupController_HotKey, CaretComesFromTheFirstSourceThatKnowsIt) {
    const std::string accessible = "FindCaret(21,accessible)";
    const std::string window = "FindCaret(21,window)";
    struct Case {
        const char* name;
        std::optional<Point> systemCaret;
        std::map<CaretSource, Rect> carets;
        std::vector<std::string> asked;
        Point topLeft;
    } cases[] = {
        {"system caret",
         Point{300, 400},
         {{CaretSource::Accessible, {700, 500, 702, 516}}, {CaretSource::FocusedWindow, {100, 200, 600, 500}}},
         {},
         {300, 350}},
        {"accessible caret above its top",
         std::nullopt,
         {{CaretSource::Accessible, {700, 500, 702, 516}}, {CaretSource::FocusedWindow, {100, 200, 600, 500}}},
         {accessible},
         {700, 450}},
        {"inside the window at its corner",
         std::nullopt,
         {{CaretSource::FocusedWindow, {100, 200, 600, 500}}},
         {accessible, window},
         {100, 200}},
        {"a maximised window's corner off the monitor",
         std::nullopt,
         {{CaretSource::FocusedWindow, {-8, -8, 1928, 1048}}},
         {accessible, window},
         {0, 0}},
        {"above the mouse cursor", std::nullopt, {}, {accessible, window}, {1200, 740}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorInFront();
        platform.focusAndCaret.caret = c.systemCaret;
        platform.carets = c.carets;
        PressHotKey();
        EXPECT_EQ(platform.CallsStartingWith("FindCaret"), c.asked);
        EXPECT_TRUE(platform.Called("MoveTo(" + PointText(c.topLeft) + ")"));
        EXPECT_EQ(platform.calls.back(), "ShowInFront");
    }
}

// A caret reported near the most negative coordinate must not wrap around above it.
TEST_F(PopupController_HotKey, CaretAtTheEdgeOfTheCoordinateRangeStaysOnAMonitor) {
    platform.focusAndCaret.caret = Point{INT32_MIN, INT32_MIN + 10};
    PressHotKey();
    EXPECT_TRUE(platform.Called("MoveTo(0,0)"));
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

// Window 200 x 50. Primary 1920 x 1080 at the origin, a second monitor to the right, a third to the
// left at negative coordinates, set higher than the primary.
TEST_F(PopupController_HotKey, PopupStaysOnTheMonitorThatHoldsTheCaret) {
    struct Case {
        const char* name;
        Point caret;
        Size window;
        Point topLeft;
    } cases[] = {
        {"bottom edge at the caret", {300, 400}, {200, 50}, {300, 350}},
        {"near the right edge", {1850, 400}, {200, 50}, {1720, 350}},
        {"near the top, over the caret", {300, 20}, {200, 50}, {300, 0}},
        {"window larger than the screen", {300, 400}, {2000, 1200}, {0, 0}},
        {"second monitor, right edge", {3150, 30}, {200, 50}, {3000, 0}},
        {"second monitor, near its left edge", {1930, 400}, {200, 50}, {1930, 350}},
        {"left monitor at negative coordinates", {-1270, 500}, {200, 50}, {-1270, 450}},
        {"left monitor, its top right corner", {-50, -190}, {200, 50}, {-200, -200}},
    };
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {-1280, -200, 0, 824}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.foreground = kEditor;
        platform.focusAndCaret.caret = c.caret;
        platform.windowSize = c.window;
        PressHotKey();
        EXPECT_TRUE(platform.Called("MonitorRectAt(" + PointText(c.caret) + ")"));
        EXPECT_TRUE(platform.Called("MoveTo(" + PointText(c.topLeft) + ")"));
    }
}

TEST_F(PopupController_HotKey, MoveWithinScreenOfAPointUsesTheMonitorOfThatPoint) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    platform.calls.clear();
    controller.MoveWithinScreen(3150, 30, Point{3150, 30});
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"MonitorRectAt(3150,30)", "MoveTo(3000,30)"}));
}

}  // namespace
}  // namespace tarbelo::test
