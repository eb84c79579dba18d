// The display texts of TCalculator: DisplayText, CopyText, GetBaseText and GetInfoText.
#include <gtest/gtest.h>

#include <limits>

#include "engine/CalcUnit.h"
#include "tests/engine/KeyScript.h"

namespace tarbelo {
namespace {

using test::Keys;

// Shows a value the way a result is shown: = with nothing typed keeps Value and shows it.
void ShowAsResult(TCalculator& calc, Extended value) {
    calc.Value = value;
    calc.Operate(TCalcOperation::opEqual);
}

Extended Parse(const char* text) {
    TCalculator calc;
    Extended x = calc.ParseEntry(TRadix::rdDec, text);
    EXPECT_FALSE(calc.Error) << text;
    return x;
}

struct ShowCase {
    Extended value;
    const char* display;
    int exponent;
    const char* base;
    const char* copy;
};

TEST(Calculator_ShowValue, WorkedExamplesGiveTheirTexts) {
    const ShowCase cases[] = {
        {0, "0.", 0, "DEC", "0"},
        {-0.0L, "0.", 0, "DEC", "0"},
        {1.0L / 3, "0.3333333333333", 0, "DEC", "0.3333333333333"},
        {2.0L / 3, "0.6666666666666", 0, "DEC", "0.6666666666666"},
        {-2.5L, "-2.5", 0, "DEC", "-2.5"},
        {Parse("12.345678901234567"), "12.345678901234", 0, "DEC", "12.345678901234"},
        {99999999999999.0L, "99999999999999.", 0, "DEC", "99999999999999"},
        {100000000000000.0L, "1.0000000000000", 14, "E+014", "1.0000000000000E+014"},
        {123456789012345.0L, "1.2345678901234", 14, "E+014", "1.2345678901234E+014"},
        {Parse("100000000000000000000"), "1.0000000000000", 20, "E+020", "1.0000000000000E+020"},
        {-123456789012345678.0L, "-1.2345678901234", 17, "E+017", "-1.2345678901234E+017"},
        {Parse("0.0000000001"), "0.0000000001", 0, "DEC", "0.0000000001"},
        {Parse("0.0000000001234567"), "0.0000000001234", 0, "DEC", "0.0000000001234"},
        {Parse("0.0000000000001"), "0.0000000000001", 0, "DEC", "0.0000000000001"},
        {Parse("0.00000000000001"), "1.0000000000000", -14, "E-014", "1.0000000000000E-014"},
        {Parse("0.0000000000000006"), "1.0000000000000", -15, "E-015", "1.0000000000000E-015"},
        {Parse("0.0000000000000004"), "0.0000000000000", -16, "E-016", "0.0000000000000E-016"},
        {-Parse("0.0000000000000004"), "-0.0000000000000", -16, "E-016",
         "-0.0000000000000E-016"},
        {Parse("0.00000000000000000001"), "0.", 0, "DEC", "0"},
        {std::numeric_limits<Extended>::max(), "1.1897314953572", 4932, "E+4932",
         "1.1897314953572E+4932"},
        {-std::numeric_limits<Extended>::denorm_min(), "0.", 0, "DEC", "0"},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(ToHex20(c.value));
        TCalculator calc;
        ShowAsResult(calc, c.value);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(calc.DisplayExponent, c.exponent);
        EXPECT_EQ(calc.GetBaseText(), c.base);
        EXPECT_EQ(calc.GetBaseText(), c.base);  // reading it changes nothing
        EXPECT_EQ(calc.CopyText, c.copy);
        EXPECT_EQ(calc.ExponentText, c.exponent == 0 ? "" : c.base);
    }
}

TEST(Calculator_ShowValue, HexadecimalShowsTheThirtyTwoBitPattern) {
    struct Case {
        Extended value;
        const char* display;
        const char* copy;
        bool error;
    } const cases[] = {
        {255, "FF.", "FF", false},
        {0, "0.", "0", false},
        {-1, "FFFFFFFF.", "FFFFFFFF", false},
        {-2.5L, "FFFFFFFE.", "FFFFFFFE", false},
        {3.99L, "3.", "3", false},
        {3.5L, "3.", "3", false},
        {2147483647.9L, "7FFFFFFF.", "7FFFFFFF", false},
        {-2147483648.9L, "80000000.", "80000000", false},
        {2147483648.0L, "- E -", "", true},
        {-2147483649.0L, "- E -", "", true},
        {1e300L, "- E -", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToHex20(c.value));
        TCalculator calc;
        calc.SetRadix(TRadix::rdHex);
        ShowAsResult(calc, c.value);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(calc.CopyText, c.copy);
        EXPECT_EQ(calc.Error, c.error);
        EXPECT_EQ(calc.GetBaseText(), "HEX");
    }
}

// The exponent of the last scientific display stays in ExponentText; an error clears it,
// and GetBaseText ignores the exponent left in DisplayExponent.
TEST(Calculator_ShowValue, ErrorHidesTheExponent) {
    TCalculator calc;
    calc.ValueRecycle = true;
    Keys(calc, "99999999999999*=");
    EXPECT_EQ(calc.GetBaseText(), "E+027");
    EXPECT_EQ(calc.CopyText, "9.9999999999998E+027");
    Keys(calc, "t");
    EXPECT_TRUE(calc.Error);
    EXPECT_EQ(calc.DisplayExponent, 27);
    EXPECT_EQ(calc.GetBaseText(), "DEC");
    EXPECT_EQ(calc.ExponentText, "");
}

struct EntryDisplayCase {
    const char* keys;
    const char* display;
    const char* base;
    const char* copy;
};

// While an operand is typed or loaded, CopyText keeps the last result.
TEST(Calculator_ShowEntry, EntriesShowAsTypedAndKeepTheLastResultForCopying) {
    const EntryDisplayCase cases[] = {
        {"12", "12.", "DEC", "0"},
        {"0.50", "0.50", "DEC", "0"},
        {"7+3=12", "12.", "DEC", "10"},
        {"7+3=+12", "12.", "DEC", "10"},
        {"7+3=+12bb", "0.", "DEC", "10"},
        {"7+3=+12e", "0.", "DEC", "10"},
        {"99999999999999*==p c 5+v", "9.9999999999998", "E+027", "5"},
        {"1/3=p 4+v", "0.3333333333333", "DEC", "4"},
        {"1/3=p 4+vh", "0.", "HEX", "4"},
        {"255h", "FF.", "HEX", "0"},
    };
    for (const EntryDisplayCase& c : cases) {
        SCOPED_TRACE(c.keys);
        TCalculator calc;
        calc.ValueRecycle = true;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(calc.GetBaseText(), c.base);
        EXPECT_EQ(calc.CopyText, c.copy);
    }
}

TEST(Calculator_ShowEntry, ALoadedValueInScientificFormSetsOnlyTheExponentText) {
    TCalculator calc;
    calc.ValueRecycle = true;
    Keys(calc, "99999999999999*=p c 5=");
    EXPECT_EQ(calc.CopyText, "5");
    Keys(calc, "v");
    EXPECT_EQ(calc.DisplayText, "9.9999999999998");
    EXPECT_EQ(calc.ExponentText, "E+027");
    EXPECT_EQ(calc.CopyText, "5");
    Keys(calc, "=");
    EXPECT_EQ(calc.CopyText, "9.9999999999998E+027");
}

struct InfoCase {
    const char* keys;
    bool memorySign;
    const char* info;
};

TEST(Calculator_InfoText, ShowsTheMemoryMarkerAndThePendingOperator) {
    const InfoCase cases[] = {
        {"", false, "\r\n"},
        {"5+3=", false, "\r\n"},
        {"5+", false, "\r\n\xEF\xBC\x8B"},
        {"5-", false, "\r\n\xEF\xBC\x8D"},
        {"5*", false, "\r\n\xC3\x97"},
        {"5/", false, "\r\n\xC3\xB7"},
        {"5o", false, "\r\nOR"},
        {"5a", false, "\r\nAND"},
        {"5x", false, "\r\nXOR"},
        {"3p", false, "M\r\n"},
        {"3p", true, "M+\r\n"},
        {"3m", true, "M-\r\n"},
        {"3m", false, "M\r\n"},
        {"3m*", true, "M-\r\n\xC3\x97"},
        {"3p3m", true, "\r\n"},
        {"3p l", true, "\r\n"},
        {"1/0+", false, "\r\n\xEF\xBC\x8B"},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.keys);
        TCalculator calc;
        calc.SetShowMemorySign(c.memorySign);
        Keys(calc, c.keys);
        EXPECT_EQ(calc.GetInfoText(), c.info);
    }
}

TEST(Calculator_InfoText, NegativeZeroMemoryShowsNoMarker) {
    TCalculator calc;
    calc.Memory = -0.0L;
    EXPECT_EQ(calc.GetInfoText(), "\r\n");
}

}  // namespace
}  // namespace tarbelo
