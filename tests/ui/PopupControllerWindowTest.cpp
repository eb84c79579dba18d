// The shown pop-up: its size from the fonts, the display, the clipboard, delivery and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

using PopupController_Window = PopupControllerTest;

TEST_F(PopupController_Window, LayoutIsSizedFromTheLetterMOfEachFont) {
    struct Case {
        Size digit, info, base;
        PopupLayout expected;
    } cases[] = {
        // client, info, base and digit panel widths, info, digit and base label heights
        {{10, 20}, {5, 8}, {8, 14}, {{217, 22}, 15, 40, 160, 16, 20, 14}},
        {{8, 12}, {4, 10}, {6, 11}, {{172, 22}, 12, 30, 128, 20, 12, 11}},  // two info lines are tallest
        {{7, 12}, {3, 5}, {9, 16}, {{168, 18}, 9, 45, 112, 10, 12, 16}},    // the base label is tallest
    };
    Start();
    for (const auto& c : cases) {
        platform.mSizes = {{LabelId::Digit, c.digit}, {LabelId::Info, c.info}, {LabelId::Base, c.base}};
        platform.calls.clear();
        controller.AdjustLayout();
        ASSERT_TRUE(platform.layout);
        EXPECT_EQ(*platform.layout, c.expected) << "client " << c.expected.client.cx << "x" << c.expected.client.cy;
        EXPECT_EQ(platform.calls, (std::vector<std::string>{"MeasureM(Digit)", "MeasureM(Info)", "MeasureM(Base)",
                                                            "ApplyLayout(" + std::to_string(c.expected.client.cx) +
                                                                "x" + std::to_string(c.expected.client.cy) + ")"}));
    }
}

// The view re-creates its fonts at the new DPI itself: the logic only resizes, so each font is
// made once.
TEST_F(PopupController_Window, ChangeOfDpiResizesWithoutGivingTheFontsAgain) {
    WriteSettings(kSeenVersion + "[Design]\nDigitFontSize=20\n");
    Start();
    platform.mSizes[LabelId::Digit] = {20, 40};

    controller.OnDpiChanged();

    EXPECT_TRUE(platform.CallsStartingWith("SetLabelFont").empty());
    EXPECT_EQ(platform.calls.back(), "ApplyLayout(377x42)");
}

// Glyph sizes no font has, as a broken or hostile font driver might report them.
TEST_F(PopupController_Window, LayoutOfHugeGlyphsIsClampedInsteadOfWrappingAround) {
    Start();
    platform.mSizes = {
        {LabelId::Digit, {1 << 27, 1 << 27}}, {LabelId::Info, {1 << 27, 1 << 30}}, {LabelId::Base, {-5, -5}}};
    controller.AdjustLayout();
    ASSERT_TRUE(platform.layout);
    EXPECT_EQ(platform.layout->client, (Size{32767, 32767}));
    EXPECT_EQ(platform.layout->digitPanelWidth, 32767);
    EXPECT_EQ(platform.layout->basePanelWidth, 0);
}

TEST_F(PopupController_Window, EnterDeliversTheResultToTheTargetOnly) {
    WriteSettings(kSeenVersion + "[Function]\nNoDirectEnter=0\n");
    Start();
    Type("7+3\r");  // no target yet: as after a showing from the tray icon
    EXPECT_EQ(platform.labelText[LabelId::Digit], "10.");
    EXPECT_TRUE(platform.delivered.empty());

    platform.foreground = WindowRef{20};
    platform.focusAndCaret = {true, TargetRef{21}, std::nullopt, false};
    controller.OnHotKey();
    Type("\r");
    EXPECT_EQ(platform.delivered, (std::map<TargetRef, std::string>{{TargetRef{21}, "10"}}));
    EXPECT_EQ(platform.CallsStartingWith("DeliverText"), (std::vector<std::string>{"DeliverText(21,10)"}));
}

TEST_F(PopupController_Window, CopyPutsTheResultOnTheClipboardAndAnErrorAsEmptyText) {
    Start();
    Type("7+3\r");
    controller.CopyToClipboard();
    Type("1/0\r");
    ASSERT_EQ(platform.labelText[LabelId::Digit], "- E -");
    controller.CopyToClipboard();
    EXPECT_EQ(platform.CallsStartingWith("SetClipboardText"),
              (std::vector<std::string>{"SetClipboardText(10)", "SetClipboardText()"}));
}

TEST_F(PopupController_Window, PasteEntersClipboardTextAndRefreshesOnlyWhenThereIsText) {
    Start();
    controller.PasteFromClipboard();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"ClipboardText"});

    platform.clipboard = "42";
    platform.calls.clear();
    controller.PasteFromClipboard();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"ClipboardText", "SetLabelText(Digit,42.)"}));
}

// A view is told only what a key changed, and the spoken text is made only then.
TEST_F(PopupController_Window, EachKeyGivesTheViewOnlyTheLabelsItChanged) {
    const struct {
        const char* what;
        std::vector<Key> keys;
        std::vector<std::string> calls;
        const char* spoken;  // nullptr: not given again
    } steps[] = {
        {"a digit", {Key::D7}, {"SetLabelText(Digit,7.)"}, "7 DEC"},
        {"an operator", {Key::Add}, {"SetInfoText(|\uFF0B)"}, "7 DEC \uFF0B"},
        {"the same operator", {Key::Add}, {}, nullptr},
        {"hexadecimal", {Key::PageUp}, {"SetLabelText(Base,HEX)"}, "7 HEX \uFF0B"},
        {"a memory recall of 0", {Key::F12}, {"SetLabelText(Digit,0.)"}, "0 HEX \uFF0B"},
        {"clear", {Key::Delete}, {"SetInfoText(|)"}, "0 HEX"},
        {"a digit, and Enter that shows it again", {Key::D9, Key::Return}, {"SetLabelText(Digit,9.)"}, "9 HEX"},
    };
    Start();
    for (const auto& step : steps) {
        platform.calls.clear();
        const int names = platform.accessibleNames;
        for (const Key key : step.keys) Press(key);
        std::vector<std::string> labels = platform.CallsStartingWith("SetLabelText");
        for (const std::string& info : platform.CallsStartingWith("SetInfoText")) labels.push_back(info);
        EXPECT_EQ(labels, step.calls) << step.what;
        if (step.spoken) {
            EXPECT_EQ(platform.accessibleName, step.spoken) << step.what;
        } else {
            EXPECT_EQ(platform.accessibleNames, names) << step.what;
        }
    }
}

// The headless driver's line: each press acts as alone, the labels are given once at the end.
TEST_F(PopupController_Window, PressesAsOneEventRefreshTheLabelsOnceAfterTheLast) {
    WriteSettings(kSeenVersion + "[Function]\nNoDirectEnter=0\n");
    Start();
    platform.foreground = WindowRef{20};
    platform.focusAndCaret = {true, TargetRef{21}, std::nullopt, false};
    controller.OnHotKey();
    platform.calls.clear();
    std::vector<KeyPress> presses;
    for (const Key key : {Key::D1, Key::D2, Key::Add, Key::D3, Key::Return, Key::D4}) {
        presses.push_back(FakeKeyPress(key, false));
    }
    controller.OnKeysDown(presses);
    std::vector<std::string> labels = platform.CallsStartingWith("SetLabelText");
    for (const std::string& info : platform.CallsStartingWith("SetInfoText")) labels.push_back(info);
    EXPECT_EQ(labels, std::vector<std::string>{"SetLabelText(Digit,4.)"});
    EXPECT_EQ(platform.delivered, (std::map<TargetRef, std::string>{{TargetRef{21}, "15"}}));
    EXPECT_EQ(platform.accessibleName, "4 DEC");

    // Single presses refresh again.
    platform.calls.clear();
    Press(Key::Add);
    EXPECT_EQ(platform.CallsStartingWith("SetInfoText"), std::vector<std::string>{"SetInfoText(|\uFF0B)"});
}

TEST_F(PopupController_Window, LosingActivationHidesAShownWindowOnly) {
    Start();
    controller.OnDeactivated();
    EXPECT_TRUE(platform.calls.empty());

    platform.visible = true;
    controller.OnDeactivated();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"Hide"});
    EXPECT_FALSE(platform.visible);
}

}  // namespace
}  // namespace tarbelo::test
