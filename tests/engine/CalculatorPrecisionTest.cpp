// The engine computes at 64 bits whatever precision the host left the x87 unit at.
#include <gtest/gtest.h>

#include "Calculator.h"
#include "X87ControlWord.h"

namespace tarbelo {
namespace {

#if defined(__i386__) || defined(__x86_64__)

// A host that leaves the unit at 53 bits (the Windows x64 default) still gets 80-bit results.
TEST(Calculator_Precision, ComputesAtSixtyFourBitsWhateverTheHostLeft) {
    const std::uint16_t saved = test::ControlWord();
    Calculator calc;
    test::SetControlWord(static_cast<std::uint16_t>((saved & ~0x0F00) | 0x0200));
    calc.InputText("1");
    calc.Operate(Operation::Div);
    calc.InputText("3");
    calc.Operate(Operation::Equal);
    test::SetControlWord(saved);
    EXPECT_EQ(ToHex20(calc.Value()), "3FFDAAAAAAAAAAAAAAAB");
}

#endif

}  // namespace
}  // namespace tarbelo
