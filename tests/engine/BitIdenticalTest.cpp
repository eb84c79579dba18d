// Register contents after arithmetic chains, fixed to the bit: both builds must give these.
#include <gtest/gtest.h>

#include <string>

#include "Calculator.h"
#include "CalculatorKeys.h"

namespace tarbelo {
namespace {

using test::Keys;
using test::Repeat;

// One key sequence and the state expected after it. The three strings are 80-bit extended values
// in 20 hex digits: four for the sign and the exponent (bias 3FFF), sixteen for the significand
// with its leading 1 stored. 4005A000000000000000 is thus 1.25 * 2^6 = 80, the result of 1/3
// tripled five times, less 1.
struct RegisterCase {
    std::string keys;  // run with ValueRecycle on, so "*=" squares
    const char* value;
    const char* input;
    const char* memory;
    // On an error the value is still checked: 1/0 leaves 1 in it, and a square that overflows
    // leaves the number that was to be squared.
    bool error;
};

// 1e-13 divided by 1e13 378 times is 1e-4927, still a normal number. One more division gives
// 1e-4940, which is subnormal, and the next 1e-4953, below the smallest subnormal, so zero.
const std::string kTiny = "0.0000000000001";
const std::string kDivideBy1e13 = "/10000000000000=";
// Eight squarings raise 1e14 to the 256th power. Another one would give about 1e7168, beyond the
// format's limit of about 1.19e4932, while 95 factors of 1e14 reach only 1e4914.
const std::string kSquares = "99999999999999" + Repeat("*=", 8);  // about 1e3584

// Comparing bits shows what a rounded display hides: the square root of 2, squared, ends one bit
// below 2 (3FFFFFFFFFFFFFFFFFFF). 3/7 taken down into the subnormal range and back returns as
// 3FFDDB6DB6DB8C593643, its lower bits lost on the way, and that loss must be the same on both
// builds.
TEST(Calculator_Registers, RegistersAreBitIdenticalOnBothBuilds) {
    const RegisterCase cases[] = {
        {"1/3=", "3FFDAAAAAAAAAAAAAAAB", "00000000000000000000", "00000000000000000000", false},
        {"2/3=", "3FFEAAAAAAAAAAAAAAAB", "00000000000000000000", "00000000000000000000", false},
        {"1/3=*3=", "3FFF8000000000000000", "00000000000000000000", "00000000000000000000", false},
        {"1/3=" + Repeat("/3=", 30), "3FCDE951C465484A46BF", "00000000000000000000", "00000000000000000000", false},
        {"1/3=" + Repeat("*3=", 5) + "-1=", "4005A000000000000000", "00000000000000000000", "00000000000000000000",
         false},
        {"10/7=" + Repeat("*7=/7=", 20), "3FFFB6DB6DB6DB6DB6DB", "00000000000000000000", "00000000000000000000", false},
        {"0.1+0.2=", "3FFD999999999999999A", "00000000000000000000", "00000000000000000000", false},
        {"0.1*3=-0.3=", "00000000000000000000", "00000000000000000000", "00000000000000000000", false},
        {"1-0.9999999999999=", "3FD3E12E100000000000", "00000000000000000000", "00000000000000000000", false},
        {"12345678901234*12345678901234=", "4055FC2698CBDED5993D", "00000000000000000000", "00000000000000000000",
         false},
        {"98765432109876/12345678901234=", "40028000001391AC12F5", "00000000000000000000", "00000000000000000000",
         false},
        {"2r", "3FFFB504F333F9DE6484", "00000000000000000000", "00000000000000000000", false},
        {"2r*=", "3FFFFFFFFFFFFFFFFFFF", "00000000000000000000", "00000000000000000000", false},
        {"3rrrr", "3FFF8919005DAC3B9CCB", "00000000000000000000", "00000000000000000000", false},
        {"10/3=r", "3FFFE9B1E8C246E5F4B0", "00000000000000000000", "00000000000000000000", false},
        {"0.0000000000001r", "3FE9A9C6036265308221", "00000000000000000000", "00000000000000000000", false},
        {"200*5%", "40029FFFFFFFFFFFFFFF", "00000000000000000000", "00000000000000000000", false},
        {"1/3=*7%", "3FF9BF258BF258BF258C", "00000000000000000000", "00000000000000000000", false},
        {"123.456+7.89%", "4005F711DE69AD42C3CA", "00000000000000000000", "00000000000000000000", false},
        {"1/3=p 2/3=p 1/7=m v", "00000000000000000000", "3FFEDB6DB6DB6DB6DB6E", "3FFEDB6DB6DB6DB6DB6E", false},
        {"1/3=p*=m*=p", "3FF8CA4587E6B74F032A", "00000000000000000000", "3FFCF0329161F9ADD3C1", false},
        {"99999999999999*=p c 1+v", "3FFF8000000000000000", "405C813F3978F89131EC", "405C813F3978F89131EC", false},
        {"h FFFF x 1234 = d /3=", "400D9E87555555555555", "00000000000000000000", "00000000000000000000", false},
        {"2147483647.75t", "C01E8000000000000000", "00000000000000000000", "00000000000000000000", false},
        {kTiny + Repeat(kDivideBy1e13, 378), "000FE85E9323FC905047", "00000000000000000000", "00000000000000000000",
         false},
        {kTiny + Repeat(kDivideBy1e13, 379),  // subnormal
         "00000000000663278E62", "00000000000000000000", "00000000000000000000", false},
        {kTiny + Repeat(kDivideBy1e13, 380),  // rounds to zero
         "00000000000000000000", "00000000000000000000", "00000000000000000000", false},
        {"3/7=" + Repeat(kDivideBy1e13, 380) + "p", "000000000002BCC7CF4F", "00000000000000000000",
         "000000000002BCC7CF4F", false},
        {"3/7=" + Repeat(kDivideBy1e13, 380) + Repeat("*10000000000000=", 380), "3FFDDB6DB6DB8C593643",
         "00000000000000000000", "00000000000000000000", false},
        {kSquares, "6E80DD5DC8A2BCB8DCDD", "00000000000000000000", "00000000000000000000", false},
        {kSquares + Repeat("*99999999999999=", 95) + "*1000000000000=*100000=*9=/7=", "7FFBDD528BE1631DD129",
         "00000000000000000000", "00000000000000000000", false},
        {kSquares + "p*=", "6E80DD5DC8A2BCB8DCDD", "00000000000000000000", "6E80DD5DC8A2BCB8DCDD", true},
        {kSquares + "p" + Repeat("*99999999999999=", 95) + "r", "5FE0FC023363A93EE8EC", "00000000000000000000",
         "6E80DD5DC8A2BCB8DCDD", false},
        {"1/0=", "3FFF8000000000000000", "00000000000000000000", "00000000000000000000", true},
    };
    for (const RegisterCase& c : cases) {
        // Some sequences run to over 12000 characters, so the trace shows only the start. The
        // three kTiny cases look alike in it; their expected values tell them apart.
        SCOPED_TRACE(c.keys.substr(0, 60));
        // A new calculator for each case, so that no memory, error or pending operation carries
        // over from the one before.
        Calculator calc;
        calc.SetValueRecycle(true);
        Keys(calc, c.keys);
        // EXPECT rather than ASSERT: one run then reports each register that differs and goes on
        // to the remaining cases.
        EXPECT_EQ(ToHex20(calc.Value()), c.value);
        EXPECT_EQ(ToHex20(calc.Input()), c.input);
        EXPECT_EQ(ToHex20(calc.Memory()), c.memory);
        EXPECT_EQ(calc.HasError(), c.error);
    }
}

}  // namespace
}  // namespace tarbelo
