// FormatDecimal: worked examples and boundaries on both builds, and on Linux an exhaustive
// comparison with glibc's exactly rounded printf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FormatDecimal.h"
#include "ExactDecimal.h"

namespace tarbelo {
namespace {

// Checks the display text and exponent from FormatDecimal, first against tables and shape rules,
// then against a model built on glibc's printf. In the model ReferenceDigits supplies 18 digits,
// ReferenceFormat lays them out, and ExpectMatchesReference compares both the digits and the final
// text with the engine's. The later tests mostly choose values and hand them to that comparison.
// Its fatal assertions leave only the helper, so the loops ask HasFatalFailure in order to stop.
Extended Dec(const char* text) {
    auto x = ParseDecimal(text);
    EXPECT_TRUE(x.has_value()) << text;
    return x.value_or(0);
}

// ASSERT macros cannot be used in a function that returns a value, so a bad text is recorded as a
// failure and the test goes on with zero.
Extended Hex(const char* hex) {
    auto x = FromHex20(hex);
    EXPECT_TRUE(x.has_value()) << hex;
    return x.value_or(0);
}

struct FormatCase {
    Extended value;
    const char* text;
    // Zero marks the fixed form; any other value is the power of ten that goes with a scientific
    // text.
    int exponent;
};

// Values are rounded at the 15th decimal place and then cut, not rounded, to 14 digits, so 2/3
// ends in 6. Rounding can still change the form: 99999999999999.9999 becomes 10^14, which has 15
// digits and turns scientific. 5e-16 rounds up to 1e-15, while 4e-16 keeps no digit and shows
// zeros with exponent -16.
TEST(FormatDecimal, WorkedExamplesAndBoundariesGiveTheirTexts) {
    const FormatCase cases[] = {
        {0, "0", 0},
        {-0.0L, "0", 0},
        {1, "1", 0},
        {-2.5L, "-2.5", 0},
        {1.0L / 3, "0.3333333333333", 0},
        {2.0L / 3, "0.6666666666666", 0},
        {-2.0L / 3, "-0.6666666666666", 0},
        {Dec("12.345678901234567"), "12.345678901234", 0},
        {Dec("99999999999999"), "99999999999999", 0},
        {Dec("99999999999999.5"), "99999999999999", 0},
        {Dec("99999999999999.9999"), "1.0000000000000", 14},
        {Dec("100000000000000"), "1.0000000000000", 14},
        {Dec("123456789012345"), "1.2345678901234", 14},
        {Dec("199999999999999.99"), "2.0000000000000", 14},
        {Dec("1234567890123456.5"), "1.2345678901234", 15},
        {Dec("100000000000000000000"), "1.0000000000000", 20},
        {-Dec("123456789012345678"), "-1.2345678901234", 17},
        {Dec("0.0000000001"), "0.0000000001", 0},
        {Dec("0.0000000001234567"), "0.0000000001234", 0},
        {Dec("0.0000000000001"), "0.0000000000001", 0},
        {Dec("0.00000000000009999"), "0.0000000000001", 0},
        {Dec("0.00000000000009"), "9.0000000000000", -14},
        {Dec("0.00000000000001"), "1.0000000000000", -14},
        {Dec("0.000000000000015"), "1.5000000000000", -14},
        {Dec("0.0000000000000145"), "1.5000000000000", -14},  // rounded at the 15th place
        {Dec("0.0000000000000144999"), "1.4000000000000", -14},
        {Dec("0.0000000000000006"), "1.0000000000000", -15},
        {Dec("0.0000000000000005"), "1.0000000000000", -15},
        {Dec("0.0000000000000004"), "0.0000000000000", -16},
        {-Dec("0.0000000000000004"), "-0.0000000000000", -16},
        {Dec("0.00000000000000011"), "0.0000000000000", -16},
        {Dec("0.000000000000000099"), "0", 0},
        {Dec("0.00000000000000000001"), "0", 0},
        {Dec("0.0000000000000009999"), "1.0000000000000", -15},
        {Dec("0.1234567890123456789"), "0.1234567890123", 0},
        {Dec("0.99999999999999949"), "0.9999999999999", 0},
        {Dec("0.9999999999999995"), "1", 0},
        {Dec("9.999999999999995"), "9.9999999999999", 0},
        {Dec("9.9999999999999995"), "10", 0},
        {Dec("0.5"), "0.5", 0},
        {std::numeric_limits<Extended>::max(), "1.1897314953572", 4932},
        {-std::numeric_limits<Extended>::max(), "-1.1897314953572", 4932},
        {std::numeric_limits<Extended>::min(), "0", 0},
        {std::numeric_limits<Extended>::denorm_min(), "0", 0},
        {-std::numeric_limits<Extended>::denorm_min(), "0", 0},
    };
    for (const FormatCase& c : cases) {
        DecimalText d = FormatDecimal(c.value);
        EXPECT_EQ(d.text, c.text) << ToHex20(c.value);
        EXPECT_EQ(d.exponent, c.exponent) << ToHex20(c.value);
    }
}

// Patterns that no register holds, typed in as hex: formatted without a crash or a loop.
TEST(FormatDecimal, NonCanonicalPatternsGiveASaneText) {
    struct Case {
        const char* hex;
        const char* text;
    } const cases[] = {
        {"00008000000000000000", "0"},                 // pseudo-denormal: exponent field 0
        {"8000FFFFFFFFFFFFFFFF", "0"},                 // another one, negative
        {"3FFF4000000000000000", "0.5"},               // unnormal: the value its bits denote
        {"3FFF0000000000000000", "0"},                 // unnormal zero
        {"C00A0000000000000001", "-0.0000000000000"},  // unnormal -2^-52
        {"C0000000000000000001", "0"},                 // unnormal -2^-62, below 10^-16
        {"7FFF8000000000000000", "INF"},
        {"FFFF8000000000000000", "-INF"},
        {"7FFFC000000000000000", "NAN"},
        {"FFFF0000000000000001", "NAN"},
        {"7FFF0000000000000000", "NAN"},  // pseudo-infinity
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDecimal(Hex(c.hex)).text, c.text) << c.hex;
}

// Every pattern, canonical or not, gives a display-sized text; the fixed and scientific forms
// keep their shapes.
TEST(FormatDecimal, AnyBitPatternGivesAShortWellFormedText) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 100000; ++i) {
        // About a quarter of the significands are shifted right by up to 63 bits, which clears the
        // leading bit and yields unnormal patterns. The rest keep their random top bit.
        std::uint64_t significand = random() >> (random() % 4 == 0 ? random() % 64 : 0);
        auto signExponent = static_cast<std::uint16_t>(random());
        DecimalText d = FormatDecimal(FromBits({signExponent, significand}));
        // The sign is removed so that the length and point checks hold for both signs.
        std::string digits = d.text.substr(d.text.starts_with('-') ? 1 : 0);
        // The longest text is a sign, 14 digits and a point.
        ASSERT_LE(d.text.size(), 16u) << d.text;
        if (d.exponent != 0) {
            // Values between these ranges fit the fixed form, so their exponent must be 0.
            ASSERT_TRUE(d.exponent >= 14 || (d.exponent >= -16 && d.exponent <= -14)) << d.exponent;
            ASSERT_EQ(digits.size(), 15u) << d.text;
            ASSERT_EQ(digits[1], '.') << d.text;
        } else if (digits.find_first_not_of("0123456789.") == std::string::npos) {
            ASSERT_LE(digits.size(), 15u) << d.text;
        } else {
            ASSERT_TRUE(digits == "INF" || digits == "NAN") << d.text;
        }
    }
}

#ifndef _WIN32

// 18 significant digits g1..g18 and E with 10^(E-1) <= |x| < 10^E, from glibc's printf, which
// rounds exactly (to nearest, ties to even) for long double.
struct PrintfDigits {
    std::string digits;
    // One more than printf's exponent, since the digits are read as 0.g1g2... and not as g1.g2...
    int exponent;
};

PrintfDigits ReferenceDigits(Extended x) {
    char buffer[64];
    // The absolute value keeps the sign out, so the positions below are fixed. The value must be
    // finite, because infinity and NaN print as words.
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(x));
    std::string text = buffer;
    // Index 0 is the first digit, 1 the point, 2 to 18 the other digits, 19 the letter e and 20
    // the exponent's sign. 12.5 prints as 1.25000000000000000e+01 and gives the digits 125
    // followed by zeros, with exponent 2.
    return {text.substr(0, 1) + text.substr(2, 17), std::atoi(text.c_str() + 20) + 1};
}

// The decomposition and formatting steps written out on the printf digits with string
// arithmetic, padding literally.
DecimalText ReferenceFormat(Extended x) {
    std::string d;
    int e = 0;
    bool negative = false;
    // An exponent field of zero means zero or a value far below the display range. It skips this
    // block and ends as a plain "0" without a sign.
    if ((BitsOf(x).signExponent & 0x7FFF) != 0) {
        PrintfDigits r = ReferenceDigits(x);
        // The number of digits down to the 15th decimal place. For 1.45e-14 the exponent is -13,
        // so n is 2.
        int n = r.exponent + 15;
        // A negative n means the value is below 10^-16: it shows as "0", and the sign stays off
        // because negative is not set.
        if (n >= 0) {
            // Large values keep 16 digits at most, which leaves a digit at index n to round by.
            n = std::min(n, 16);
            e = r.exponent;
            negative = std::signbit(x);
            d = r.digits.substr(0, static_cast<std::size_t>(n));
            // Only the next digit decides, so a half goes up: 1.45e-14 keeps 14, sees the 5 and
            // becomes 15.
            if (r.digits[static_cast<std::size_t>(n)] >= '5') {
                // Add 1 at the last kept digit, carrying through nines.
                std::size_t i = d.size();
                while (i > 0 && d[i - 1] == '9') d[--i] = '0';
                // Reached when all kept digits were nines or when none were kept. In both cases
                // the value becomes the next power of ten, so the exponent grows by one.
                if (i == 0) {
                    d = "1";
                    ++e;
                } else {
                    ++d[i - 1];
                }
            }
            while (!d.empty() && d.back() == '0') d.pop_back();
        }
    }
    // p is the number of digits before the point in t.
    int p = e;
    std::string t;
    int exponent = 0;
    // For 0.05, d is "5" and e is -1: one zero goes in front, then the step for p == 0 adds the
    // leading zero. The result is "005" with p = 1, shown as 0.05.
    if (p < 1) {
        t = std::string(static_cast<std::size_t>(-p), '0');
        p = 0;
    }
    t += d;
    while (static_cast<int>(t.size()) < p) t += '0';
    if (p == 0) {
        t = "0" + t;
        p = 1;
    }
    // The cut comes after the rounding and drops digits without rounding again. It can leave fewer
    // digits than the integer part needs, which the next test looks for.
    if (t.size() > 14) t = t.substr(0, 14);
    // The fixed form fails if only zeros are left or the integer part was cut. A true zero is the
    // single character "0" here, so it does not match and stays fixed.
    if (t == "00000000000000" || static_cast<int>(t.size()) < p) {
        // Starts again from d, whose leading digit is significant. If rounding kept nothing, this
        // gives fourteen zeros.
        t = (d + "00000000000000").substr(0, 14);
        // One digit now stands before the point, so the exponent is one less than e.
        exponent = e - 1;
        p = 1;
    }
    // No point is added when nothing would follow it, so 1 shows as "1" and not "1.".
    if (p < static_cast<int>(t.size())) t.insert(static_cast<std::size_t>(p), ".");
    if (negative) t = "-" + t;
    return {t, exponent};
}

void ExpectMatchesReference(Extended x) {
    ExtendedBits bits = BitsOf(x);
    // Values with exponent field 0 skip the digit comparison here; only their final text is
    // checked.
    if ((bits.signExponent & 0x7FFF) != 0) {
        PrintfDigits r = ReferenceDigits(x);
        // The significand is passed as a 64-bit integer, so the power of two is the unbiased
        // exponent less 63. For 1.0 that is 2^63 * 2^-63.
        LeadingDigits lead = LeadingDecimalDigits(bits.significand, (bits.signExponent & 0x7FFF) - 16383 - 63);
        // Compared before the text, so a failure shows whether the digits or the layout went
        // wrong. It also requires exactly 18 digits.
        ASSERT_EQ(std::to_string(lead.digits), r.digits) << ToHex20(x);
        ASSERT_EQ(lead.exponent, r.exponent) << ToHex20(x);
    }
    DecimalText expected = ReferenceFormat(x);
    DecimalText actual = FormatDecimal(x);
    ASSERT_EQ(actual.text, expected.text) << ToHex20(x);
    ASSERT_EQ(actual.exponent, expected.exponent) << ToHex20(x);
}

// The value and its two neighbours on each side.
void ExpectNeighbourhoodMatches(Extended x) {
    Extended below = x;
    Extended above = x;
    ExpectMatchesReference(x);
    for (int i = 0; i < 2; ++i) {
        below = std::nextafter(below, Extended{0});
        above = std::nextafter(above, std::numeric_limits<Extended>::infinity());
        ExpectMatchesReference(below);
        // Stepping up from the largest value gives infinity, for which printf has no digits to
        // offer.
        if (std::isfinite(above)) ExpectMatchesReference(above);
    }
}

// Takes inputs from the C library and not from ParseDecimal, so a parsing error cannot hide a
// formatting error.
Extended Strtold(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

TEST(FormatDecimal, MatchesPrintfAroundEveryPowerOfTen) {
    // Runs from a subnormal power of ten up to the largest one in range; 1e4933 would overflow.
    for (int k = -4951; k <= 4932; ++k) {
        ExpectNeighbourhoodMatches(Strtold("1e" + std::to_string(k)));
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FormatDecimal, MatchesPrintfAtTheDisplayBoundaries) {
    // Boundaries of the 15th place, of the 14-digit cut and of the 18-digit rounding.
    const char* mantissas[] = {"1",
                               "5",
                               "4.99999999999999999",
                               "9.9999999999999",
                               "9.99999999999995",
                               "9.999999999999995",
                               "9.9999999999999995",
                               "9.99999999999999995",
                               "1.00000000000000005",
                               "1.5",
                               "1.25",
                               "1.23456789012345",
                               "1.234567890123455"};
    // Spans both changes of form, at 10^14 and near 10^-13, as well as the drop to "0" below
    // 10^-16.
    for (int k = -20; k <= 20; ++k) {
        for (const char* m : mantissas) {
            ExpectNeighbourhoodMatches(Strtold(std::string(m) + "e" + std::to_string(k)));
            ExpectNeighbourhoodMatches(-Strtold(std::string(m) + "e" + std::to_string(k)));
            if (testing::Test::HasFatalFailure()) return;
        }
    }
    ExpectNeighbourhoodMatches(std::numeric_limits<Extended>::max());
    ExpectNeighbourhoodMatches(std::numeric_limits<Extended>::min());
}

TEST(FormatDecimal, MatchesPrintfOnTiesOfTheEighteenDigitRounding) {
    // Integers of 19 digits ending in 5 are exact (below 2^64) and lie halfway between two
    // 18-digit values; so are their halves and quarters with one more digit each.
    std::mt19937_64 random(1);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t n = 1000000000000000000ULL + random() % 8000000000000000000ULL;
        // Replaces the last digit by 5. The number stays below 9 * 10^18, so it still has 19
        // digits and fits in 64 bits.
        n = n - n % 10 + 5;
        // The conversion is exact, so printf sees a true tie and goes to the even digit: ...005
        // rounds down to ...00, ...015 rounds up to ...02.
        Extended x = static_cast<Extended>(n);
        ExpectMatchesReference(x);
        // Dividing by a power of two changes only the exponent field, so these values are exact as
        // well.
        ExpectMatchesReference(x / 1024);
        ExpectMatchesReference(-x / 8);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FormatDecimal, MatchesPrintfOnRandomBitPatterns) {
    std::mt19937_64 random(2);
    for (int i = 0; i < 300000; ++i) {
        // The top bit is set so that each pattern is a normal number.
        std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        std::uint16_t sign = (random() & 1) != 0 ? 0x8000 : 0;
        // Mostly where the display changes form, the rest anywhere in the range.
        int field =
            i % 8 == 0 ? 1 + static_cast<int>(random() % 0x7FFE) : 0x3FFF - 70 + static_cast<int>(random() % 140);
        // The wide choice runs from 1 to 0x7FFE, leaving out the fields for subnormals and for
        // infinity and NaN. The narrow one covers about 2^-70 to 2^70, or 10^-21 to 10^21.
        ExpectMatchesReference(FromBits({static_cast<std::uint16_t>(sign | field), significand}));
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FormatDecimal, LeadingDigitsMatchPrintfForSubnormalsAndUnnormals) {
    std::mt19937_64 random(3);
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t m = random() >> (random() % 64);
        if (m == 0) continue;
        // Clearing the top bit makes a proper subnormal. If that was the only bit set the value is
        // now zero, which has no leading digit and is skipped next.
        Extended x = FromBits({0, m & ~(std::uint64_t{1} << 63)});
        if (x == 0) continue;
        PrintfDigits r = ReferenceDigits(x);
        // Called directly because FormatDecimal shows "0" for all these values and would hide a
        // wrong digit. Exponent field 0 has the same scale as field 1, so the power is 1 - 16383 -
        // 63 = -16445.
        LeadingDigits lead = LeadingDecimalDigits(BitsOf(x).significand, -16445);
        ASSERT_EQ(std::to_string(lead.digits), r.digits) << ToHex20(x);
        ASSERT_EQ(lead.exponent, r.exponent) << ToHex20(x);
        EXPECT_EQ(FormatDecimal(x).text, "0");
    }
}

#endif  // _WIN32

}  // namespace
}  // namespace tarbelo
