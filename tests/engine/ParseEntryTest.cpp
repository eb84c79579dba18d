// ParseEntry: correctly rounded decimal texts of any length, the integer radixes, locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "FormatDecimal.h"
#include "Calculator.h"

namespace tarbelo {
namespace {

// Feeds texts to Calculator::ParseEntry and compares the result bit for bit, as 20 hex digits,
// together with the error flag. A fixed table covers rounding ties, the ends of the range,
// malformed texts and the integer radixes; another test repeats a conversion under a locale with a
// decimal comma. Outside Windows, random and hand-picked decimal texts are also measured against
// strtold. Nearly every conversion gets its own Calculator, since a failed one leaves the error
// flag set.
struct ParseCase {
    Radix radix;
    std::string text;
    const char* hex;  // nullptr: a conversion failure
};

// The count must not be negative: the cast to size_t would turn -1 into an enormous length.
std::string Zeros(int count) { return std::string(static_cast<std::size_t>(count), '0'); }

TEST(Calculator_ParseEntry, ConvertsOrFailsAsTheTextSays) {
    // The first four hex digits hold the sign and the exponent biased by 3FFF, the other sixteen
    // the significand. For "12." they are 4002 and C000..., that is 1.5 times 2^3. An empty text
    // is 0, while a lone point fails. Hex, binary and octal texts are 32-bit two's-complement
    // patterns: hex 80000000 becomes -2147483648 and FFFFFFFF becomes -1, while octal 40000000000
    // is 2^32 and fails. Leading zeros do not count towards that limit.
    const ParseCase cases[] = {
        {Radix::Dec, "", "00000000000000000000"},
        {Radix::Dec, "0", "00000000000000000000"},
        {Radix::Dec, "0.", "00000000000000000000"},
        {Radix::Dec, "12.", "4002C000000000000000"},
        {Radix::Dec, ".5", "3FFE8000000000000000"},
        {Radix::Dec, "007", "4001E000000000000000"},
        {Radix::Dec, "00.250", "3FFD8000000000000000"},
        {Radix::Dec, "0.1", "3FFBCCCCCCCCCCCCCCCD"},
        {Radix::Dec, "0.01", "3FF8A3D70A3D70A3D70A"},
        {Radix::Dec, "99999999999999", "402DB5E620F47FFE0000"},
        // 2^64 + 1 and 2^64 + 3 lie halfway between neighbours: ties go to the even one.
        {Radix::Dec, "18446744073709551617", "403F8000000000000000"},
        {Radix::Dec, "18446744073709551619", "403F8000000000000002"},
        {Radix::Dec, "18446744073709551617.000000001", "403F8000000000000001"},
        // Digits far beyond any rounding boundary still break a tie.
        {Radix::Dec, "18446744073709551617." + Zeros(13000) + "1", "403F8000000000000001"},
        {Radix::Dec, "18446744073709551617." + Zeros(13000), "403F8000000000000000"},
        {Radix::Dec, Zeros(30000) + "1", "3FFF8000000000000000"},
        {Radix::Dec, "0." + Zeros(30000), "00000000000000000000"},
        // The top of the range, and beyond it.
        {Radix::Dec, "1" + Zeros(4932), "7FFED72CB2A95C7EF6CD"},
        {Radix::Dec, "11897314953572317650" + Zeros(4913), "7FFEFFFFFFFFFFFFFFFF"},
        {Radix::Dec, "11897314953572317651" + Zeros(4913), nullptr},
        {Radix::Dec, "2" + Zeros(4932), nullptr},
        {Radix::Dec, "1" + Zeros(4933), nullptr},
        {Radix::Dec, "1" + Zeros(100000), nullptr},
        // Below the normal range: subnormal or zero, never a failure. Half the smallest
        // subnormal is about 1.8225e-4951.
        {Radix::Dec, "0." + Zeros(4950) + "4", "00000000000000000001"},
        {Radix::Dec, "0." + Zeros(4950) + "19", "00000000000000000001"},
        {Radix::Dec, "0." + Zeros(4950) + "18", "00000000000000000000"},
        {Radix::Dec, "0." + Zeros(4950) + "1", "00000000000000000000"},
        {Radix::Dec, "0." + Zeros(100000) + "1", "00000000000000000000"},
        {Radix::Dec, ".", nullptr},
        {Radix::Dec, "1..2", nullptr},
        {Radix::Dec, "1.2.", nullptr},
        {Radix::Dec, "-1", nullptr},
        {Radix::Dec, "+1", nullptr},
        {Radix::Dec, "1e5", nullptr},
        {Radix::Dec, " 1", nullptr},
        {Radix::Dec, "1 ", nullptr},
        {Radix::Dec, "1,5", nullptr},
        {Radix::Dec, "abc", nullptr},
        {Radix::Dec, "0x10", nullptr},
        {Radix::Hex, "7FFFFFFF", "401DFFFFFFFE00000000"},
        {Radix::Hex, "80000000", "C01E8000000000000000"},
        {Radix::Hex, "FFFFFFFF", "BFFF8000000000000000"},
        {Radix::Hex, "ff", "4006FF00000000000000"},
        {Radix::Hex, "000000FF", "4006FF00000000000000"},
        {Radix::Hex, "100000000", nullptr},
        {Radix::Hex, "G", nullptr},
        {Radix::Hex, "1.0", nullptr},
        {Radix::Bin, "11111111111111111111111111111111", "BFFF8000000000000000"},
        {Radix::Bin, "101", "4001A000000000000000"},
        {Radix::Bin, "2", nullptr},
        {Radix::Oct, "37777777777", "BFFF8000000000000000"},
        {Radix::Oct, "17", "4002F000000000000000"},
        {Radix::Oct, "40000000000", nullptr},
        {Radix::Oct, "8", nullptr},
    };
    for (const ParseCase& c : cases) {
        // Some texts run to a hundred thousand characters, so the trace shows only the first 40
        // and the length.
        SCOPED_TRACE(testing::Message() << int(c.radix) << " " << c.text.substr(0, 40) << " (" << c.text.size()
                                        << " characters)");
        Calculator calc;
        Extended x = calc.ParseEntry(c.radix, c.text);
        EXPECT_EQ(calc.HasError(), c.hex == nullptr);
        // A failed conversion must also return positive zero, not a partly converted value.
        EXPECT_EQ(ToHex20(x), c.hex != nullptr ? c.hex : "00000000000000000000");
    }
}

// Proof that the user's decimal comma plays no part.
TEST(Calculator_ParseEntry, IgnoresTheLocalesDecimalComma) {
    // Copied into a string because the returned pointer refers to storage that later setlocale
    // calls may overwrite.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // Linux and Windows runtimes spell the German locale differently.
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"}) {
        // An accepted name alone proves nothing about the separator, so the active decimal point
        // is examined as well.
        if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // One of the names may have been accepted without bringing a comma, so the locale has to
        // be restored before the skip leaves the test.
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    Calculator calc;
    Extended x = calc.ParseEntry(Radix::Dec, "1.5");
    // Read before the next parse, which is expected to fail on the same calculator and would hide
    // the outcome of this one.
    bool error = calc.HasError();
    Extended comma = calc.ParseEntry(Radix::Dec, "1,5");
    bool commaError = calc.HasError();
    // Formatting is tried under the comma locale too: the output must keep its point.
    std::string shown = FormatDecimal(1.5L).text;
    // The results sit in locals, so the original locale is back before any expectation is
    // evaluated or reported.
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_FALSE(error);
    EXPECT_EQ(ToHex20(x), ToHex20(1.5L));
    EXPECT_TRUE(commaError);
    EXPECT_EQ(ToHex20(comma), ToHex20(0));
    EXPECT_EQ(shown, "1.5");
}

#ifndef _WIN32

// glibc's strtold rounds correctly in every case; it reads the texts in the "C" locale here.
TEST(Calculator_ParseEntry, RoundsLikeStrtoldOnRandomTexts) {
    // The fixed seed lets a failing text turn up again on the next run.
    std::mt19937_64 random(4);
    auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        // Every hundredth text may have up to 3000 digits, the rest at most 40, which keeps 20000
        // rounds affordable while still reaching long inputs.
        std::size_t length = i % 100 == 0 ? 1 + random() % 3000 : 1 + random() % 40;
        std::string text;
        // The third shape puts up to 4999 zeros behind the point and so reaches subnormals and
        // zero. The last appends up to 4959 zeros and can pass the largest finite value, which has
        // 4933 digits before the point.
        switch (random() % 4) {
            case 0:
                text = digits(length);
                break;  // integer
            case 1:
                text = digits(1 + random() % 20) + "." + digits(length);
                break;
            case 2:
                text = "0." + Zeros(static_cast<int>(random() % 5000)) + digits(length);
                break;
            default:
                text = digits(length) + Zeros(static_cast<int>(random() % 4960));
                break;
        }
        Extended expected = std::strtold(text.c_str(), nullptr);
        Calculator calc;
        Extended actual = calc.ParseEntry(Radix::Dec, text);
        // On overflow strtold returns infinity, the one result that compares greater than max().
        bool overflow = expected > std::numeric_limits<Extended>::max();
        ASSERT_EQ(calc.HasError(), overflow) << text;
        // Values are compared only in range, because on overflow the reference is infinity while
        // ParseEntry reports an error.
        if (!overflow) {
            ASSERT_EQ(ToHex20(actual), ToHex20(expected)) << text;
        }
    }
}

// Where the digits stop fitting 64 bits or the power of ten 128-bit arithmetic: each side of
// the boundary must round as the big integers do.
TEST(Calculator_ParseEntry, RoundsLikeStrtoldAtTheEdgesOfSmallArithmetic) {
    // Any number of nineteen digits fits 64 unsigned bits; with twenty it depends on the value,
    // the limit being 18446744073709551615.
    const std::string nineteen = "1234567890123456789";
    // The rows come in pairs around a limit. 2^64-1 stands next to 2^64, and 10^27 next to 10^28:
    // 5^27 still fits 64 bits and 5^28 does not, so 10^27 is the last power of ten the format
    // holds exactly. The same scales appear as negative powers, and zeros that add nothing to the
    // value must not alter the result.
    const std::string texts[] = {
        nineteen, nineteen + "0", nineteen + "1", "9999999999999999999", "18446744073709551615",
        "18446744073709551616", "1" + Zeros(18) + "1", "1" + Zeros(27), "1" + Zeros(28), "7" + Zeros(26) + ".",
        "0." + Zeros(26) + "1", "0." + Zeros(27) + "1", "0." + Zeros(8) + nineteen, "0." + Zeros(9) + nineteen,
        "12345." + Zeros(30), "0." + nineteen + Zeros(20), "000" + nineteen + ".000", "0.5", "2.5", "0.1",
    };
    for (const std::string& text : texts) {
        Calculator calc;
        ASSERT_EQ(ToHex20(calc.ParseEntry(Radix::Dec, text)), ToHex20(std::strtold(text.c_str(), nullptr))) << text;
        ASSERT_FALSE(calc.HasError()) << text;
    }
}

#endif  // _WIN32

}  // namespace
}  // namespace tarbelo
