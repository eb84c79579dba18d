// The display texts of Calculator: DisplayText, CopyText, ExponentText, BaseText and InfoText.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Calculator.h"
#include "CalculatorKeys.h"
#include "EnginePrint.h"

namespace tarbelo {
namespace {

using test::Keys;
using test::Repeat;

// (2^32)^510 (2^32 - 1)(2^32 + 1) = (2^64 - 1) 2^16320, the largest finite value.
const std::string kMaximum = "4294967296" + Repeat("*4294967296=", 509) + "*4294967295=*4294967297=";
// -2^-(32 * 513 + 29) = -2^-16445, the negative subnormal nearest 0.
const std::string kMinusSmallest = "1" + Repeat("/4294967296=", 513) + "/536870912=n";

// One key sequence and the three texts it must leave. The expected ExponentText has no field
// because it follows from base: empty for DEC, otherwise the same text. The keys are a std::string
// since the two extreme rows are built at start-up.
struct ShowCase {
    std::string keys;  // each ends with a result shown
    const char* display;
    const char* base;
    const char* copy;
};

TEST(Calculator_ShowValue, WorkedExamplesGiveTheirTexts) {
    // Fixed form holds up to 14 integer digits: 99999999999999 fits, and adding 1 turns it into
    // 1.0000000000000 with E+014. Surplus digits are cut, not rounded, so 2/3 ends in 6 and
    // 12.3456789012346 loses its last digit. At the small end 1E-13 is still fixed and 1E-14 is
    // scientific. Below that the rows pin special results: 6E-16 goes up to 1.0000000000000 with
    // E-015, 4E-16 shows zero digits with E-016, and 1E-20 is a plain 0.
    const ShowCase cases[] = {
        {"=", "0.", "DEC", "0"},
        {"0n", "0.", "DEC", "0"},  // -0
        {"1/3=", "0.3333333333333", "DEC", "0.3333333333333"},
        {"2/3=", "0.6666666666666", "DEC", "0.6666666666666"},
        {"2.5n", "-2.5", "DEC", "-2.5"},
        {"12.345678901234+0.0000000000006=", "12.345678901234", "DEC", "12.345678901234"},
        {"99999999999999=", "99999999999999.", "DEC", "99999999999999"},
        {"99999999999999+1=", "1.0000000000000", "E+014", "1.0000000000000E+014"},
        {"12345678901234*10+5=", "1.2345678901234", "E+014", "1.2345678901234E+014"},
        {"100000000000*1000000000=", "1.0000000000000", "E+020", "1.0000000000000E+020"},
        {"123456789*1000000000+12345678=n", "-1.2345678901234", "E+017", "-1.2345678901234E+017"},
        {"0.0000000001=", "0.0000000001", "DEC", "0.0000000001"},
        {"1.234567/10000000000=", "0.0000000001234", "DEC", "0.0000000001234"},
        {"0.0000000000001=", "0.0000000000001", "DEC", "0.0000000000001"},
        {"0.0000000000001/10=", "1.0000000000000", "E-014", "1.0000000000000E-014"},
        {"0.0000000000006/1000=", "1.0000000000000", "E-015", "1.0000000000000E-015"},
        {"0.0000000000004/1000=", "0.0000000000000", "E-016", "0.0000000000000E-016"},
        {"0.0000000000004/1000=n", "-0.0000000000000", "E-016", "-0.0000000000000E-016"},
        {"0.0000000001/10000000000=", "0.", "DEC", "0"},
        {kMaximum, "1.1897314953572", "E+4932", "1.1897314953572E+4932"},
        {kMinusSmallest, "0.", "DEC", "0"},
    };
    for (const ShowCase& c : cases) {
        // The key string of kMaximum is over 6000 characters long, so the trace shows just its
        // start.
        SCOPED_TRACE(c.keys.substr(0, 60));
        Calculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.BaseText(), c.base);
        EXPECT_EQ(calc.BaseText(), c.base);  // reading it changes nothing
        EXPECT_EQ(calc.CopyText(), c.copy);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(calc.ExponentText(), std::string(c.base) == "DEC" ? "" : c.base);
        EXPECT_FALSE(calc.HasError());
    }
    // The rows for the extremes show them, not a neighbour.
    for (const auto& [keys, hex] :
         {std::pair{kMaximum, "7FFEFFFFFFFFFFFFFFFF"}, std::pair{kMinusSmallest, "80000000000000000001"}}) {
        Calculator calc;
        Keys(calc, keys);
        // The display cannot prove the operand, as kMinusSmallest shows 0. just as 1E-20 does. The
        // 20 hex digits are the 80-bit value: 4 for sign and exponent, 16 for the significand.
        // 7FFE with all significand bits set is the largest finite value, and 8000 followed by a
        // lone 1 is the negative subnormal nearest 0.
        EXPECT_EQ(ToHex20(calc.Value()), hex);
    }
}

// The fraction is dropped toward zero before the range is checked, and a negative result shows as
// two's complement. So -2.5 becomes -2, FFFFFFFE, and 2147483647.9 still fits as 7FFFFFFF. At the
// lower end -2147483648.9 gives 80000000, while 2147483648 and -2147483649 are errors with nothing
// to copy.
TEST(Calculator_ShowValue, HexadecimalShowsTheThirtyTwoBitPattern) {
    struct Case {
        const char* keys;  // a decimal result, then shown in hexadecimal
        const char* display;
        const char* copy;
        bool error;
    } const cases[] = {
        {"255=h=", "FF.", "FF", false},
        {"h=", "0.", "0", false},
        {"1n h=", "FFFFFFFF.", "FFFFFFFF", false},
        {"2.5n h=", "FFFFFFFE.", "FFFFFFFE", false},
        {"3.99=h=", "3.", "3", false},
        {"3.5=h=", "3.", "3", false},
        {"2147483647.9=h=", "7FFFFFFF.", "7FFFFFFF", false},
        {"2147483648.9n h=", "80000000.", "80000000", false},
        {"2147483648=h=", "- E -", "", true},
        {"2147483649n h=", "- E -", "", true},
        {"10000000000000*10000000000000=h=", "- E -", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Calculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.CopyText(), c.copy);
        EXPECT_EQ(calc.HasError(), c.error);
        // Checked in the error rows too: an error leaves the radix at HEX.
        EXPECT_EQ(calc.BaseText(), "HEX");
    }
}

// An error clears ExponentText, and BaseText names the radix though the last display was
// scientific.
TEST(Calculator_ShowValue, ErrorHidesTheExponent) {
    Calculator calc;
    calc.SetValueRecycle(true);
    // The = straight after * multiplies the number by itself: (10^14 - 1)^2 is
    // 9999999999999800000000000001, shown as 9.9999999999998 with E+027.
    Keys(calc, "99999999999999*=");
    EXPECT_EQ(calc.BaseText(), "E+027");
    EXPECT_EQ(calc.CopyText(), "9.9999999999998E+027");
    Keys(calc, "t");
    EXPECT_TRUE(calc.HasError());
    EXPECT_EQ(calc.BaseText(), "DEC");
    EXPECT_EQ(calc.ExponentText(), "");
}

// The exponent goes with the scientific form: a digit, a clear or a result in fixed form ends it.
TEST(Calculator_ShowValue, AFixedFormAfterAScientificOneHasNoExponent) {
    // The last sequence divides the square by its root, which gives 99999999999999 again, 14
    // digits and so fixed form.
    for (const char* keys : {"5", "c", "/99999999999999="}) {
        SCOPED_TRACE(keys);
        Calculator calc;
        Keys(calc, "99999999999999*99999999999999=");
        // Without an exponent to begin with, the checks after the keys would prove nothing, so the
        // case stops here.
        ASSERT_EQ(calc.ExponentText(), "E+027");
        Keys(calc, keys);
        EXPECT_EQ(calc.ExponentText(), "");
        EXPECT_EQ(calc.BaseText(), "DEC");
    }
}

// The keys stop inside an entry or after a load, so display and copy usually belong to different
// numbers: 7+3=12 shows 12 and copies 10. Before the first result copy is 0.
struct EntryDisplayCase {
    const char* keys;
    const char* display;
    const char* base;
    const char* copy;
};

// While an operand is typed or loaded, CopyText keeps the last result.
TEST(Calculator_ShowEntry, EntriesShowAsTypedAndKeepTheLastResultForCopying) {
    // In the rows with v, p puts the result into the memory, the next number and + make that
    // number the last result, and v loads the memory as the operand. So 1/3=p 4+v shows
    // 0.3333333333333 and copies 4. A further h shows the loaded third in hexadecimal, where its
    // fraction is dropped and 0. remains.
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
        Calculator calc;
        calc.SetValueRecycle(true);
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.BaseText(), c.base);
        EXPECT_EQ(calc.CopyText(), c.copy);
    }
}

TEST(Calculator_ShowEntry, ALoadedValueInScientificFormSetsOnlyTheExponentText) {
    Calculator calc;
    calc.SetValueRecycle(true);
    // The c and the 5= remove the scientific result from the display but not from the memory, so v
    // can bring it back while 5 is the last result.
    Keys(calc, "99999999999999*=p c 5=");
    EXPECT_EQ(calc.CopyText(), "5");
    Keys(calc, "v");
    EXPECT_EQ(calc.DisplayText(), "9.9999999999998");
    EXPECT_EQ(calc.ExponentText(), "E+027");
    EXPECT_EQ(calc.CopyText(), "5");
    // The = turns the loaded value into a result, and from here CopyText follows it, exponent
    // included.
    Keys(calc, "=");
    EXPECT_EQ(calc.CopyText(), "9.9999999999998E+027");
}

// The info pair is the memory marker, then the pending operator; {} means both are empty. With
// memorySign set the marker also tells the sign of the memory.
struct InfoCase {
    const char* keys;
    bool memorySign;
    InfoLines info;
};

TEST(Calculator_InfoText, ShowsTheMemoryMarkerAndThePendingOperator) {
    // The marker follows the value in memory, not the key pressed: 3m leaves -3 and gives M-, or
    // plain M without the sign option, while 3p3m comes back to 0 and shows none. A finished
    // result such as 5+3= leaves no operator, and the + typed after 1/0 is still shown.
    const InfoCase cases[] = {
        {"", false, {}},
        {"5+3=", false, {}},
        {"5+", false, {"", "\xEF\xBC\x8B"}},
        {"5-", false, {"", "\xEF\xBC\x8D"}},
        {"5*", false, {"", "\xC3\x97"}},
        {"5/", false, {"", "\xC3\xB7"}},
        {"5o", false, {"", "OR"}},
        {"5a", false, {"", "AND"}},
        {"5x", false, {"", "XOR"}},
        {"3p", false, {"M", ""}},
        {"3p", true, {"M+", ""}},
        {"3m", true, {"M-", ""}},
        {"3m", false, {"M", ""}},
        {"3m*", true, {"M-", "\xC3\x97"}},
        {"3p3m", true, {}},
        {"3p l", true, {}},
        {"1/0+", false, {"", "\xEF\xBC\x8B"}},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Calculator calc;
        calc.SetShowMemorySign(c.memorySign);
        Keys(calc, c.keys);
        EXPECT_EQ(calc.InfoText(), c.info);
    }
}

// -0 added to or taken from an empty memory leaves it empty: no marker, whatever the sign option.
TEST(Calculator_InfoText, NegativeZeroIntoMemoryShowsNoMarker) {
    for (const char* keys : {"0n p", "0n m"}) {
        for (bool memorySign : {false, true}) {
            SCOPED_TRACE(testing::Message() << keys << " " << memorySign);
            Calculator calc;
            calc.SetShowMemorySign(memorySign);
            Keys(calc, keys);
            EXPECT_EQ(calc.InfoText(), InfoLines{});
            // The bits are compared because -0 equals 0 as a number; a memory holding -0 would
            // read 8000 followed by zeros.
            EXPECT_EQ(ToHex20(calc.Memory()), "00000000000000000000");
        }
    }
}

}  // namespace
}  // namespace tarbelo
