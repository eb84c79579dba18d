// BigUnsigned long division, including the rare correction step random values never reach.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BigUnsigned.h"

namespace tarbelo {
namespace {

// Checks two ways of dividing big numbers. DivideInPlace returns the quotient and leaves the
// remainder in the dividend, while DivideForRounding returns a 64-bit quotient and tells how the
// remainder compares with half the divisor. Fixed rows reach the rare branches, and random
// products check that division undoes multiplication. Expected numbers are built from 32-bit
// digits and matched through Compare, where 0 means equal.
struct DivisionCase {
    std::vector<std::uint32_t> dividend, divisor, quotient, remainder;
};

// Builds a number from 32-bit digits, most significant first.
BigUnsigned FromDigits(const std::vector<std::uint32_t>& digits) {
    // Starts at zero, so an empty list stands for zero, as in the rows with an empty quotient or
    // remainder.
    BigUnsigned n;
    for (std::uint32_t d : digits) {
        // Shifting first clears the low 32 bits, so adding the next digit cannot carry. {1, 0, 0}
        // grows from 1 to 2^32 to 2^64.
        n.ShiftLeft(32);
        n.AddSmall(d);
    }
    return n;
}

TEST(BigUnsigned_Divide, GivesQuotientAndRemainder) {
    // Rows 1-4 make the first quotient-digit estimate one too large after its two-digit
    // check, so the divisor has to be added back (computed with Python's integers).
    const DivisionCase cases[] = {
        {{0x091A2B3C, 0x00000000, 0x00000000, 0x12345677},
         {0x80000000, 0x00000000, 0x00000001},
         {0x12345677},
         {0x80000000, 0x00000000, 0x00000000}},
        {{0x7FFFFFFF, 0x80000000, 0x00000000, 0xFFFFFFFE},
         {0x80000000, 0x00000000, 0x00000001},
         {0xFFFFFFFE},
         {0x80000000, 0x00000000, 0x00000000}},
        {{0x00000001, 0x80000000, 0x00000000, 0x00000002},
         {0x80000000, 0x00000000, 0x00000001},
         {0x00000002},
         {0x80000000, 0x00000000, 0x00000000}},
        {{0x4D5E6F78, 0x09AB9234, 0x00000000, 0x00000000, 0x00000004, 0x3B2A1890, 0x8761FED3},
         {0x80000000, 0x00000000, 0x00000000, 0x00000000, 0x00000007},
         {0x9ABCDEF0, 0x13572467},
         {0x80000000, 0x00000000, 0x00000000, 0x00000000, 0x00000002}},
        {{0x00000007}, {0x00000003}, {0x00000002}, {0x00000001}},
        {{0x00000002}, {0x00000003}, {}, {0x00000002}},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0x00000010}, {0x0FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0x0000000F}},
        {{0x00000001, 0x00000000, 0x00000000}, {0x00000001, 0x00000000}, {0x00000001, 0x00000000}, {}},
    };
    for (const DivisionCase& c : cases) {
        BigUnsigned n = FromDigits(c.dividend);
        // After this call n holds the remainder and no longer the dividend.
        BigUnsigned q = n.DivideInPlace(FromDigits(c.divisor));
        EXPECT_EQ(Compare(q, FromDigits(c.quotient)), 0);
        EXPECT_EQ(Compare(n, FromDigits(c.remainder)), 0);
    }
}

// q * d + r divided by d gives q and r back, for divisors of every length and alignment.
TEST(BigUnsigned_Divide, UndoesAMultiplication) {
    std::mt19937 random(6);
    auto number = [&](int digits) {
        BigUnsigned n;
        for (int i = 0; i < digits; ++i) {
            n.ShiftLeft(32);
            n.AddSmall(static_cast<std::uint32_t>(random()));
        }
        // Dropping 0 to 31 bits moves the top bit to varying places within its digit, which varies
        // the alignment the division has to deal with. A one-digit number can become zero this
        // way.
        n.ShiftRight(static_cast<int>(random() % 32));
        return n;
    };
    for (int i = 0; i < 3000; ++i) {
        // Lengths of 1 to 12 digits here and 1 to 5 for the quotient share no common factor, so
        // the loop meets all 60 pairs.
        BigUnsigned divisor = number(1 + i % 12);
        // A divisor this short could be zero or no larger than the 32-bit remainder, and then the
        // quotient would not come back. Adding 1 and shifting by 33 makes it at least 2^33: 0
        // becomes 1, then 2^33. Longer divisors are at least 2^32 already.
        if (divisor.BitLength() <= 32) {  // keep it above any remainder below
            divisor.AddSmall(1);
            divisor.ShiftLeft(33);
        }
        BigUnsigned quotient = number(1 + i % 5);
        auto remainder = static_cast<std::uint32_t>(random());
        // A copy, because Multiply and AddSmall change the number in place and the quotient is
        // still needed for the check.
        BigUnsigned dividend = quotient;
        dividend.Multiply(divisor);
        dividend.AddSmall(remainder);
        BigUnsigned q = dividend.DivideInPlace(divisor);
        ASSERT_EQ(Compare(q, quotient), 0) << i;
        ASSERT_EQ(Compare(dividend, BigUnsigned(remainder)), 0) << i;
    }
}

TEST(BigUnsigned_DivideForRounding, ReportsTheRemainderAgainstHalfTheDivisor) {
    struct Case {
        std::uint64_t numerator, denominator;
        // The denominator is multiplied by 2^shift: 45 over 5 with shift 1 is 45 / 10 = 4.5.
        int shift;
        std::uint64_t quotient;
        // -1, 0 or 1 for a remainder below, at or above half the divisor. A zero remainder also
        // gives -1, so exact is needed to tell 12 / 4 from 13 / 4.
        int vsHalf;
        bool exact;
    } const cases[] = {
        {7, 2, 0, 3, 0, false},    // 3.5
        {15, 1, 2, 3, 1, false},   // 3.75
        {13, 1, 2, 3, -1, false},  // 3.25
        {14, 1, 2, 3, 0, false},   // 3.5
        {12, 1, 2, 3, -1, true},   // 3
        {10, 3, 0, 3, -1, false},  // 3.33
        {11, 3, 0, 3, 1, false},   // 3.67
        {45, 5, 1, 4, 0, false},   // 4.5
        {1, 3, 0, 0, -1, false},
    };
    for (const auto& c : cases) {
        RoundingQuotient r = DivideForRounding(BigUnsigned(c.numerator), BigUnsigned(c.denominator), c.shift);
        EXPECT_EQ(r.quotient, c.quotient) << c.numerator;
        EXPECT_EQ(r.remainderVsHalf, c.vsHalf) << c.numerator;
        EXPECT_EQ(r.exact, c.exact) << c.numerator;
        EXPECT_FALSE(r.tooLarge);
    }
    BigUnsigned big = FromDigits({1, 0, 0});  // 2^64
    // The limit is on the quotient and not on the numerator: 2^64 / 1 does not fit in 64 bits, but
    // 2^64 / 3 does.
    EXPECT_TRUE(DivideForRounding(big, BigUnsigned(1), 0).tooLarge);
    EXPECT_FALSE(DivideForRounding(big, BigUnsigned(3), 0).tooLarge);
    // The shift counts too: 3 * 2^64 halved is 1.5 * 2^64, still too large.
    EXPECT_TRUE(DivideForRounding(FromDigits({3, 0, 0}), BigUnsigned(1), 1).tooLarge);
}

}  // namespace
}  // namespace tarbelo
