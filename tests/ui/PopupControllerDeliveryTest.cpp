// What the controller decides of a delivery: Enter and Space hand the result to the target and
// window found by the last hot key, with the key of the press and the Delivery option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExternalNames.h"
#include "PopupControllerFixture.h"

namespace tarbelo::test {
namespace {

// An application in front (window 20) whose focused window 21 is the target, the pop-up shown
// by the hot key.
class PopupController_Delivery : public PopupControllerTest {
protected:
    static constexpr WindowRef kApp{20};
    static constexpr TargetRef kTarget{21};

    void StartWith(const std::string& function = "") {
        WriteSettings(kSeenVersion + function);
        Start();
        platform.windowSize = {200, 50};
        platform.foreground = kApp;
        platform.focusAndCaret = {true, kTarget, Point{300, 400}, false};
        controller.OnHotKey();
        platform.calls.clear();
    }
};

TEST_F(PopupController_Delivery, EnterPostsTheResultToTheHotKeysTargetAndThePopupStaysInFront) {
    StartWith();
    Type("12+24\r\r");
    EXPECT_EQ(platform.delivered[kTarget], "36");
    EXPECT_FALSE(platform.Called("Hide"));
    EXPECT_TRUE(platform.visible);
}

// Keyboard input into the window in front at the hot key, waiting for the key that delivered.
TEST_F(PopupController_Delivery, KeyboardInputGoesToTheWindowInFrontAfterTheDeliveringKey) {
    StartWith();
    platform.targetDescription = {.postable = true};
    Type("12+24\r\r");
    EXPECT_TRUE(platform.Called("ReturnFocus(20,21,500ms)"));
    Type("1+1\r");
    platform.calls.clear();
    Type(" ");
    EXPECT_EQ(platform.keyboardTyped[kApp], "362,");
    EXPECT_EQ(platform.CallsStartingWith("WaitKeysReleased"),
              std::vector<std::string>{"WaitKeysReleased(32+16+17+18+91+92,500ms)"});
    EXPECT_TRUE(platform.visible);
}

TEST_F(PopupController_Delivery, TheOptionOfTheSettingsChoosesThePath) {
    const struct {
        const char* setting;
        bool keyboard;
    } cases[] = {
        {"", false},
        {"[Function]\nDelivery=1\n", false},
        {"[Function]\nDelivery=2\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        platform.delivered.clear();
        platform.keyboardTyped.clear();
        StartWith(c.setting);
        Type("12+24\r\r");
        EXPECT_EQ(platform.keyboardTyped[kApp], c.keyboard ? "36" : "");
        EXPECT_EQ(platform.delivered[kTarget], c.keyboard ? "" : "36");
    }
}

}  // namespace
}  // namespace tarbelo::test
