// The display as a screen reader reads it, from the labels as shown and through the window logic.
#include <gtest/gtest.h>

#include <string>

#include "PopupControllerFixture.h"
#include "SpokenDisplay.h"

namespace tarbelo::test {
namespace {

TEST(SpokenDisplay, ReadsTheNumberItsBaseThenTheSignsThatShow) {
    // A point that ends a number is dropped, so "36." reads as 36, while the one inside -1.5 and a
    // lone point stay. The info lines are spoken second line first: {"M-", "AND"} after 4 HEX
    // gives AND, then M-. An empty part adds no space.
    const struct {
        const char* display;
        InfoLines info;
        const char* base;
        const char* spoken;
    } cases[] = {
        {"36.", {}, "DEC", "36 DEC"},
        {"0.", {}, "DEC", "0 DEC"},
        {"-1.5", {}, "DEC", "-1.5 DEC"},
        {"FF", {}, "HEX", "FF HEX"},
        {"12.", {"M", "\xC3\x97"}, "DEC", "12 DEC \xC3\x97 M"},  // ×
        {"4.", {"M-", "AND"}, "HEX", "4 HEX AND M-"},
        {"7.", {"M+", ""}, "DEC", "7 DEC M+"},
        {"1.2345", {}, "e+020", "1.2345 e+020"},
        {"- E -", {}, "DEC", "- E - DEC"},
        {".", {}, "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpokenDisplay(c.display, c.info, c.base), c.spoken) << c.display;
    }
}

TEST_F(PopupControllerTest, AccessibleNameFollowsEveryChangeOfTheDisplay) {
    WriteSettings(kSeenVersion);
    Start();
    EXPECT_EQ(platform.accessibleName, "0 DEC");
    // After 12+3 the display holds only the second operand, with the pending sign read after the
    // base; Enter then completes 15 and clears the sign.
    Type("12+3");
    EXPECT_EQ(platform.accessibleName, "3 DEC \xEF\xBC\x8B");  // the full-width plus shown
    Type("\r");
    EXPECT_EQ(platform.accessibleName, "15 DEC");
}

}  // namespace
}  // namespace tarbelo::test
