// The one UTF-8/UTF-16 conversion: well-formed text both ways, and every kind of malformed
// input as U+FFFD, on both builds (wchar_t is UTF-16 on Windows, UTF-32 on Linux).
#include <gtest/gtest.h>

#include "Utf16.h"

namespace tarbelo::sys {
namespace {

// Each row is checked in both directions, so both sides must be well-formed. The rows reach the
// last code point of each longer UTF-8 form: DF BF is U+07FF, EF BF BF is U+FFFF and F4 8F BF BF
// is U+10FFFF. The row with a zero inside gives its length, as the view would otherwise end at the
// zero.
TEST(Utf16, WellFormedTextConvertsBothWays) {
    const struct {
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"", u""},
        {"-12.5E+003", u"-12.5E+003"},
        {"\xC2\xA9\xDF\xBF", u"\u00A9\u07FF"},
        {"\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD", u"\u30BF\u30EB\u30D9\u30ED"},
        {"M+\r\n\xEF\xBC\x8B", u"M+\r\n\uFF0B"},
        {"\xEF\xBF\xBD\xEF\xBF\xBF", u"\uFFFD\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // outside the BMP: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
        {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
    }
}

// U+1F600 is two wchar_t on Windows and one on Linux. The L"\U0001F600" literal takes the same
// form as the platform's strings, so one expectation serves both builds.
TEST(Utf16, WideStringsHoldThePlatformsUnits) {
    // Split literals, because a hex escape goes on for as long as hex digits follow: \xBF1 would
    // be read as one number.
    EXPECT_EQ(Widen("\xE3\x82\xBF"
                    "1"),
              L"\u30BF"
              L"1");
    EXPECT_EQ(Narrow(L"\u30BF"
                     L"1"),
              "\xE3\x82\xBF"
              "1");
    EXPECT_EQ(Widen("\xF0\x9F\x98\x80"), L"\U0001F600");
    EXPECT_EQ(Narrow(L"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Widen("1\xFF"
                    "2"),
              L"1\uFFFD2");
}

// A sequence cut short counts once for as far as it was valid: F0 9F 98 before a gives one U+FFFD.
// A byte that may not follow ends the sequence and is judged afresh: after E0 the next byte must
// be A0 to BF, so E0 80 AF gives three. In the same way ED takes only 80 to 9F and F4 only 80 to
// 8F.
TEST(Utf16, EachMalformedUtf8SequenceBecomesOneReplacementCharacter) {
    const struct {
        const char* why;
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"a byte that never starts a sequence",
         "1\xFF"
         "2",
         u"1\uFFFD2"},
        {"a lone continuation byte",
         "\x80"
         "a\xBF",
         u"\uFFFDa\uFFFD"},
        {"C0 and C1 only ever start overlong forms", "\xC0\xAF\xC1\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate",
         "\xED\xA0\x80"
         "x",
         u"\uFFFD\uFFFD\uFFFDx"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5 and above start nothing", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"a sequence cut by the end", "1\xE3\x82", u"1\uFFFD"},
        {"a cut sequence is one subpart, then the next character",
         "\xF0\x9F\x98"
         "a",
         u"\uFFFDa"},
        {"the example of the Unicode standard", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
    }
}

// A high surrogate pairs only with a low one directly after it. In D800 D83D DE00 the first unit
// is replaced alone, and D83D stays free to form U+1F600 with DE00; DE00 D83D gives two
// replacements.
TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    const struct {
        const char* why;
        std::u16string_view utf16;
        std::string_view utf8;
    } cases[] = {
        {"a lone high surrogate",
         u"1\xD800"
         u"2",
         "1\xEF\xBF\xBD"
         "2"},
        {"a lone low surrogate", u"\xDC00", "\xEF\xBF\xBD"},
        {"a high surrogate at the end", u"a\xDBFF", "a\xEF\xBF\xBD"},
        {"a pair the wrong way round", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two high surrogates, then a pair", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
    }
}

}  // namespace
}  // namespace tarbelo::sys
