// Where the pop-up goes: above the caret, from the first source that knows one, kept on the
// caret's monitor; below the caret where there is no room above; at the pointer inside the
// work area; carets off every monitor counted as none.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "PopupPlacement.h"

namespace tarbelo::test {
namespace {

// A window 200 x 50 over an application whose focused window 21 is the target; the pointer at
// (1200, 790).
class PopupPlacementTest : public ::testing::Test {
protected:
    FakePlatform platform;
    int relayouts = 0;
    PopupPlacement placement{platform, platform, platform, [this] { ++relayouts; }};

    static FocusAndCaret Caret(std::optional<Point> caret, std::int32_t height = 0) {
        FocusAndCaret found{true, TargetRef{21}, caret, false};
        found.caretHeight = height;
        return found;
    }
    void AtCaret(const FocusAndCaret& found) {
        platform.calls.clear();
        placement.AtCaret(found);
    }
};

TEST_F(PopupPlacementTest, TheSystemCaretIsAskedNothingMoreAndThePopupSitsAboveIt) {
    platform.carets = {{CaretSource::Accessible, {700, 500, 702, 516}}};
    AtCaret(Caret(Point{300, 400}, 16));
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"MonitorRectAt(300,400)", "UseDpiOfMonitorAt(300,400)",
                                                        "MoveTo(300,350)"}));
}

// Without a system caret each further source is asked only when the one before found nothing.
// A source whose answer lies on no monitor (a minimised window's -32000) counts as none.
TEST_F(PopupPlacementTest, TheCaretComesFromTheFirstSourceThatKnowsOneOnAMonitor) {
    const std::string accessible = "FindCaret(21,accessible)";
    const std::string window = "FindCaret(21,window)";
    const Rect minimised{-32000, -32000, -31840, -31973};
    struct Case {
        const char* name;
        std::optional<Point> systemCaret;
        std::map<CaretSource, Rect> carets;
        std::vector<std::string> asked;
        Point topLeft;
    } cases[] = {
        {"accessible caret, above its top",
         std::nullopt,
         {{CaretSource::Accessible, {700, 500, 702, 516}}, {CaretSource::FocusedWindow, {100, 200, 600, 500}}},
         {accessible},
         {700, 450}},
        {"inside the window at its corner", std::nullopt, {{CaretSource::FocusedWindow, {100, 200, 600, 500}}},
         {accessible, window}, {100, 200}},
        {"a maximised window's corner off the monitor", std::nullopt,
         {{CaretSource::FocusedWindow, {-8, -8, 1928, 1048}}}, {accessible, window}, {0, 0}},
        {"above the pointer", std::nullopt, {}, {accessible, window}, {1200, 740}},
        {"a minimised window's system caret", Point{-31990, -31990},
         {{CaretSource::Accessible, {700, 500, 702, 516}}}, {accessible}, {700, 450}},
        {"a minimised window's every source", Point{-31990, -31990},
         {{CaretSource::Accessible, {-31990, -31990, -31989, -31974}}, {CaretSource::FocusedWindow, minimised}},
         {accessible, window}, {1200, 740}},
        {"a caret beyond every monitor", Point{2500, 400}, {}, {accessible, window}, {1200, 740}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.carets = c.carets;
        AtCaret(Caret(c.systemCaret, 16));
        EXPECT_EQ(platform.CallsStartingWith("FindCaret"), c.asked);
        EXPECT_EQ(platform.calls.back(), "MoveTo(" + PointText(c.topLeft) + ")");
    }
}

// Nothing is found where the target cannot be asked, or where there is none.
TEST_F(PopupPlacementTest, WithoutATargetOnlyThePointerIsLeft) {
    platform.carets = {{CaretSource::Accessible, {700, 500, 702, 516}}};
    for (const FocusAndCaret& found :
         {FocusAndCaret{false, TargetRef{21}, Point{300, 400}, false}, FocusAndCaret{true, TargetRef::None, {}, false}}) {
        AtCaret(found);
        EXPECT_TRUE(platform.CallsStartingWith("FindCaret").empty());
        EXPECT_EQ(platform.calls.back(), "MoveTo(1200,740)");
    }
}

// Window 200 x 50. Primary 1920 x 1080 at the origin, a second monitor to the right, a third to
// the left at negative coordinates, set higher than the primary.
TEST_F(PopupPlacementTest, ThePopupStaysOnTheMonitorThatHoldsTheCaretAndGoesBelowItWithoutRoomAbove) {
    struct Case {
        const char* name;
        Point caret;
        std::int32_t height;
        Size window;
        Point topLeft;
    } cases[] = {
        {"bottom edge at the caret", {300, 400}, 16, {200, 50}, {300, 350}},
        {"near the right edge", {1850, 400}, 16, {200, 50}, {1720, 350}},
        {"near the top: below the caret line", {300, 20}, 16, {200, 50}, {300, 36}},
        {"at the top, height unknown: below its top", {300, 0}, 0, {200, 50}, {300, 0}},
        {"just room above", {300, 50}, 16, {200, 50}, {300, 0}},
        {"window larger than the screen", {300, 400}, 16, {2000, 1200}, {0, 0}},
        {"second monitor, right edge", {3150, 30}, 16, {200, 50}, {3000, 46}},
        {"second monitor, near its left edge", {1930, 400}, 16, {200, 50}, {1930, 350}},
        {"left monitor at negative coordinates", {-1270, 500}, 16, {200, 50}, {-1270, 450}},
        {"left monitor, its top right corner", {-50, -190}, 16, {200, 50}, {-200, -174}},
        {"near the bottom, above as ever", {300, 1075}, 5, {200, 50}, {300, 1025}},
    };
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {-1280, -200, 0, 824}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.windowSize = c.window;
        AtCaret(Caret(c.caret, c.height));
        EXPECT_EQ(platform.calls.front(), "MonitorRectAt(" + PointText(c.caret) + ")");
        EXPECT_EQ(platform.calls.back(), "MoveTo(" + PointText(c.topLeft) + ")");
    }
}

// A caret reported near the most negative coordinate must not wrap around above it.
TEST_F(PopupPlacementTest, ACaretAtTheEdgeOfTheCoordinateRangeStaysOnAMonitor) {
    platform.monitors = {{INT32_MIN, INT32_MIN, INT32_MIN + 1000, INT32_MIN + 1000}};
    AtCaret(Caret(Point{INT32_MIN, INT32_MIN + 10}, INT32_MAX));
    EXPECT_EQ(platform.calls.back(), "MoveTo(" + std::to_string(INT32_MIN) + "," + std::to_string(INT32_MIN + 950) + ")");
}

// The window takes the DPI of the caret's monitor before it is placed, so the edges are tested
// with the size it will have there.
TEST_F(PopupPlacementTest, TheWindowTakesTheMonitorsDpiBeforeItIsKeptOnIt) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    platform.otherDpiMonitor = Rect{1920, 0, 3200, 1024};
    platform.dpiMSizes = {{LabelId::Digit, {20, 40}}, {LabelId::Info, {10, 16}}, {LabelId::Base, {16, 28}}};
    PopupPlacement resizing{platform, platform, platform, [this] { platform.windowSize = {432, 42}; }};
    resizing.AtCaret(Caret(Point{3100, 500}, 16));
    EXPECT_EQ(platform.position, (Point{2768, 458}));
}

// At the pointer (a click on the tray icon, no caret): inside the work area, never over the
// taskbar at the bottom or a panel at the top.
TEST_F(PopupPlacementTest, AtThePointerThePopupStaysInsideTheWorkArea) {
    struct Case {
        const char* name;
        Rect workArea;
        Point pointer;
        Point topLeft;
    } cases[] = {
        {"a tray icon on the taskbar at the bottom", {0, 0, 1920, 1040}, {1900, 1060}, {1720, 990}},
        {"a tray icon on a panel at the top", {0, 28, 1920, 1080}, {1900, 14}, {1720, 28}},
        {"the whole monitor free", {0, 0, 1920, 1080}, {1900, 1075}, {1720, 1025}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.workAreas = {c.workArea};
        platform.calls.clear();
        placement.AtPointer(c.pointer);
        EXPECT_EQ(platform.calls, (std::vector<std::string>{"WorkAreaAt(" + PointText(c.pointer) + ")",
                                                            "UseDpiOfMonitorAt(" + PointText(c.pointer) + ")",
                                                            "MoveTo(" + PointText(c.topLeft) + ")"}));
    }
}

TEST_F(PopupPlacementTest, MoveWithinScreenOfAPointUsesTheMonitorOfThatPoint) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    placement.MoveWithinScreen(3150, 30, Point{3150, 30});
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"MonitorRectAt(3150,30)", "MoveTo(3000,30)"}));
}

}  // namespace
}  // namespace tarbelo::test
