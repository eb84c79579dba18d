// Digit entry, paste, deletion and radix changes of TCalculator.
#include <gtest/gtest.h>

#include "engine/CalcUnit.h"
#include "tests/engine/KeyScript.h"

namespace tarbelo {
namespace {

using test::Keys;

TEST(Calculator_Create, StartsFreshInDecimal) {
    TCalculator calc;
    EXPECT_EQ(calc.DisplayText, "0.");
    EXPECT_EQ(calc.CopyText, "0");
    EXPECT_EQ(calc.DisplayExponent, 0);
    EXPECT_EQ(calc.ValidDigits, "0123456789.");
    EXPECT_EQ(calc.MaxDigits, 14);
    EXPECT_EQ(calc.PendingOp, TCalcOperation::opNone);
    EXPECT_EQ(calc.Radix, TRadix::rdDec);
    EXPECT_EQ(calc.EntryRadix, TRadix::rdDec);
    EXPECT_FALSE(calc.ValueRecycle);
    EXPECT_FALSE(calc.ShowMemorySign);
    EXPECT_FALSE(calc.Error);
    EXPECT_EQ(calc.GetBaseText(), "DEC");
    EXPECT_EQ(calc.GetInfoText(), "\r\n");
}

struct EntryCase {
    const char* keys;
    const char* entryText;
    int digitCount;
    const char* display;
    Extended input;
    bool loaded;
};

TEST(Calculator_Entry, KeysBuildTheEntryTextAndItsValue) {
    const EntryCase cases[] = {
        {"007", "7", 1, "7.", 7, false},
        {"00", "0", 1, "0.", 0, false},
        {".", "0.", 1, "0.", 0, false},
        {"1.5.", "1.5", 2, "1.5", 1.5L, false},
        {"0.12345678901239", "0.1234567890123", 14, "0.1234567890123", 0.1234567890123L, false},
        {"0.1234567890123.", "0.1234567890123", 14, "0.1234567890123", 0.1234567890123L, false},
        {"12345678901234.", "12345678901234", 14, "12345678901234.", 12345678901234.0L, false},
        {"123456789012345", "12345678901234", 14, "12345678901234.", 12345678901234.0L, false},
        {"0.50", "0.50", 3, "0.50", 0.5L, false},
        {"h ff", "FF", 2, "FF.", 255, false},
        {"h .", "", 0, "0.", 0, false},
        {"h G", "", 0, "0.", 0, false},
        {"h FFFFFFFFF", "FFFFFFFF", 8, "FFFFFFFF.", -1, false},
        {"h 7FFFFFFF", "7FFFFFFF", 8, "7FFFFFFF.", 2147483647, false},
        {"h 80000000", "80000000", 8, "80000000.", -2147483648.0L, false},
        {"1.b", "1", 1, "1.", 1, false},
        {".bb", "", 0, "0.", 0, false},
        {"12bbb", "", 0, "0.", 0, false},
        {"7+3=5", "5", 1, "5.", 5, false},
        {"255h", "255", 3, "FF.", 255, true},
        {"255hb", "255", 3, "FF.", 255, true},
        {"255h1", "1", 1, "1.", 1, false},
        {"FFh d", "", 0, "0.", 0, false},  // F refused in decimal: nothing typed
        {"h FF d", "FF", 2, "255.", 255, true},
        {"7+3=h", "", 0, "A.", 0, false},
        {"12e", "", 0, "0.", 0, false},
        {"1/0=c", "", 0, "0.", 0, false},
        {"i 10110", "10110", 5, "10110.", 22, false},
        {"i 11111111111111111", "1111111111111111", 16, "1111111111111111.", 65535, false},
        {"k 777", "777", 3, "777.", 511, false},
        {"k 37777777777", "37777777777", 11, "37777777777.", -1, false},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.keys);
        TCalculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.EntryText, c.entryText);
        EXPECT_EQ(calc.DigitCount, c.digitCount);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(ToHex20(calc.Input), ToHex20(c.input));
        EXPECT_EQ(calc.InputLoaded, c.loaded);
        EXPECT_EQ(calc.PointEntered, std::string(calc.EntryText).find('.') != std::string::npos);
        EXPECT_FALSE(calc.Error);
    }
}

TEST(Calculator_Entry, RefusedCharactersReturnTrueAndChangeNothing) {
    struct Case {
        TRadix radix;
        char key;
        bool refused;
    } const cases[] = {
        {TRadix::rdDec, 'A', true},  {TRadix::rdDec, '+', true},  {TRadix::rdDec, '\0', true},
        {TRadix::rdDec, ' ', true},  {TRadix::rdDec, '.', false}, {TRadix::rdDec, '9', false},
        {TRadix::rdHex, '.', true},  {TRadix::rdHex, 'G', true},  {TRadix::rdHex, 'f', false},
        {TRadix::rdBin, '2', true},  {TRadix::rdBin, '1', false}, {TRadix::rdOct, '8', true},
        {TRadix::rdOct, '7', false}, {TRadix::rdHex, '\xA0', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.radix) << " '" << c.key << "'");
        TCalculator calc;
        calc.SetRadix(c.radix);
        Keys(calc, "1");
        EXPECT_EQ(calc.InputChar(c.key), c.refused);
        if (c.refused) {
            EXPECT_EQ(calc.EntryText, "1");
        }
    }
}

TEST(Calculator_Entry, ASecondPointIsTakenButIgnored) {
    TCalculator calc;
    Keys(calc, "1.5");
    EXPECT_FALSE(calc.InputChar('.'));
    EXPECT_EQ(calc.EntryText, "1.5");
}

TEST(Calculator_Entry, ADigitAfterAResultStartsANewCalculation) {
    TCalculator calc;
    Keys(calc, "7+3=5");
    EXPECT_EQ(ToHex20(calc.Value), ToHex20(0));
    EXPECT_EQ(calc.PendingOp, TCalcOperation::opNone);
    Keys(calc, "+1=");
    EXPECT_EQ(calc.DisplayText, "6.");
}

TEST(Calculator_Entry, OctalEntryBeyondThirtyTwoBitsIsAnError) {
    TCalculator calc;
    Keys(calc, "k 4");
    Keys(calc, "0000000000");
    EXPECT_TRUE(calc.Error);
    EXPECT_EQ(calc.DisplayText, "- E -");
    EXPECT_EQ(calc.CopyText, "");
    Keys(calc, "c");
    EXPECT_FALSE(calc.Error);
    EXPECT_EQ(calc.DisplayText, "0.");
    EXPECT_EQ(calc.GetBaseText(), "OCT");
}

struct PasteCase {
    const char* before;  // keys before the paste
    const char* text;
    const char* display;
    Extended input;
    const char* after;  // keys after the paste
    const char* finalDisplay;
};

TEST(Calculator_Paste, TakesCharactersUpToTheFirstRefusedOneAsALoadedOperand) {
    const PasteCase cases[] = {
        {"", "12a5", "12.", 12, "7", "7."},
        {"", "12a5", "12.", 12, "b", "12."},
        {"", "3.25", "3.25", 3.25L, "*2=", "6.5"},
        {"", "1.5.2", "1.52", 1.52L, "", "1.52"},
        {"", "123456789012345678", "12345678901234.", 12345678901234.0L, "", "12345678901234."},
        {"5", "x12", "0.", 0, "+2=", "2."},
        {"5", "", "0.", 0, "", "0."},
        {"7+3=", "4", "4.", 4, "+1=", "5."},
        {"h", "ff", "FF.", 255, "+1=", "100."},
        {"8*", "2", "2.", 2, "=", "16."},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " paste " << c.text);
        TCalculator calc;
        Keys(calc, c.before);
        calc.InputText(c.text);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(ToHex20(calc.Input), ToHex20(c.input));
        EXPECT_TRUE(calc.InputLoaded);
        Keys(calc, c.after);
        EXPECT_EQ(calc.DisplayText, c.finalDisplay);
    }
}

TEST(Calculator_Radix, BinaryAndOctalShowTheThirtyTwoBitPattern) {
    struct Case {
        const char* keys;
        const char* display;
        const char* base;
    } const cases[] = {
        {"i", "0.", "BIN"},
        {"255i", "11111111.", "BIN"},
        {"1n i", "11111111111111111111111111111111.", "BIN"},
        {"1n k", "37777777777.", "OCT"},
        {"8.9k", "10.", "OCT"},
        {"i 101+1=", "110.", "BIN"},
        {"i 101+1=d", "6.", "DEC"},
        {"k 17+1=", "20.", "OCT"},
        {"2147483648i", "- E -", "BIN"},
        {"2147483648ic", "0.", "BIN"},
        {"h 80000000 d", "-2147483648.", "DEC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TCalculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText, c.display);
        EXPECT_EQ(calc.GetBaseText(), c.base);
    }
}

TEST(Calculator_Radix, ValidDigitsAndLimitsFollowTheRadix) {
    struct Case {
        TRadix radix;
        const char* digits;
        int max;
    } const cases[] = {
        {TRadix::rdDec, "0123456789.", 14},
        {TRadix::rdHex, "0123456789ABCDEF", 8},
        {TRadix::rdBin, "01", 16},
        {TRadix::rdOct, "01234567", 11},
    };
    for (const auto& c : cases) {
        TCalculator calc;
        calc.SetRadix(c.radix);
        EXPECT_EQ(calc.ValidDigits, c.digits);
        EXPECT_EQ(calc.MaxDigits, c.max);
        EXPECT_EQ(calc.EntryRadix, c.radix);
    }
}

}  // namespace
}  // namespace tarbelo
