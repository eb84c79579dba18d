// How Enter and Space deliver a result: posted characters, keyboard input or the clipboard, by
// the target's window class, its integrity level and the Delivery option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Delivery.h"
#include "ExternalNames.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

// The whole class name decides, not its beginning: "EditX" is refused although it starts like
// "Edit", while the long WindowsForms10 name is accepted for the EDIT part between its dots and
// refused when BUTTON stands there. An empty name counts as not classic.
TEST(Delivery, ClassicEditClassesArePostedToAndEverythingElseGetsKeyboardInput) {
    const struct {
        const char* className;
        bool classic;
    } cases[] = {
        {"Edit", true},
        {"edit", true},  // Windows compares class names without case
        {"RICHEDIT50W", true},
        {"RichEdit20W", true},
        {"RichEditD2DPT", true},
        {"Scintilla", true},
        {"TMemo", true},
        {"WindowsForms10.EDIT.app.0.141b42a_r6_ad1", true},
        {"Chrome_RenderWidgetHostHWND", false},
        {"Windows.UI.Core.CoreWindow", false},
        {"CASCADIA_HOSTING_WINDOW_CLASS", false},
        {"EditX", false},
        {"WindowsForms10.BUTTON.app.0.141b42a_r6_ad1", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsClassicEditClass(c.className), c.classic) << c.className;
}

// Three rules in order of strength: elevation beats the option, and the option beats the class. An
// elevated "Edit" with the option Posted still ends at Clipboard, while the same option on a
// normal Chrome_RenderWidgetHostHWND gives PostedCharacters.
TEST(Delivery, TheOptionOverridesTheClassButNeverTypesIntoAnElevatedWindow) {
    using enum DeliveryPath;
    const struct {
        const char* className;
        bool elevated;
        DeliveryOption option;
        DeliveryPath path;
    } cases[] = {
        {"Edit", false, DeliveryOption::Automatic, PostedCharacters},
        {"Chrome_RenderWidgetHostHWND", false, DeliveryOption::Automatic, KeyboardInput},
        {"Chrome_RenderWidgetHostHWND", false, DeliveryOption::Posted, PostedCharacters},
        {"Edit", false, DeliveryOption::Keyboard, KeyboardInput},
        {"Edit", true, DeliveryOption::Automatic, Clipboard},
        {"Edit", true, DeliveryOption::Posted, Clipboard},
        {"Chrome_RenderWidgetHostHWND", true, DeliveryOption::Keyboard, Clipboard},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseDelivery(TargetDescription{c.className, c.elevated}, c.option), c.path)
            << c.className << (c.elevated ? " elevated" : "") << " option " << static_cast<int>(c.option);
    }
}

// An application in front (window 20) whose focused window 21 is the target, the pop-up shown
// by the hot key.
class PopupController_Delivery : public PopupControllerTest {
protected:
    // The two numbers differ so that the log shows which one a step used: posted text is recorded
    // under the focused window 21, keyboard text under the window in front, 20.
    static constexpr WindowRef kApp = 20;
    static constexpr TargetRef kTarget{21};

    // The settings must be on disk before Start reads them. The parameter is a further section,
    // put behind the [System] one that keeps the first-run about box away.
    void StartWith(const std::string& function = "") {
        WriteSettings(kSeenVersion + function);
        Start();
        // With a height of 50 the pop-up's top is the caret's y less 50, so a caret at y 400 gives
        // 350.
        platform.windowSize = {200, 50};
        ShowOver(kTarget);
    }
    // Makes the application the foreground window again before the hot key; with the pop-up in
    // front the key would hide it instead. The log is emptied last, so a test sees what follows
    // the showing and not the showing itself.
    void ShowOver(TargetRef target) {
        platform.foreground = kApp;
        // The first field says that the application could be asked, the last that releasing it
        // again was refused. With these values the hot key takes over the target and shows no
        // message.
        platform.focusAndCaret = {true, target, Point{300, 400}, false};
        controller.OnHotKey();
        platform.calls.clear();
    }
    std::string Message(const char* text) {
        return std::string("ShowMessage(") + text + "|" + names::kApplicationTitle + "|info)";
    }
};

TEST_F(PopupController_Delivery, AClassicEditControlGetsPostedCharactersAndThePopupStaysInFront) {
    StartWith();
    // The first Enter works out 36 and the second delivers it.
    Type("12+24\r\r");
    EXPECT_EQ(platform.delivered[kTarget], "36");
    EXPECT_FALSE(platform.Called("Hide"));
    EXPECT_TRUE(platform.CallsStartingWith("SendKeyboardText").empty());
    EXPECT_TRUE(platform.visible);
}

// Keyboard input goes to whatever has the focus, so the pop-up has to give way first and return
// afterwards.
TEST_F(PopupController_Delivery, AnyOtherTargetIsTypedIntoAsTheKeyboardDoesAndThePopupComesBack) {
    StartWith();
    platform.targetDescription = {"Chrome_RenderWidgetHostHWND", false};
    Type("12+24\r");
    // Drops what the calculating Enter logged, so the list below starts with the delivering one.
    platform.calls.clear();
    platform.focusAndCaret.caret = Point{320, 400};  // moved by the text
    Type("\r");
    // The order matters: the pop-up hides before the focus goes back, and the keys must be up
    // before the text is sent, as a held one stops the typing. The caret is then looked up afresh,
    // so the pop-up returns at (320, 400 - 50) and not at its old place.
    const std::vector<std::string> expected{
        "DescribeTarget(21)",
        "Hide",
        "ReturnFocus(20,21,500ms)",
        "WaitKeysReleased(13+16+17+18+91+92,500ms)",  // Enter, Shift, Ctrl, Alt, both Win keys
        "SendKeyboardText(36)",
        "FindFocusAndCaret(20)",
        "UseDpiOfMonitorAt(320,400)",
        "MonitorRectAt(320,400)",
        "MoveTo(320,350)",
        "ShowInFront",
    };
    // Compares the first ten calls and leaves open what is logged after ShowInFront.
    const std::vector<std::string> delivery(platform.calls.begin(), platform.calls.begin() + expected.size());
    EXPECT_EQ(delivery, expected);
    EXPECT_TRUE(platform.visible);
    EXPECT_TRUE(platform.delivered.empty()) << "nothing posted";

    // The user goes on calculating; Space waits for its own key.
    Type("1+1\r\r");
    platform.calls.clear();
    Type("4 ");
    // The text adds up over three deliveries: "36", then "2" from 1+1, then "4,", since Space puts
    // a comma behind the number.
    EXPECT_EQ(platform.keyboardTyped[kApp], "3624,");
    // The first code is that of the key that delivered, here 32 for Space where Enter gave 13.
    EXPECT_EQ(platform.CallsStartingWith("WaitKeysReleased"),
              std::vector<std::string>{"WaitKeysReleased(32+16+17+18+91+92,500ms)"});
}

TEST_F(PopupController_Delivery, TheOptionForcesEitherPathWhateverTheClass) {
    const struct {
        const char* setting;
        const char* className;
        bool keyboard;
    } cases[] = {
        {"[Function]\nDelivery=1\n", "Windows.UI.Core.CoreWindow", false},
        {"[Function]\nDelivery=2\n", "Edit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The same fake serves both rows, so the "36" of the first would otherwise still be there
        // in the second.
        platform.delivered.clear();
        platform.keyboardTyped.clear();
        StartWith(c.setting);
        platform.targetDescription = {c.className, false};
        Type("12+24\r\r");
        // Both records are checked, so a result that went out twice would fail.
        EXPECT_EQ(platform.keyboardTyped[kApp], c.keyboard ? "36" : "");
        EXPECT_EQ(platform.delivered[kTarget], c.keyboard ? "" : "36");
    }
}

TEST_F(PopupController_Delivery, AnElevatedWindowGetsTheClipboardAndOneMessagePerWindow) {
    StartWith();
    platform.targetDescription = {"Edit", true};
    const std::string told = Message(names::text::kElevatedTarget);
    Type("12+24\r\r");
    EXPECT_EQ(platform.clipboard, "36");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{told});

    // The calculation goes on from 36, and the new result replaces the old one on the clipboard
    // although no second message appears.
    Type("+1\r\r");
    EXPECT_EQ(platform.clipboard, "37");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{told}) << "told once";

    // A new target makes the message due again. ShowOver has emptied the log, so the one message
    // found below belongs to window 22.
    ShowOver(TargetRef{22});
    // One Enter is enough here, because 37 is already worked out.
    Type("\r");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{told}) << "another window";
    EXPECT_TRUE(platform.delivered.empty());
    EXPECT_TRUE(platform.keyboardTyped.empty());
    EXPECT_FALSE(platform.Called("Hide"));
}

// Nothing is lost when typing cannot happen: the result is on the clipboard, the user is told,
// and the pop-up stays out of the way of the paste.
TEST_F(PopupController_Delivery, AWaitThatRunsOutOrRefusedInputPutsTheResultOnTheClipboard) {
    // The last column tells how far the delivery got: the first three rows stop before any text is
    // sent, the fourth sends it and is refused.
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
        StartWith();
        platform.targetDescription = {"Chrome_RenderWidgetHostHWND", false};
        platform.focusReturns = c.focusReturns;
        platform.heldKeys = c.held;
        platform.inputAccepted = c.inputAccepted;
        // Without this the "36" of the row before would satisfy the check.
        platform.clipboard.reset();
        Type("12+24\r\r");
        EXPECT_EQ(platform.clipboard, "36");
        EXPECT_EQ(platform.CallsStartingWith("ShowMessage"),
                  std::vector<std::string>{Message(names::text::kTypingFailed)});
        EXPECT_EQ(platform.CallsStartingWith("SendKeyboardText").size(), c.keyboardSent ? 1u : 0u);
        EXPECT_FALSE(platform.visible);
        EXPECT_FALSE(platform.Called("ShowInFront"));
    }
}

TEST_F(PopupController_Delivery, RefusedPostedCharactersPutTheResultOnTheClipboard) {
    StartWith();
    // Posting has the same way out as typing: clipboard and the same message.
    platform.postAccepted = false;
    Type("12+24\r\r");
    EXPECT_EQ(platform.clipboard, "36");
    EXPECT_EQ(platform.CallsStartingWith("ShowMessage"), std::vector<std::string>{Message(names::text::kTypingFailed)});
}

}  // namespace
}  // namespace tarbelo::test
