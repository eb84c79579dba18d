// Operators, evaluation, memory and the error state of Calculator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calculator.h"
#include "CalculatorKeys.h"
#include "EnginePrint.h"

namespace tarbelo {
namespace {

using test::Keys;
using test::Repeat;

// Plays key scripts on a Calculator through Keys and checks what can be seen afterwards: the
// display, the pending operator, the error flag and the registers, the latter as 20-digit hex so
// that every bit counts. The tables build a new calculator for each row, so no state passes from
// one script to the next. Tests of overflow start from a copy of one shared calculator close to
// the largest finite value. The error tests record a register, press a key that must fail, and
// compare the register with the record.
struct OperateCase {
    const char* keys;
    // Passed to SetValueRecycle before the first key. When on, "5*=" uses the 5 as its own second
    // operand and gives 25; when off, the value stays 5.
    bool recycle;
    const char* display;
    bool error;
};

TEST(Calculator_Operate, KeyScriptsGiveTheirDisplay) {
    // Evaluation runs left to right without precedence: "2+3*4=" makes 5, then 20. Percent only
    // divides the entry by a hundred, so "200+5%" is 200.05 and not 210. Square root and sign
    // change finish a pending operation first: "2+7r" is the root of 9. Bitwise operators drop the
    // fraction towards zero, so -1.9 OR 0 is -1, and operands outside 32 signed bits fail. "1/0p c
    // v" shows 1 because the memory key still adds the unchanged dividend after its division
    // failed.
    const OperateCase cases[] = {
        {"2+3*4=", false, "20.", false},
        {"6+*2=", false, "12.", false},
        {"5*=", true, "25.", false},
        {"5*=", false, "5.", false},
        {"8/=", true, "1.", false},
        {"6+=", true, "6.", false},
        {"6+=", false, "6.", false},
        {"5*==", true, "25.", false},
        {"5*=*=", true, "625.", false},
        {"7+3=+2=", false, "12.", false},
        {"7+3=2+1=", false, "3.", false},
        {"7+3==", false, "10.", false},
        {"9n", false, "-9.", false},
        {"9n1", false, "1.", false},
        {"5-3n", false, "-2.", false},
        {"2+7r", false, "3.", false},
        {"2r*=", true, "2.", false},
        {"200*5%", false, "10.", false},
        {"200+5%", false, "200.05", false},
        {"50%", false, "0.5", false},
        {"5+%", false, "5.", false},
        {"0n", false, "0.", false},
        {"0nr", false, "0.", false},
        {"1/3=", false, "0.3333333333333", false},
        {"1/3*3=", false, "1.", false},
        {"h F o 10 =", false, "1F.", false},
        {"h F a 3 =", false, "3.", false},
        {"h F x 3 =", false, "C.", false},
        {"h t", false, "FFFFFFFF.", false},
        {"t", false, "-1.", false},
        {"h 7/2=", false, "3.", false},
        {"h 7/2=d", false, "3.5", false},
        {"2147483647.9t", false, "-2147483648.", false},
        {"2147483648.9n t", false, "2147483647.", false},
        {"1.9n o 0 =", false, "-1.", false},
        {"5p3pv", false, "8.", false},
        {"5p3mv", false, "2.", false},
        {"p", false, "0.", false},
        {"5p l v", false, "0.", false},
        {"4+5p", false, "9.", false},
        {"1/0=", false, "- E -", true},
        {"0/0=", false, "- E -", true},
        {"1/0p c v", false, "1.", false},
        {"4nr", false, "- E -", true},
        {"3000000000t", false, "- E -", true},
        {"3000000000o1=", false, "- E -", true},
        {"1a3000000000=", false, "- E -", true},
        {"3000000000n x1=", false, "- E -", true},
        {"2147483649n t", false, "- E -", true},
        {"1/0=5+2=", false, "- E -", true},
        {"1/0=c7+1=", false, "8.", false},
    };
    for (const OperateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << (c.recycle ? " (recycle)" : ""));
        Calculator calc;
        calc.SetValueRecycle(c.recycle);
        Keys(calc, c.keys);
        EXPECT_EQ(calc.DisplayText(), c.display);
        EXPECT_EQ(calc.HasError(), c.error);
    }
}

// Keys that complete a calculation (=, %, r, p) leave Equal pending rather than None, which is
// left for a calculator where no operator was pressed or that was cleared. In "5+*" the second
// operator replaces the first.
TEST(Calculator_Operate, OperatorKeysLeaveTheirOperatorPending) {
    struct Case {
        const char* keys;
        Operation pending;
    } const cases[] = {
        {"", Operation::None},      {"5", Operation::None},     {"5+", Operation::Add},     {"5+*", Operation::Mul},
        {"5+3=", Operation::Equal}, {"5+3%", Operation::Equal}, {"5+3r", Operation::Equal}, {"5+3p", Operation::Equal},
        {"5o", Operation::Or},      {"c", Operation::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Calculator calc;
        Keys(calc, c.keys);
        EXPECT_EQ(calc.PendingOperation(), c.pending);
    }
}

TEST(Calculator_Percent, UsesTheExtendedValueNearestOneHundredth) {
    Calculator calc;
    Keys(calc, "1%");
    EXPECT_EQ(ToHex20(calc.Value()), "3FF8A3D70A3D70A3D70A");
    // Ties the expected digits to the compiler's own long double constant. A value rounded to
    // double first would end in A3D800 instead of 3D70A.
    EXPECT_EQ(ToHex20(0.01L), "3FF8A3D70A3D70A3D70A");
}

// A calculator showing a value close to the largest finite one, about 9e4931, reached by
// squaring and products (built once: the chain is long).
const Calculator& NearMaximum() {
    static const Calculator calc = [] {
        Calculator c;
        // Needed for the "*=" steps below, each of which squares the value only because the
        // displayed value serves as the missing operand.
        c.SetValueRecycle(true);
        // The start is about 1e14. Eight squarings raise it to the 256th power, about 1e3584; 95
        // products add 1330 decades, giving 1e4914; the last factors 1e12, 1e5 and 9 bring it to
        // 9e4931. The largest finite value is about 1.19e4932, so doubling the result overflows.
        Keys(c, "99999999999999" + Repeat("*=", 8) + Repeat("*99999999999999=", 95) + "*1000000000000=*100000=*9=");
        return c;
    }();
    return calc;
}

TEST(Calculator_Errors, AFailedStepLeavesItsRegisterUnchanged) {
    struct Case {
        bool fromNearMaximum;
        // These keys must succeed; the failing ones are kept apart so that the register can be
        // read between the two.
        const char* before;
        const char* failing;
    } const cases[] = {
        {false, "7/", "0="},          {false, "0/", "0="},          {true, "", "*2="},  {true, "p", "+v="},
        {true, "pn", "-v="},          {true, "", "/0.1="},          {false, "5n", "r"}, {false, "3000000000=", "t"},
        {false, "3000000000o", "1="}, {false, "7a", "3000000000="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromNearMaximum << " " << c.before << " | " << c.failing);
        // Works on a copy, so the shared calculator keeps its value for later rows and tests.
        Calculator calc = c.fromNearMaximum ? NearMaximum() : Calculator();
        calc.SetValueRecycle(true);
        Keys(calc, c.before);
        ASSERT_FALSE(calc.HasError());
        std::string before = ToHex20(calc.Value());
        Keys(calc, c.failing);
        EXPECT_TRUE(calc.HasError());
        EXPECT_EQ(ToHex20(calc.Value()), before);
    }
}

TEST(Calculator_Errors, MemoryOverflowKeepsTheOldMemory) {
    Calculator calc = NearMaximum();
    // Guards the premise of this test: with a smaller exponent the second memory addition would
    // not overflow.
    ASSERT_EQ(calc.BaseText(), "E+4931");
    Keys(calc, "p");
    std::string memory = ToHex20(calc.Memory());
    Keys(calc, "p");
    EXPECT_TRUE(calc.HasError());
    EXPECT_EQ(ToHex20(calc.Memory()), memory);

    Calculator subtract = NearMaximum();
    // Stores the value in memory and then negates the display, so that M- computes memory minus a
    // negative number, which doubles it and overflows just as the second M+ does above.
    Keys(subtract, "pn");
    Keys(subtract, "m");
    EXPECT_TRUE(subtract.HasError());
    EXPECT_EQ(ToHex20(subtract.Memory()), memory);
}

TEST(Calculator_Errors, UnderflowIsNoError) {
    Calculator calc;
    // Starts at 1e-13 and divides 400 times by 1e13, ending near 1e-5213, far below the smallest
    // subnormal of about 3.6e-4951.
    Keys(calc, "0.0000000000001" + Repeat("/10000000000000=", 400));
    EXPECT_FALSE(calc.HasError());
    EXPECT_EQ(ToHex20(calc.Value()), ToHex20(0));
    EXPECT_EQ(calc.DisplayText(), "0.");
}

// Every operation but Clear (and the option setter) is inert in the error state.
TEST(Calculator_Errors, OnlyClearLeavesTheErrorState) {
    Calculator calc;
    calc.SetValueRecycle(true);
    // Puts 5 in memory, then fails at the last "+", which has to carry out 3/0 first. That "+" is
    // nevertheless the operator the info line shows.
    Keys(calc, "5p 2+1/0+");
    ASSERT_TRUE(calc.HasError());
    // Joins the observable state into one string, so a single comparison reveals a change in any
    // of these values and prints both sides.
    auto snapshot = [](const Calculator& c) {
        return testing::PrintToString(std::vector<std::string>{
            ToHex20(c.Value()), ToHex20(c.Input()), ToHex20(c.Memory()), c.DisplayText(), c.CopyText(),
            c.ExponentText(), std::to_string(int(c.CurrentRadix())), std::to_string(int(c.PendingOperation())),
            std::to_string(c.HasError()), std::string(c.BaseText()), c.InfoText().memorySign, c.InfoText().operatorSign});
    };
    const std::string frozen = snapshot(calc);
    EXPECT_EQ(calc.DisplayText(), "- E -");
    EXPECT_EQ(calc.CopyText(), "");
    EXPECT_EQ(calc.BaseText(), "DEC");
    EXPECT_EQ(calc.InfoText(), (InfoLines{"M", "\xEF\xBC\x8B"}));

    for (char c : std::string("0123456789.A")) EXPECT_EQ(calc.InputChar(c), EntryResult::Refused);
    calc.InputText("42");
    calc.ClearEntry();
    calc.Backspace();
    calc.SetRadix(Radix::Hex);
    calc.MemoryClear();
    calc.MemoryRecall();
    // The range is a fixed numeric one, so an Operation with a value above 14 would not be
    // exercised here.
    for (int op = 0; op <= 14; ++op) calc.Operate(static_cast<Operation>(op));
    EXPECT_EQ(snapshot(calc), frozen);

    // Has to come after the comparison with the frozen state, because the option changes the info
    // text even during an error.
    calc.SetShowMemorySign(true);
    EXPECT_TRUE(calc.ShowMemorySign());
    EXPECT_EQ(calc.InfoText(), (InfoLines{"M+", "\xEF\xBC\x8B"}));

    calc.Clear();
    EXPECT_FALSE(calc.HasError());
    EXPECT_EQ(calc.DisplayText(), "0.");
    EXPECT_EQ(calc.CopyText(), "0");
    EXPECT_EQ(calc.PendingOperation(), Operation::None);
    // Clear resets the error, the entry and the pending operator but not the memory, which still
    // holds the 5 stored at the start.
    EXPECT_EQ(ToHex20(calc.Memory()), ToHex20(5));
    // The refused radix change left the decimal digits in force.
    EXPECT_EQ(calc.InputChar('A'), EntryResult::Refused);
    // Types fifteen digits; decimal entry holds fourteen, so the final 5 is dropped without an
    // error.
    Keys(calc, "123456789012345");
    EXPECT_EQ(calc.DisplayText(), "12345678901234.");
}

}  // namespace
}  // namespace tarbelo
