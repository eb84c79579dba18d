// The extended register format and the x87 precision guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Extended.h"
#include "X87ControlWord.h"

namespace tarbelo {
namespace {

// Checks the 80-bit format at the level of its bits: ToHex20 and FromHex20 must undo each other,
// as must BitsOf and FromBits, even for patterns that no normal calculation yields. On x86 it also
// changes the x87 control word and expects EnsureExtendedPrecision to bring back 64-bit precision
// and rounding to nearest. A fixture saves and restores that word, which would otherwise affect
// later tests on the same thread.
TEST(Extended_Hex20, WritesSignExponentAndSignificand) {
    struct Case {
        Extended value;
        const char* hex;
    } const cases[] = {
        {1, "3FFF8000000000000000"},
        {-2.5L, "C000A000000000000000"},
        {0, "00000000000000000000"},
        {-0.0L, "80000000000000000000"},
        {0.01L, "3FF8A3D70A3D70A3D70A"},
        {std::numeric_limits<Extended>::max(), "7FFEFFFFFFFFFFFFFFFF"},
        {std::numeric_limits<Extended>::min(), "00018000000000000000"},
        {std::numeric_limits<Extended>::denorm_min(), "00000000000000000001"},
        {std::numeric_limits<Extended>::infinity(), "7FFF8000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex20(c.value), c.hex);
        auto back = FromHex20(c.hex);
        ASSERT_TRUE(back.has_value()) << c.hex;
        // Compares bits because 0.0 and -0.0 are equal as numbers, so a lost sign would go
        // unnoticed.
        EXPECT_EQ(BitsOf(*back), BitsOf(c.value)) << c.hex;
    }
}

TEST(Extended_Hex20, WritesEveryDigitInEveryPlace) {
    const std::string digits = "0123456789ABCDEF";
    // Sixteen rotations of the digit string put each hex digit once into each of the twenty
    // places.
    for (std::size_t shift = 0; shift < digits.size(); ++shift) {
        std::string hex;
        for (std::size_t i = 0; i < 20; ++i) hex += digits[(i + shift) % digits.size()];
        const auto x = FromHex20(hex);
        ASSERT_TRUE(x.has_value()) << hex;
        EXPECT_EQ(ToHex20(*x), hex);
    }
}

TEST(Extended_Hex20, ReadsExactlyTwentyHexDigitsOfEitherCase) {
    auto lower = FromHex20("c000a000000000000000");
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(*lower, -2.5L);
    // Besides wrong lengths and a foreign letter, the rows hold a leading blank, a "0x" and a plus
    // sign, which the C library's number readers would accept.
    const char* bad[] = {
        "",
        "3FFF800000000000000",    // 19
        "3FFF80000000000000000",  // 21
        "3FFF80000000000000G0",
        " 3FFF8000000000000000",
        "0x3FFF80000000000000",
        "+FFF8000000000000000",
        "3FFF8000000000000-00",
    };
    for (const char* text : bad) EXPECT_FALSE(FromHex20(text).has_value()) << text;
}

TEST(Extended_Bits, RoundTripsNonCanonicalPatterns) {
    const ExtendedBits patterns[] = {
        {0x0000, 0x8000000000000000ULL},  // pseudo-denormal
        {0x3FFF, 0x4000000000000000ULL},  // unnormal
        {0x7FFF, 0x0000000000000000ULL},  // pseudo-infinity
        {0xFFFF, 0xC000000000000000ULL},  // quiet NaN
    };
    // Equality of values would not do here, since a NaN is unequal even to itself.
    for (const ExtendedBits& bits : patterns) EXPECT_EQ(BitsOf(FromBits(bits)), bits);
}

#if defined(__i386__) || defined(__x86_64__)

// Restores the control word the test found.
class Extended_Precision : public testing::Test {
protected:
    void TearDown() override { test::SetControlWord(saved_); }
    // Read while the fixture is constructed, before the test body can change the word.
    std::uint16_t saved_ = test::ControlWord();
};

TEST_F(Extended_Precision, EnsureSetsSixtyFourBitsAndRoundToNearest) {
    // Mask 0x0F00 covers the precision bits (0x0300) and the rounding bits (0x0C00). The last row
    // already has 64-bit precision, so only its rounding needs correcting.
    const std::uint16_t changed[] = {
        static_cast<std::uint16_t>((saved_ & ~0x0F00) | 0x0200),  // 53 bits
        static_cast<std::uint16_t>((saved_ & ~0x0F00) | 0x0000),  // 24 bits
        static_cast<std::uint16_t>((saved_ & ~0x0F00) | 0x0B00),  // 64 bits, round up
    };
    for (std::uint16_t control : changed) {
        test::SetControlWord(control);
        EXPECT_TRUE(EnsureExtendedPrecision());
        EXPECT_EQ(test::ControlWord() & 0x0F00, 0x0300);
        EXPECT_EQ(test::ControlWord() & 0x00FF, control & 0x00FF);  // exception masks kept
        // The return value tells whether the word had to be changed, so a second call reports
        // false.
        EXPECT_FALSE(EnsureExtendedPrecision());
    }
}

#endif

}  // namespace
}  // namespace tarbelo
