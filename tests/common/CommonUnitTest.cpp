/*
 * Checks how text is posted to a window byte by byte, what the built-in fonts are, and how a font
 * is read from and written to INI keys. The posting tests use a poster that records its calls. The
 * font tests go through files in a temporary folder held by their fixture, so key names and number
 * formats are checked along with the values.
 */
#include "common/CommonUnit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/DataUnit.h"
#include "common/IniFile.h"
#include "tests/common/TempFolder.h"

namespace tarbelo {
namespace {

using testing::TempFolder;

// PostText reaches this through the CharPoster interface. Window and byte are kept as a pair, so
// one comparison covers target, order and count.
class RecordingPoster : public CharPoster {
public:
    void PostChar(std::uintptr_t window, unsigned char byte) override { posted.emplace_back(window, byte); }
    std::vector<std::pair<std::uintptr_t, unsigned char>> posted;
};

TEST(CommonUnit_PostText, PostsEveryByteInOrder) {
    RecordingPoster poster;
    // The escaped bytes are a single character, U+3042; three posts are expected for it, since the
    // unit of posting is the byte.
    PostText(poster, 42, "-3.5\xE3\x81\x82");
    const std::vector<std::pair<std::uintptr_t, unsigned char>> expected = {
        {42, '-'}, {42, '3'}, {42, '.'}, {42, '5'}, {42, 0xE3}, {42, 0x81}, {42, 0x82}};
    EXPECT_EQ(poster.posted, expected);
}

TEST(CommonUnit_PostText, PostsNothingWithoutAWindow) {
    RecordingPoster poster;
    PostText(poster, 0, "36");
    PostText(poster, 7, "");
    EXPECT_TRUE(poster.posted.empty());
}

TEST(DataUnit_DefaultFonts, AreShiftJisGothicInBlack) {
    // The first two escapes are fullwidth letters, so a face name in ASCII "MS" would not match.
    // The cast is for C++20, where a u8 literal consists of char8_t.
    const std::string face = reinterpret_cast<const char*>(u8"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    const struct {
        TFont font;
        std::int32_t size;
        bool bold;
    } cases[] = {{DefaultDigitFont(), 12, false}, {DefaultInfoFont(), 6, false}, {DefaultBaseFont(), 9, true}};
    for (const auto& c : cases) {
        // Italic, underline and strikeout are not set here, so each default font must agree with a
        // fresh TFont on them.
        TFont expected;
        expected.charset = 128;
        expected.name = face;
        expected.color = clBlack;
        expected.size = c.size;
        expected.style.bold = c.bold;
        EXPECT_EQ(c.font, expected) << c.size;
    }
}

class FontFileTest : public ::testing::Test {
protected:
    // Uses one fixed file name, so a test should work with one such file at a time.
    TIniFile FileWith(std::string_view text) {
        folder.PutText("f.Ini", text);
        return TIniFile(folder.File("f.Ini"));
    }
    TempFolder folder;
};

TEST_F(FontFileTest, EachAttributeFallsBackToTheDefaultOnItsOwn) {
    // Only the size has a key, 20 in place of 12; the other attributes must come from the
    // fallback.
    TFont expected = DefaultDigitFont();
    expected.size = 20;
    EXPECT_EQ(ReadFont(FileWith("[Design]\nDigitFontSize=20\n"), "Design", "DigitFont", DefaultDigitFont()), expected);
}

TEST_F(FontFileTest, ReadsEveryAttributeFromItsKey) {
    const TIniFile file = FileWith(
        "[Design]\n"
        "InfoFontCharset=384\n"  // only the low 8 bits: 128
        "InfoFontName=\n"        // present and empty: an empty face name
        "InfoFontColor=0x80000018\n"
        "InfoFontSize=$10\n"
        "InfoFontBold=1\nInfoFontItalic=2\nInfoFontUnderline=0\nInfoFontStrikeout=yes\n");
    TFont fallback = DefaultInfoFont();
    // With strikeout set in the fallback, the result shows that "yes" is not taken as false.
    fallback.style.strikeout = true;
    const TFont font = ReadFont(file, "Design", "InfoFont", fallback);
    EXPECT_EQ(font.charset, 128);
    EXPECT_EQ(font.name, "");
    EXPECT_EQ(font.color, clInfoBk);
    EXPECT_EQ(font.size, 16);
    // In the order bold, italic, underline, strikeout: the 2 given for italic has to count as set.
    EXPECT_EQ(font.style, (TFontStyle{true, true, false, true}));
}

TEST_F(FontFileTest, WrittenFontReadsBackWhateverTheDefault) {
    TFont font;
    font.charset = 0;
    font.name = "Courier New";
    font.color = 0x0000FF;
    font.size = 14;
    font.style = {true, false, true, false};

    TIniFile file(folder.File("w.Ini"));
    WriteFont(file, "Design", "BaseFont", font);
    // Pins the exact file text: styles as 1 or 0, and the colour in decimal, 0x0000FF as 255.
    EXPECT_EQ(folder.Get("w.Ini"), testing::WithNativeLineEnds(
                                       "[Design]\nBaseFontCharset=0\nBaseFontName=Courier New\nBaseFontColor=255\n"
                                       "BaseFontSize=14\nBaseFontBold=1\nBaseFontItalic=0\nBaseFontUnderline=1\n"
                                       "BaseFontStrikeout=0\n"));

    // The fallbacks differ so that a key left out of the file would show: a missing italic would
    // read back as true from this font, a missing bold as false from the digit font.
    TFont allStyles = DefaultBaseFont();
    allStyles.style = {true, true, true, true};
    for (const TFont& fallback : {DefaultBaseFont(), DefaultDigitFont(), allStyles})
        EXPECT_EQ(ReadFont(file, "Design", "BaseFont", fallback), font);
}

}  // namespace
}  // namespace tarbelo
