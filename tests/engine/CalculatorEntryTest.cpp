// Digit entry, paste, deletion and radix changes of Calculator.
#include <gtest/gtest.h>

#include <string>

#include "Calculator.h"
#include "CalculatorKeys.h"
#include "EnginePrint.h"

namespace tarbelo {
namespace {

using test::Keys;

// The getters are read before a key is pressed, so they show the constructed state. The closing
// entry has 15 digits, of which the last is dropped.
TEST(Calculator_Create, StartsFreshInDecimal) {
    Calculator calc;
    EXPECT_EQ(calc.DisplayText(), "0.");
    EXPECT_EQ(calc.CopyText(), "0");
    EXPECT_EQ(calc.ExponentText(), "");
    EXPECT_EQ(calc.PendingOperation(), Operation::None);
    EXPECT_EQ(calc.CurrentRadix(), Radix::Dec);
    EXPECT_FALSE(calc.ValueRecycle());
    EXPECT_FALSE(calc.ShowMemorySign());
    EXPECT_FALSE(calc.HasError());
    EXPECT_EQ(calc.BaseText(), "DEC");
    EXPECT_EQ(calc.InfoText(), InfoLines{});
    // Decimal digits and their limit are in force without a radix key.
    EXPECT_EQ(calc.InputChar('A'), EntryResult::Refused);
    Keys(calc, "123456789012345");
    EXPECT_EQ(calc.DisplayText(), "12345678901234.");
}

// The display text and the operand value are separate expectations, because they can differ. After
// 7+3=h the display shows the result 10 as A, while no operand has been entered and Input is 0.
struct EntryCase {
    const char* keys;
    const char* display;
    Extended input;
};

// Trailing keys in a row probe the entry: a further point or digit shows whether the point
// and the digit count were kept right, a Backspace whether the operand is finished.
TEST(Calculator_Entry, KeysBuildTheEntryTextAndItsValue) {
    // The digit limit counts the 0 before a decimal point, so .12345678901239 keeps 13 decimals.
    // Hexadecimal and octal entries are read as 32-bit two's complement: FFFFFFFF is -1 and
    // 80000000 is -2147483648, whereas sixteen binary ones are just 65535. Changing the radix
    // finishes the operand, so in 255h1 the 1 replaces FF, and in 255hb Backspace does nothing.
    const EntryCase cases[] = {
        {"007", "7.", 7},
        {"00", "0.", 0},
        {"001", "1.", 1},
        {".", "0.", 0},
        {".12345678901239", "0.1234567890123", 0.1234567890123L},  // the 0 put before counts
        {"1.5.", "1.5", 1.5L},
        {"1.5b.2", "1.2", 1.2L},  // the point stays entered while it is in the text
        {"0.12345678901239", "0.1234567890123", 0.1234567890123L},
        {"0.1234567890123.", "0.1234567890123", 0.1234567890123L},
        {"12345678901234.", "12345678901234.", 12345678901234.0L},
        {"12345678901234.b", "1234567890123.", 1234567890123.0L},  // the point was not taken
        {"123456789012345", "12345678901234.", 12345678901234.0L},
        {"0.50", "0.50", 0.5L},
        {"h ff", "FF.", 255},
        {"h .", "0.", 0},
        {"h G", "0.", 0},
        {"h FFFFFFFFF", "FFFFFFFF.", -1},
        {"h 7FFFFFFF", "7FFFFFFF.", 2147483647},
        {"h 80000000", "80000000.", -2147483648.0L},
        {"1.b", "1.", 1},
        {"1.b.5", "1.5", 1.5L},  // deleting the point allows another
        {".bb", "0.", 0},
        {".bb123456789012345", "12345678901234.", 12345678901234.0L},
        {"12bbb", "0.", 0},
        {"12bbb123456789012345", "12345678901234.", 12345678901234.0L},  // no count below 0
        {"7+3=5", "5.", 5},
        {"255h", "FF.", 255},
        {"255hb", "FF.", 255},
        {"255h1", "1.", 1},
        {"FFh d", "0.", 0},       // F refused in decimal: nothing typed
        {"h FF d", "255.", 255},  // read in the radix it was typed in
        {"h FF d b", "255.", 255},
        {"7+3=h", "A.", 0},
        {"12e", "0.", 0},
        {"1/0=c", "0.", 0},
        {"i 10110", "10110.", 22},
        {"i 11111111111111111", "1111111111111111.", 65535},
        {"k 777", "777.", 511},
        {"k 37777777777", "37777777777.", -1},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Calculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        // Comparing bit patterns demands the exact extended value. The fractional expectations
        // therefore carry the L suffix: 1.2 without it would be rounded to double first and differ
        // in the low bits.
        EXPECT_EQ(ToHex20(calc.Input()), ToHex20(c.input));
        EXPECT_FALSE(calc.HasError());
    }
}

TEST(Calculator_Entry, RefusedCharactersAreSaidSoAndChangeNothing) {
    constexpr EntryResult kTaken = EntryResult::Taken, kRefused = EntryResult::Refused;
    struct Case {
        Radix radix;
        char key;
        EntryResult result;
        const char* display;
        // A refused key must also leave no hidden trace, which this second 1 brings out. The
        // decimal point shows why the display alone is not enough: it reads 1. before and after
        // the point is taken, and the next 1 gives 1.1 instead of 11.
        const char* thenOne;  // after a further 1
    } const cases[] = {
        {Radix::Dec, 'A', kRefused, "1.", "11."},  {Radix::Dec, '+', kRefused, "1.", "11."},
        {Radix::Dec, '\0', kRefused, "1.", "11."}, {Radix::Dec, ' ', kRefused, "1.", "11."},
        {Radix::Dec, '.', kTaken, "1.", "1.1"},    {Radix::Dec, '9', kTaken, "19.", "191."},
        {Radix::Hex, '.', kRefused, "1.", "11."},  {Radix::Hex, 'G', kRefused, "1.", "11."},
        {Radix::Hex, 'f', kTaken, "1F.", "1F1."},  {Radix::Bin, '2', kRefused, "1.", "11."},
        {Radix::Bin, '1', kTaken, "11.", "111."},  {Radix::Oct, '8', kRefused, "1.", "11."},
        {Radix::Oct, '7', kTaken, "17.", "171."},  {Radix::Hex, '\xA0', kRefused, "1.", "11."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.radix) << " '" << c.key << "'");
        Calculator calc;
        // The radix is set before the first digit because a radix change finishes the operand, and
        // the next digit would then replace it.
        calc.SetRadix(c.radix);
        Keys(calc, "1");
        // InputChar is called directly since Keys drops its result and would treat + as an
        // operator and skip a blank.
        EXPECT_EQ(calc.InputChar(c.key), c.result);
        EXPECT_EQ(calc.DisplayText(), c.display);
        Keys(calc, "1");
        EXPECT_EQ(calc.DisplayText(), c.thenOne);
    }
}

TEST(Calculator_Entry, ASecondPointIsTakenButIgnored) {
    Calculator calc;
    Keys(calc, "1.5");
    // Taken rather than Refused matters for pasting, which stops at the first refused character:
    // 1.5.2 is pasted as 1.52.
    EXPECT_EQ(calc.InputChar('.'), EntryResult::Taken);
    EXPECT_EQ(calc.DisplayText(), "1.5");
    Keys(calc, "2");
    EXPECT_EQ(calc.DisplayText(), "1.52");
    EXPECT_EQ(ToHex20(calc.Input()), ToHex20(1.52L));
}

TEST(Calculator_Entry, ADigitAfterAResultStartsANewCalculation) {
    Calculator calc;
    Keys(calc, "7+3=5");
    // Typing 5 after the result 10 already clears the held value and the pending operator, before
    // another operator is pressed. That is why +1= then gives 6 and not 11.
    EXPECT_EQ(ToHex20(calc.Value()), ToHex20(0));
    EXPECT_EQ(calc.PendingOperation(), Operation::None);
    Keys(calc, "+1=");
    EXPECT_EQ(calc.DisplayText(), "6.");
}

// Octal entry allows 11 digits, but these can hold more than 32 bits. The largest that fits is
// 37777777777, which is 2^32 - 1; a 4 followed by ten zeros is 4 * 8^10 = 2^32, one more. So the
// digit limit cannot replace the range check in this radix.
TEST(Calculator_Entry, OctalEntryBeyondThirtyTwoBitsIsAnError) {
    Calculator calc;
    Keys(calc, "k 4");
    Keys(calc, "0000000000");
    EXPECT_TRUE(calc.HasError());
    EXPECT_EQ(calc.DisplayText(), "- E -");
    EXPECT_EQ(calc.CopyText(), "");
    Keys(calc, "c");
    EXPECT_FALSE(calc.HasError());
    EXPECT_EQ(calc.DisplayText(), "0.");
    // Clear ends the error but keeps the chosen radix.
    EXPECT_EQ(calc.BaseText(), "OCT");
}

// The display and input fields describe the state right after the paste. The last two fields then
// press more keys, to show that the pasted operand takes part in a calculation.
struct PasteCase {
    const char* before;  // keys before the paste
    const char* text;
    const char* display;
    Extended input;
    const char* after;  // keys after the paste
    const char* finalDisplay;
};

TEST(Calculator_Paste, TakesCharactersUpToTheFirstRefusedOneAsALoadedOperand) {
    // Typed digits do not join a paste: with 5 on the display, pasting x12 takes nothing and
    // leaves 0, so +2= gives 2. Leading zeros use up no digits, which lets 00000.5 arrive as 0.5.
    // Digits beyond the limit and repeated points are passed over, while a character that is
    // invalid in the radix ends the paste.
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
        // Past the point where nothing more is taken.
        {"", "12345678901234x", "12345678901234.", 12345678901234.0L, "+1=", "12345678901235."},
        {"", "1234567890123.45", "1234567890123.4", 1234567890123.4L, "", "1234567890123.4"},
        {"", "0.1234567890123456", "0.1234567890123", 0.1234567890123L, "", "0.1234567890123"},
        {"", "00000.5", "0.5", 0.5L, "", "0.5"},
        {"", "000000x1", "0.", 0, "+1=", "1."},
        {"", "1......5", "1.5", 1.5L, "", "1.5"},
        {"", "...x", "0.", 0, "+2=", "2."},
        {"h", "0000FFFFFFFFFF", "FFFFFFFF.", -1, "", "FFFFFFFF."},
        {"i", "111111111111111111x", "1111111111111111.", 65535, "", "1111111111111111."},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " paste " << c.text);
        Calculator calc;
        Keys(calc, c.before);
        calc.InputText(c.text);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(ToHex20(calc.Input()), ToHex20(c.input));
        // A pasted operand is finished: Backspace keeps it and a digit replaces it.
        Calculator backspaced = calc;
        backspaced.Backspace();
        EXPECT_EQ(backspaced.DisplayText(), c.display);
        // The probes work on copies, so that neither affects the other or the keys that follow on
        // the original. The digit 1 is used because it is valid in all four radixes.
        Calculator typedOver = calc;
        typedOver.InputChar('1');
        EXPECT_EQ(typedOver.DisplayText(), "1.");
        Keys(calc, c.after);
        EXPECT_EQ(calc.DisplayText(), c.finalDisplay);
    }
}

// A paste of megabytes: the same entry as from its first characters.
TEST(Calculator_Paste, LongTextsGiveTheEntryOfTheirFirstCharacters) {
    // Each text has more than a million characters. Leading zeros and repeated points add nothing
    // to the entry, yet what follows them still counts: the 7 after the zeros and the 25 after the
    // points must arrive. Reading may therefore not stop just because one character changed
    // nothing.
    const struct {
        const char* what;
        std::string text;
        const char* display;
    } cases[] = {
        {"digits", std::string(1 << 20, '9'), "99999999999999."},
        {"leading zeros", std::string(1 << 20, '0') + "7", "7."},
        {"points", "3" + std::string(1 << 20, '.') + "25", "3.25"},
        {"digits then a refused character", std::string(1 << 20, '8') + "x", "88888888888888."},
    };
    for (const auto& c : cases) {
        Calculator calc;
        calc.InputText(c.text);
        // The short label goes into the message, which keeps the huge text out of the test output.
        EXPECT_EQ(calc.DisplayText(), c.display) << c.what;
        EXPECT_FALSE(calc.HasError()) << c.what;
    }
}

// A paste that takes nothing shows 0; after a result that 0 starts a new calculation, so
// = and the next operator use it rather than the result still held.
TEST(Calculator_Paste, NothingTakenAfterAResultStartsFromZero) {
    // In 7+3= followed by pasting x5, the 5 lies behind the refused x and is lost, so *4= gives 0
    // and not 20 or 40. After 7+ the paste merely replaces the second operand by 0, and = still
    // yields 7. In the last row the result 10 survives in memory and can be recalled.
    struct Case {
        const char* before;
        const char* text;
        const char* after;
        const char* display;
        const char* copy;
    } const cases[] = {
        {"7+3=", "x", "+2=", "2.", "2"},     {"7+3=", "x", "=", "0.", "0"},
        {"7+3=", "x5", "*4=", "0.", "0"},    {"7+3=", "", "+2=", "2.", "2"},
        {"h 7+3=", "G", "+2=", "2.", "2"},   {"7+", "x", "=", "7.", "7"},  // mid-calculation the first operand stays
        {"7+3=p", "x", "v+1=", "11.", "11"},                               // memory is not part of the calculation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " paste \"" << c.text << "\" " << c.after);
        Calculator calc;
        Keys(calc, c.before);
        calc.InputText(c.text);
        EXPECT_FALSE(calc.ShowsResult());  // Enter must compute, not type the old result
        Keys(calc, c.after);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.CopyText(), c.copy);
    }
}

TEST(Calculator_Radix, BinaryAndOctalShowTheThirtyTwoBitPattern) {
    // Shown values may be longer than typed ones: -1 fills 32 binary digits, though entry stops at
    // 16. A fraction is cut, so 8.9 reads 10 in octal. The switch itself can fail, as 2147483648i
    // does, and the new radix is in force even then. Going back to decimal reads 80000000 as a
    // signed number.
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
        Calculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.BaseText(), c.base);
    }
}

TEST(Calculator_Radix, ValidDigitsAndLimitsFollowTheRadix) {
    struct Case {
        Radix radix;
        const char* digits;  // upper case; the lower-case letters are taken too
        const char* ones;    // the display after more ones than fit
    } const cases[] = {
        {Radix::Dec, "0123456789.", "11111111111111."},
        {Radix::Hex, "0123456789ABCDEF", "11111111."},
        {Radix::Bin, "01", "1111111111111111."},
        {Radix::Oct, "01234567", "11111111111."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.radix));
        const std::string digits = c.digits;
        // The loop starts at 1 because the null character has its own row among the refused keys
        // above.
        for (int code = 1; code < 256; ++code) {
            const char key = static_cast<char>(code);
            // Letters are folded to upper case before the lookup, so a to f count as valid in
            // hexadecimal and as invalid elsewhere.
            const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
            // A new calculator for each character keeps earlier digits from filling the entry. The
            // key goes straight to InputChar, as Keys would turn h, d or b into a command.
            Calculator calc;
            calc.SetRadix(c.radix);
            EXPECT_EQ(calc.InputChar(key),
                      digits.find(upper) == std::string::npos ? EntryResult::Refused : EntryResult::Taken)
                << code;
        }
        Calculator calc;
        calc.SetRadix(c.radix);
        // Twenty ones exceed the limits of all four radixes: 14 in decimal, 8 in hexadecimal, 16
        // in binary and 11 in octal.
        Keys(calc, std::string(20, '1'));
        EXPECT_EQ(calc.DisplayText(), c.ones);
    }
}

}  // namespace
}  // namespace tarbelo
