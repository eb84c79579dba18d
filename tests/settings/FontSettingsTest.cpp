/*
 * Checks how a font is kept in the settings: the built-in default fonts, the meaning of a stored
 * colour number, and the keys a font is read from and written to. ReadFont and WriteFont join a
 * prefix such as "InfoFont" with an attribute name, so one font spreads over several keys of a
 * section. The colour tests cover the number alone; the font tests then pass such numbers through
 * a real file in a temporary folder.
 */
#include "FontSettings.h"

#include <gtest/gtest.h>

#include "DefaultFonts.h"
#include "IniFile.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

TEST(DefaultFonts_DefaultFonts, AreShiftJisGothicInBlack) {
    // Since C++20 a u8 literal has char8_t elements, so the cast is needed to get the UTF-8 bytes
    // into a std::string.
    const std::string face = reinterpret_cast<const char*>(u8"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    const struct {
        Font font;
        std::int32_t size;
        bool bold;
    } cases[] = {{DefaultDigitFont(), 12, false}, {DefaultInfoFont(), 6, false}, {DefaultBaseFont(), 9, true}};
    for (const auto& c : cases) {
        // The attributes not set below keep the values of a fresh Font, so a default font with,
        // say, italic switched on would fail the comparison.
        Font expected;
        expected.script = Script::Japanese;
        expected.name = face;
        expected.color = kBlack;
        expected.size = c.size;
        expected.style.bold = c.bold;
        EXPECT_EQ(c.font, expected) << c.size;
    }
}

// What a colour number of the file means, and that every number is written back as it was read,
// also with bits that mean nothing (older programs wrote system colours as 0xFF0000nn).
TEST(StoredColor, ReadsEachNumberByItsMeaningAndWritesItBackUnchanged) {
    // The top bit decides: 0x80000018 has it set, and its low byte 0x18 names a system colour,
    // while 0x7F0000FF lacks it and is plain red. The bits between do not count, so 0x80001205
    // means system colour 5.
    const struct {
        std::uint32_t stored;
        Color meaning;
    } cases[] = {
        {0x00000000u, Rgb{0, 0, 0}},
        {0x000000FFu, Rgb{255, 0, 0}},  // red in the low byte
        {0x00FF8000u, Rgb{0, 128, 255}},
        {0x7F0000FFu, Rgb{255, 0, 0}},  // high bits beside a value
        {0x80000018u, SystemColor::InfoBackground},
        {0xFF000018u, SystemColor::InfoBackground},
        {0x80000000u, static_cast<SystemColor>(0)},
        {0x80001205u, static_cast<SystemColor>(5)},
        {0xFFFFFFFFu, static_cast<SystemColor>(255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.stored);
        const Color read = ColorFromStored(static_cast<std::int32_t>(c.stored));
        // An assertion, because the accessor used below depends on the kind of colour.
        ASSERT_EQ(read.IsSystem(), c.meaning.IsSystem());
        if (read.IsSystem()) {
            EXPECT_EQ(read.System(), c.meaning.System());
        } else {
            EXPECT_EQ(read.RgbValue(), c.meaning.RgbValue());
        }
        // 0x7F0000FF and 0x000000FF mean the same red but must come back as different numbers, so
        // a colour that was read has to carry more than its meaning.
        EXPECT_EQ(StoredColor(read), static_cast<std::int32_t>(c.stored));
    }
    // A colour made from its meaning is stored in the plain form.
    EXPECT_EQ(StoredColor(Rgb{0, 128, 255}), 0x00FF8000);
    EXPECT_EQ(StoredColor(kInfoBackground), static_cast<std::int32_t>(0x80000018u));
}

class FontFileTest : public ::testing::Test {
protected:
    IniFile FileWith(std::string_view text) {
        folder.PutText("f.Ini", text);
        return IniFile(folder.File("f.Ini"));
    }
    TempFolder folder;
};

TEST_F(FontFileTest, EachAttributeFallsBackToTheDefaultOnItsOwn) {
    Font expected = DefaultDigitFont();
    expected.size = 20;
    EXPECT_EQ(ReadFont(FileWith("[Design]\nDigitFontSize=20\n"), "Design", "DigitFont", DefaultDigitFont()), expected);
}

TEST_F(FontFileTest, ReadsEveryAttributeFromItsKey) {
    const IniFile file = FileWith(
        "[Design]\n"
        "InfoFontCharset=384\n"  // only the low 8 bits: 128
        "InfoFontName=\n"        // present and empty: an empty face name
        "InfoFontColor=0x80000018\n"
        "InfoFontSize=$10\n"
        "InfoFontBold=1\nInfoFontItalic=2\nInfoFontUnderline=0\nInfoFontStrikeout=yes\n");
    // "yes" is no number, so a strikeout of true in the result can come only from this fallback.
    Font fallback = DefaultInfoFont();
    fallback.style.strikeout = true;
    const Font font = ReadFont(file, "Design", "InfoFont", fallback);
    EXPECT_EQ(font.script, Script::Japanese);
    EXPECT_EQ(font.name, "");
    EXPECT_EQ(font.color, kInfoBackground);
    // "$10" is hexadecimal, hence 16.
    EXPECT_EQ(font.size, 16);
    EXPECT_EQ(font.style, (FontStyle{true, true, false, true}));
}

TEST_F(FontFileTest, WrittenFontReadsBackWhateverTheDefault) {
    Font font;
    font.script = Script::Western;
    font.name = "Courier New";
    font.color = Rgb{255, 0, 0};
    font.size = 14;
    font.style = {true, false, true, false};

    IniFile file(folder.File("w.Ini"));
    WriteFont(file, "Design", "BaseFont", font);
    EXPECT_EQ(folder.Get("w.Ini"),
              test::WithNativeLineEnds("[Design]\nBaseFontCharset=0\nBaseFontName=Courier New\nBaseFontColor=255\n"
                                       "BaseFontSize=14\nBaseFontBold=1\nBaseFontItalic=0\nBaseFontUnderline=1\n"
                                       "BaseFontStrikeout=0\n"));

    // With each style on in the fallback, a style written as 0 but taken for missing would come
    // back as true.
    Font allStyles = DefaultBaseFont();
    allStyles.style = {true, true, true, true};
    for (const Font& fallback : {DefaultBaseFont(), DefaultDigitFont(), allStyles})
        EXPECT_EQ(ReadFont(file, "Design", "BaseFont", fallback), font);
}

}  // namespace
}  // namespace tarbelo
