// ParseDecimal's result does not hang on how the x87 unit was left to round.
#include <gtest/gtest.h>

#include <cstdint>

#include "ExactDecimal.h"
#include "X87ControlWord.h"

namespace tarbelo {
namespace {

#if defined(__i386__) || defined(__x86_64__)
TEST(ParseDecimal, CorrectlyRoundedWhateverTheControlWord) {
    struct Case {
        const char* text;
        const char* hex;
    } const cases[] = {
        {"0.1", "3FFBCCCCCCCCCCCCCCCD"},
        {"9999999999999999999", "403E8AC7230489E7FFFF"},
        {"12345678901234567.89", "4034AF715175AD2E1F8F"},
        {"0.3333333333333333333", "3FFDAAAAAAAAAAAAAAA9"},
        {"0.000000000000000000000000003", "3FA6EDAF3A935AD0BD6D"},
        {"1234567890123456789000000000", "4058FF4D7ADB5E5EA46F"},
    };
    const std::uint16_t saved = test::ControlWord();
    // Ours, 53 bits, towards zero, and the inexact exception unmasked.
    const std::uint16_t words[] = {0x037F, 0x027F, 0x0F7F, 0x035F};
    for (const std::uint16_t word : words) {
        // A flag left raised would trap as soon as its exception is unmasked.
        __asm__ volatile("fnclex");
        test::SetControlWord(word);
        for (const Case& c : cases) {
            const std::optional<Extended> x = ParseDecimal(c.text);
            test::SetControlWord(0x037F);
            ASSERT_TRUE(x.has_value()) << c.text;
            EXPECT_EQ(ToHex20(*x), c.hex) << c.text << " under " << std::hex << word;
            __asm__ volatile("fnclex");
            test::SetControlWord(word);
        }
    }
    test::SetControlWord(saved);
}
#endif

}  // namespace
}  // namespace tarbelo
