// The hot key: showing the pop-up above the caret of the application in front, and hiding it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/MainFormFixture.h"

namespace tarbelo::fake {
namespace {

// UTF-8 bytes, compared whole with what the form passes to ShowMessage, so a change to the form's
// text, even to its spelling, has to be made here as well.
const std::string kDetachFailed =
    "Dettach\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xAA\xE3\x81\x84\xE3\x81\xA7\xE3\x81\x99\xEF\xBD\x9E";  // Dettachできないです～
const std::string kDetachCaption = "\xE3\x81\x88\xE3\x82\x89\xEF\xBD\x9E";  // えら～

// An editor in front, on thread 7, with its focused window 21 and the caret at screen (300, 400).
class MainForm_HotKey : public MainFormTest {
protected:
    static constexpr WindowRef kEditor = 20;
    static constexpr WindowRef kEditorFocus = 21;

    // The settings are written before Start so that they are in place when the form comes up. The
    // window height of 50 is what puts the pop-up's top at 350 for a caret at 400.
    void SetUp() override {
        WriteSettings("[System]\nVersion=1022400\n");
        Start();
        platform.windowSize = {200, 50};
        EditorInFront();
    }

    // The caret is in client coordinates, so its screen position is the sum of the two points: 290
    // + 10 = 300 and 370 + 30 = 400. Thread 7 differs from the form's own thread 1, which is what
    // makes an attach necessary.
    void EditorInFront() {
        platform.foreground = kEditor;
        platform.windowThreads[kEditor] = 7;
        platform.focus = kEditorFocus;
        platform.caret = Point{10, 30};
        platform.clientOrigin = Point{290, 370};
    }

    // The log is cleared first, so calls holds this press alone. The rest of the fake's state
    // stays, including which window is in front, and that decides whether the next press shows or
    // hides.
    void PressHotKey() {
        platform.calls.clear();
        form.WMHotKey();
    }
};

TEST_F(MainForm_HotKey, ShowsThePopupAboveTheCaretOfTheApplicationInFront) {
    PressHotKey();

    // The order matters. Windows keeps focus and caret per thread input, so both are read between
    // attach and detach. The caret point then picks the monitor, and the window is placed before
    // it is shown. The top is 400 - 50 = 350 and the left is the caret's own 300.
    const std::vector<std::string> expected{
        "ForegroundWindow",
        "CurrentThread",
        "WindowThread(20)",
        "AttachThreadInput(1,7,attach)",
        "FocusWindow",
        "CaretPos",
        "ClientToScreen(21,10,30)",
        "AttachThreadInput(1,7,detach)",
        "MonitorRectAt(300,400)",
        "SetTop(350)",
        "SetLeft(300)",
        "SetForegroundWindow(1)",
        "Show",
    };
    EXPECT_EQ(platform.calls, expected);
    // Two windows are remembered: the focused one, 21, as the target, and the one in front, 20, as
    // the window to go back to.
    EXPECT_EQ(form.TargetWnd(), kEditorFocus);
    EXPECT_EQ(form.PrevForegroundWnd(), kEditor);
}

TEST_F(MainForm_HotKey, PressedWhileThePopupIsInFrontGivesTheForegroundBackAndHides) {
    PressHotKey();
    PressHotKey();  // the pop-up is in front now
    // The foreground is handed back while the pop-up is still visible, and only then is it hidden.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"ForegroundWindow", "SetForegroundWindow(20)", "Hide"}));
    EXPECT_FALSE(platform.visible);

    EditorInFront();
    PressHotKey();
    EXPECT_EQ(platform.calls.back(), "Show");
    EXPECT_TRUE(platform.Called("SetTop(350)"));
}

TEST_F(MainForm_HotKey, PopupInFrontWithoutAPreviousWindowOnlyHides) {
    // No hot key press has come before this one, so there is no earlier window to return to and no
    // SetForegroundWindow call is expected.
    platform.foreground = platform.popup;  // shown from the tray icon, say
    PressHotKey();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"ForegroundWindow", "Hide"}));
}

// Each case starts with a target from an earlier showing (window 99) to show whether it is kept.
TEST_F(MainForm_HotKey, TargetAndPlaceFollowWhatTheApplicationInFrontGives) {
    // A target of 99 means the old one was kept, which happens when the focus was never read: on
    // the form's own thread, or after a refused attach. A target of 0 means the focus was read and
    // there was none, so the old target is overwritten. Without a usable caret position the pop-up
    // goes to (0, 0), but it is shown all the same.
    struct Case {
        const char* name;
        ThreadRef foregroundThread;
        bool attach;
        WindowRef focus;
        std::optional<Point> caret;
        bool converts;
        bool detach;
        WindowRef target;
        Point topLeft;
        bool attachTried;
    } cases[] = {
        {"caret found", 7, true, 21, Point{10, 30}, true, true, 21, {300, 350}, true},
        {"own thread", 1, true, 21, Point{10, 30}, true, true, 99, {0, 0}, false},
        {"attach refused", 7, false, 21, Point{10, 30}, true, true, 99, {0, 0}, true},
        {"no caret", 7, true, 21, std::nullopt, true, true, 21, {0, 0}, true},
        {"caret not converted", 7, true, 21, Point{10, 30}, false, true, 21, {0, 0}, true},
        {"no focused window", 7, true, 0, Point{10, 30}, true, true, 0, {0, 0}, true},
        {"detach refused", 7, true, 21, Point{10, 30}, true, false, 21, {300, 350}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second case on, the pop-up is in front at this point. Without putting the
        // editor back, the press would hide it instead of setting the target to 99.
        EditorInFront();
        platform.focus = 99;
        platform.attachSucceeds = platform.detachSucceeds = true;
        PressHotKey();
        ASSERT_EQ(form.TargetWnd(), 99u);

        // Window 30 is neither the editor nor the pop-up, so the check on PrevForegroundWnd proves
        // that this press recorded it, even in the cases that keep the old target.
        platform.foreground = 30;
        platform.windowThreads[30] = c.foregroundThread;
        platform.attachSucceeds = c.attach;
        platform.detachSucceeds = c.detach;
        platform.focus = c.focus;
        platform.caret = c.caret;
        platform.clientOrigin = c.converts ? std::optional<Point>(Point{290, 370}) : std::nullopt;
        PressHotKey();

        EXPECT_EQ(form.TargetWnd(), c.target);
        EXPECT_EQ(form.PrevForegroundWnd(), 30u);
        EXPECT_EQ(platform.Called("AttachThreadInput(1,7,attach)"), c.attachTried);
        // A refused attach needs no detach.
        EXPECT_EQ(platform.Called("AttachThreadInput(1,7,detach)"), c.attachTried && c.attach);
        // These must be the last four calls in every case. It follows that the message about a
        // refused detach comes before the pop-up is placed and shown.
        std::vector<std::string> tail{"SetTop(" + std::to_string(c.topLeft.y) + ")",
                                      "SetLeft(" + std::to_string(c.topLeft.x) + ")", "SetForegroundWindow(1)", "Show"};
        ASSERT_GE(platform.calls.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(platform.calls.end() - 4, platform.calls.end()), tail);
        const auto messages = platform.CallsStartingWith("ShowMessage");
        if (c.detach) {
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"ShowMessage(" + kDetachFailed + "|" + kDetachCaption + "|info)"});
        }
    }
}

// Window 200 x 50. Primary 1920 x 1080 at the origin, a second monitor to the right, a third to the
// left at negative coordinates, set higher than the primary.
TEST_F(MainForm_HotKey, PopupStaysOnTheMonitorThatHoldsTheCaret) {
    // The wanted corner is (caret x, caret y - window height), then moved inside the monitor. A
    // caret at (3150, 30) asks for (3150, -20) and gets (3000, 0), since 3200 - 200 = 3000. When
    // the window is larger than the monitor, the top left corner wins: 1920 - 2000 = -80 becomes
    // 0.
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
    // Each rectangle is left, top, right, bottom, so the third monitor runs from y -200 to 824.
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {-1280, -200, 0, 824}};
    // With the client origin at zero, the carets in the table are screen coordinates already.
    platform.clientOrigin = Point{0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The press before left the pop-up in front, and a press in that state would hide it
        // without placing it.
        platform.foreground = kEditor;
        platform.caret = c.caret;
        platform.windowSize = c.window;
        PressHotKey();
        // The monitor is looked up by the caret, not by the pop-up's corner, which can lie off the
        // screen: a caret at y 20 asks for a top of -30.
        EXPECT_TRUE(platform.Called("MonitorRectAt(" + PointText(c.caret) + ")"));
        EXPECT_TRUE(platform.Called("SetTop(" + std::to_string(c.topLeft.y) + ")"));
        EXPECT_TRUE(platform.Called("SetLeft(" + std::to_string(c.topLeft.x) + ")"));
    }
}

TEST_F(MainForm_HotKey, MoveWithinScreenOfAPointUsesTheMonitorOfThatPoint) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    platform.calls.clear();
    // The point is taken as the corner itself, with no window height subtracted: y stays 30, where
    // the hot key with a caret at this point gives 0. Only x is moved, from 3150 to 3000.
    form.MoveWithinScreen(3150, 30);
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"MonitorRectAt(3150,30)", "SetTop(30)", "SetLeft(3000)"}));
}

}  // namespace
}  // namespace tarbelo::fake
