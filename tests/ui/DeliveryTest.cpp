// How a result is delivered: the path chosen from what the front end tells of the target and
// the Delivery option; posted characters, the keyboard hand-off around the pop-up, the
// clipboard when typing cannot happen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Delivery.h"
#include "ExternalNames.h"
#include "FakePlatform.h"

namespace tarbelo::test {
namespace {

TEST(ChooseDelivery, TheTargetsCapabilitiesPickThePathAndTheOptionOverridesThemWhereItCan) {
    using enum DeliveryPath;
    constexpr TargetDescription edit{.takesPostedCharacters = true, .postable = true};
    constexpr TargetDescription browser{.postable = true};
    constexpr TargetDescription x11{};  // nothing can be posted at all
    constexpr TargetDescription elevated{.takesPostedCharacters = true, .postable = true, .elevated = true};
    constexpr TargetDescription wayland{.reachable = false};  // the session types into nothing
    constexpr TargetDescription virtualKeyboard{.keyboardOnRequest = true};
    const struct {
        const char* name;
        TargetDescription target;
        DeliveryOption option;
        DeliveryPath path;
    } cases[] = {
        {"edit control", edit, DeliveryOption::Automatic, PostedCharacters},
        {"browser", browser, DeliveryOption::Automatic, KeyboardInput},
        {"browser, posted forced", browser, DeliveryOption::Posted, PostedCharacters},
        {"edit control, keyboard forced", edit, DeliveryOption::Keyboard, KeyboardInput},
        {"nothing postable", x11, DeliveryOption::Automatic, KeyboardInput},
        {"nothing postable, posted forced", x11, DeliveryOption::Posted, KeyboardInput},
        {"elevated", elevated, DeliveryOption::Automatic, Clipboard},
        {"elevated, posted forced", elevated, DeliveryOption::Posted, Clipboard},
        {"elevated, keyboard forced", elevated, DeliveryOption::Keyboard, Clipboard},
        {"Wayland", wayland, DeliveryOption::Automatic, ClipboardWithNotice},
        {"Wayland, keyboard forced", wayland, DeliveryOption::Keyboard, ClipboardWithNotice},
        {"virtual keyboard", virtualKeyboard, DeliveryOption::Automatic, ClipboardWithNotice},
        {"virtual keyboard, posted forced", virtualKeyboard, DeliveryOption::Posted, ClipboardWithNotice},
        {"virtual keyboard, keyboard forced", virtualKeyboard, DeliveryOption::Keyboard, KeyboardInput},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseDelivery(c.target, c.option), c.path) << c.name;
}

// An application in front (window 20) whose focused window 21 is the target, the pop-up shown
// in front of it, 200 x 50.
class ResultDeliveryTest : public ::testing::Test {
protected:
    static constexpr WindowRef kApp{20};
    static constexpr TargetRef kTarget{21};
    static constexpr DeliveryTarget kTo{kTarget, kApp};
    static constexpr TargetDescription kBrowser{.postable = true};

    FakePlatform platform;
    PopupPlacement placement{platform, platform, platform, {}};
    ResultDelivery delivery{platform, platform, placement};

    void SetUp() override {
        platform.visible = true;
        platform.foreground = platform.popup;
        platform.focusAndCaret = {true, kTarget, Point{300, 400}, false};
    }
    void Deliver(const std::string& text, Key pressed = Key::Return, DeliveryOption option = DeliveryOption::Automatic,
                 DeliveryTarget to = kTo) {
        platform.calls.clear();
        delivery.Deliver(text, to, option, pressed);
    }
    static std::string Message(const char* text) {
        return std::string("ShowMessage(") + text + "|" + names::kApplicationTitle + "|info)";
    }
};

TEST_F(ResultDeliveryTest, ATargetThatTakesPostedCharactersGetsThemAndThePopupStaysInFront) {
    Deliver("36");
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"DescribeTarget(21)", "DeliverText(21,36)"}));
    EXPECT_EQ(platform.delivered[kTarget], "36");
    EXPECT_TRUE(platform.visible);
}

// The one keyboard hand-off: the pop-up steps aside, the focus goes back, the keys of the press
// are released, the text is typed, and only then is the caret asked for, where the text has
// moved it.
TEST_F(ResultDeliveryTest, AnyOtherTargetIsTypedIntoAsTheKeyboardDoesAndThePopupComesBackAtTheNewCaret) {
    platform.targetDescription = kBrowser;
    platform.focusAndCaret.caret = Point{320, 400};  // moved by the text
    Deliver("36");
    const std::vector<std::string> expected{
        "DescribeTarget(21)",
        "Hide",
        "ReturnFocus(20,21,500ms)",
        "WaitKeysReleased(13+16+17+18+91+92,500ms)",  // Enter, Shift, Ctrl, Alt, both Win keys
        "SendKeyboardText(36)",
        "FindFocusAndCaret(20)",
        "MonitorRectAt(320,400)",
        "UseDpiOfMonitorAt(320,400)",
        "MoveTo(320,350)",
        "ShowInFront",
    };
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(platform.keyboardTyped[kApp], "36");
    EXPECT_TRUE(platform.delivered.empty()) << "nothing posted";

    Deliver("4,", Key::Space);
    EXPECT_EQ(platform.CallsStartingWith("WaitKeysReleased"),
              std::vector<std::string>{"WaitKeysReleased(32+16+17+18+91+92,500ms)"});
    Deliver("5", Key::None);  // a menu command: no key of its own
    EXPECT_EQ(platform.CallsStartingWith("WaitKeysReleased"),
              std::vector<std::string>{"WaitKeysReleased(16+17+18+91+92,500ms)"});
    EXPECT_EQ(platform.keyboardTyped[kApp], "364,5");
}

TEST_F(ResultDeliveryTest, TheOptionForcesEitherPath) {
    platform.targetDescription = kBrowser;
    Deliver("1", Key::Return, DeliveryOption::Posted);
    platform.targetDescription = {.takesPostedCharacters = true, .postable = true};
    Deliver("2", Key::Return, DeliveryOption::Keyboard);
    EXPECT_EQ(platform.delivered[kTarget], "1");
    EXPECT_EQ(platform.keyboardTyped[kApp], "2");
}

TEST_F(ResultDeliveryTest, AnElevatedWindowGetsTheClipboardAndOneMessagePerWindow) {
    platform.targetDescription = {.takesPostedCharacters = true, .postable = true, .elevated = true};
    const std::string told = Message(names::text::kElevatedTarget);
    Deliver("36");
    EXPECT_EQ(platform.clipboard, "36");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{told});

    Deliver("37");
    EXPECT_EQ(platform.clipboard, "37");
    EXPECT_TRUE(platform.CallsStartingWith("ShowMessage").empty()) << "told once";

    Deliver("38", Key::Return, DeliveryOption::Automatic, DeliveryTarget{TargetRef{22}, kApp});
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{told}) << "another window";
    EXPECT_TRUE(platform.delivered.empty());
    EXPECT_TRUE(platform.keyboardTyped.empty());
    EXPECT_FALSE(platform.Called("Hide"));
}

// Nothing is lost when typing cannot happen: the result is on the clipboard, the user is told,
// and the pop-up stays out of the way of the paste.
TEST_F(ResultDeliveryTest, AWaitThatRunsOutOrRefusedInputPutsTheResultOnTheClipboard) {
    const struct {
        const char* name;
        bool focusReturns;
        std::set<Key> held;
        bool inputAccepted;
        bool keyboardSent;
    } cases[] = {
        {"the target does not get the focus back", false, {}, true, false},
        {"a modifier is still held", true, {Key::Control}, true, false},
        {"Enter is still held", true, {Key::Return}, true, false},
        {"the system refuses the input", true, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.targetDescription = kBrowser;
        platform.focusReturns = c.focusReturns;
        platform.heldKeys = c.held;
        platform.inputAccepted = c.inputAccepted;
        platform.clipboard.reset();
        platform.visible = true;
        Deliver("36");
        EXPECT_EQ(platform.clipboard, "36");
        EXPECT_EQ(platform.CallsStartingWith("ShowMessage"),
                  std::vector<std::string>{Message(names::text::kTypingFailed)});
        EXPECT_EQ(platform.CallsStartingWith("SendKeyboardText").size(), c.keyboardSent ? 1u : 0u);
        EXPECT_FALSE(platform.visible);
        EXPECT_FALSE(platform.Called("ShowInFront"));
    }
}

TEST_F(ResultDeliveryTest, RefusedPostedCharactersPutTheResultOnTheClipboard) {
    platform.postAccepted = false;
    Deliver("36");
    EXPECT_EQ(platform.clipboard, "36");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{Message(names::text::kTypingFailed)});
}

TEST_F(ResultDeliveryTest, NothingGoesAnywhereWithoutATarget) {
    Deliver("36", Key::Return, DeliveryOption::Automatic, DeliveryTarget{});
    EXPECT_EQ(platform.calls, std::vector<std::string>{"DescribeTarget(0)"});
}

// Wayland: no application can be typed into. The result is on the clipboard and the pop-up out
// of the way of the paste at once, with a notice that does not stop the user; so also from a
// pop-up the tray icon opened, which knows no target.
TEST_F(ResultDeliveryTest, ASessionThatTypesIntoNothingLeavesTheResultOnTheClipboardAndSaysSo) {
    platform.targetDescription = {.reachable = false};
    for (const DeliveryTarget to : {kTo, DeliveryTarget{}}) {
        SCOPED_TRACE(static_cast<int>(to.target));
        platform.clipboard.reset();
        platform.visible = true;
        Deliver("42", Key::Return, DeliveryOption::Keyboard, to);
        EXPECT_EQ(platform.calls,
                  (std::vector<std::string>{"DescribeTarget(" + std::to_string(static_cast<int>(to.target)) + ")",
                                            "SetClipboardText(42)", "Hide",
                                            std::string("ShowNotice(") + names::text::kPasteNotice + ")"}));
        EXPECT_EQ(platform.clipboard, "42");
        EXPECT_FALSE(platform.visible);
        EXPECT_TRUE(platform.delivered.empty());
        EXPECT_TRUE(platform.keyboardTyped.empty());
    }
}

}  // namespace
}  // namespace tarbelo::test
