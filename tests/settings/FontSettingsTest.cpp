#include "FontSettings.h"

#include <gtest/gtest.h>


#include "DefaultFonts.h"
#include "IniFile.h"
#include "TempFolder.h"

namespace tarbelo {
namespace {

using test::TempFolder;

TEST(DefaultFonts_DefaultFonts, AreShiftJisGothicInBlack) {
    const std::string face = reinterpret_cast<const char*>(u8"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    const struct {
        Font font;
        std::int32_t size;
        bool bold;
    } cases[] = {{DefaultDigitFont(), 12, false}, {DefaultInfoFont(), 6, false}, {DefaultBaseFont(), 9, true}};
    for (const auto& c : cases) {
        Font expected;
        expected.script = Script::Japanese;
        expected.name = face;
        expected.color = kBlack;
        expected.size = c.size;
        expected.style.bold = c.bold;
        EXPECT_EQ(c.font, expected) << c.size;
    }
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
    Font fallback = DefaultInfoFont();
    fallback.style.strikeout = true;
    const Font font = ReadFont(file, "Design", "InfoFont", fallback);
    EXPECT_EQ(font.script, Script::Japanese);
    EXPECT_EQ(font.name, "");
    EXPECT_EQ(font.color, kInfoBackground);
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
    EXPECT_EQ(folder.Get("w.Ini"), test::WithNativeLineEnds(
                                       "[Design]\nBaseFontCharset=0\nBaseFontName=Courier New\nBaseFontColor=255\n"
                                       "BaseFontSize=14\nBaseFontBold=1\nBaseFontItalic=0\nBaseFontUnderline=1\n"
                                       "BaseFontStrikeout=0\n"));

    Font allStyles = DefaultBaseFont();
    allStyles.style = {true, true, true, true};
    for (const Font& fallback : {DefaultBaseFont(), DefaultDigitFont(), allStyles})
        EXPECT_EQ(ReadFont(file, "Design", "BaseFont", fallback), font);
}

}  // namespace
}  // namespace tarbelo
