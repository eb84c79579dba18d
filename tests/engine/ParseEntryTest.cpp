// ParseEntry: correctly rounded decimal texts of any length, the integer radixes, locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "common/CommonUnit.h"
#include "engine/CalcUnit.h"

namespace tarbelo {
namespace {

struct ParseCase {
    TRadix radix;
    std::string text;
    const char* hex;  // nullptr: a conversion failure
};

std::string Zeros(int count) { return std::string(static_cast<std::size_t>(count), '0'); }

TEST(Calculator_ParseEntry, ConvertsOrFailsAsTheTextSays) {
    using enum TRadix;
    const ParseCase cases[] = {
        {rdDec, "", "00000000000000000000"},
        {rdDec, "0", "00000000000000000000"},
        {rdDec, "0.", "00000000000000000000"},
        {rdDec, "12.", "4002C000000000000000"},
        {rdDec, ".5", "3FFE8000000000000000"},
        {rdDec, "007", "4001E000000000000000"},
        {rdDec, "00.250", "3FFD8000000000000000"},
        {rdDec, "0.1", "3FFBCCCCCCCCCCCCCCCD"},
        {rdDec, "0.01", "3FF8A3D70A3D70A3D70A"},
        {rdDec, "99999999999999", "402DB5E620F47FFE0000"},
        // 2^64 + 1 and 2^64 + 3 lie halfway between neighbours: ties go to the even one.
        {rdDec, "18446744073709551617", "403F8000000000000000"},
        {rdDec, "18446744073709551619", "403F8000000000000002"},
        {rdDec, "18446744073709551617.000000001", "403F8000000000000001"},
        // Digits far beyond any rounding boundary still break a tie.
        {rdDec, "18446744073709551617." + Zeros(13000) + "1", "403F8000000000000001"},
        {rdDec, "18446744073709551617." + Zeros(13000), "403F8000000000000000"},
        {rdDec, Zeros(30000) + "1", "3FFF8000000000000000"},
        {rdDec, "0." + Zeros(30000), "00000000000000000000"},
        // The top of the range, and beyond it.
        {rdDec, "1" + Zeros(4932), "7FFED72CB2A95C7EF6CD"},
        {rdDec, "11897314953572317650" + Zeros(4913), "7FFEFFFFFFFFFFFFFFFF"},
        {rdDec, "11897314953572317651" + Zeros(4913), nullptr},
        {rdDec, "2" + Zeros(4932), nullptr},
        {rdDec, "1" + Zeros(4933), nullptr},
        {rdDec, "1" + Zeros(100000), nullptr},
        // Below the normal range: subnormal or zero, never a failure. Half the smallest
        // subnormal is about 1.8225e-4951.
        {rdDec, "0." + Zeros(4950) + "4", "00000000000000000001"},
        {rdDec, "0." + Zeros(4950) + "19", "00000000000000000001"},
        {rdDec, "0." + Zeros(4950) + "18", "00000000000000000000"},
        {rdDec, "0." + Zeros(4950) + "1", "00000000000000000000"},
        {rdDec, "0." + Zeros(100000) + "1", "00000000000000000000"},
        {rdDec, ".", nullptr},
        {rdDec, "1..2", nullptr},
        {rdDec, "1.2.", nullptr},
        {rdDec, "-1", nullptr},
        {rdDec, "+1", nullptr},
        {rdDec, "1e5", nullptr},
        {rdDec, " 1", nullptr},
        {rdDec, "1 ", nullptr},
        {rdDec, "1,5", nullptr},
        {rdDec, "abc", nullptr},
        {rdDec, "0x10", nullptr},
        {rdHex, "7FFFFFFF", "401DFFFFFFFE00000000"},
        {rdHex, "80000000", "C01E8000000000000000"},
        {rdHex, "FFFFFFFF", "BFFF8000000000000000"},
        {rdHex, "ff", "4006FF00000000000000"},
        {rdHex, "000000FF", "4006FF00000000000000"},
        {rdHex, "100000000", nullptr},
        {rdHex, "G", nullptr},
        {rdHex, "1.0", nullptr},
        {rdBin, "11111111111111111111111111111111", "BFFF8000000000000000"},
        {rdBin, "101", "4001A000000000000000"},
        {rdBin, "2", nullptr},
        {rdOct, "37777777777", "BFFF8000000000000000"},
        {rdOct, "17", "4002F000000000000000"},
        {rdOct, "40000000000", nullptr},
        {rdOct, "8", nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.radix) << " " << c.text.substr(0, 40) << " ("
                                        << c.text.size() << " characters)");
        TCalculator calc;
        Extended x = calc.ParseEntry(c.radix, c.text);
        EXPECT_EQ(calc.Error, c.hex == nullptr);
        EXPECT_EQ(ToHex20(x), c.hex != nullptr ? c.hex : "00000000000000000000");
    }
}

// Proof that the user's decimal comma plays no part.
TEST(Calculator_ParseEntry, IgnoresTheLocalesDecimalComma) {
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // Linux and Windows runtimes spell the German locale differently.
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"}) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    TCalculator calc;
    Extended x = calc.ParseEntry(TRadix::rdDec, "1.5");
    bool error = calc.Error;
    Extended comma = calc.ParseEntry(TRadix::rdDec, "1,5");
    bool commaError = calc.Error;
    std::string shown = FormatDecimal(1.5L).text;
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
    std::mt19937_64 random(4);
    auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::size_t length = i % 100 == 0 ? 1 + random() % 3000 : 1 + random() % 40;
        std::string text;
        switch (random() % 4) {
            case 0: text = digits(length); break;                            // integer
            case 1: text = digits(1 + random() % 20) + "." + digits(length); break;
            case 2: text = "0." + Zeros(static_cast<int>(random() % 5000)) + digits(length); break;
            default: text = digits(length) + Zeros(static_cast<int>(random() % 4960)); break;
        }
        Extended expected = std::strtold(text.c_str(), nullptr);
        TCalculator calc;
        Extended actual = calc.ParseEntry(TRadix::rdDec, text);
        bool overflow = expected > std::numeric_limits<Extended>::max();
        ASSERT_EQ(calc.Error, overflow) << text;
        if (!overflow) {
            ASSERT_EQ(ToHex20(actual), ToHex20(expected)) << text;
        }
    }
}

#endif  // _WIN32

}  // namespace
}  // namespace tarbelo
