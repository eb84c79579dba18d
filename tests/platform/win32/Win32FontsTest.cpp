// Display fonts against the system's real font mapper. CTest runs this binary once per locale
// (LC_ALL English and Japanese): which face a name and a character set give depends on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DefaultFonts.h"
#include "Win32DesktopFixture.h"
#include "Win32Fonts.h"
#include "Win32PopupWindow.h"
#include "Win32Strings.h"

namespace tarbelo {
namespace {

::testing::Environment* const kDesktop = ::testing::AddGlobalTestEnvironment(new test::PrivateDesktop);

constexpr wchar_t kIpaGothic[] = L"IPA\u30B4\u30B7\u30C3\u30AF";  // IPAゴシック
constexpr char kMsGothic[] =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";  // ＭＳ ゴシック
constexpr std::uint8_t kShiftJis = SHIFTJIS_CHARSET;

// What each label shows, written out: every digit, the error text, radix names, exponents,
// memory marks and operator signs.
constexpr wchar_t kDigitTexts[] = L"0123456789ABCDEF.-36.- E -";
constexpr wchar_t kInfoTexts[] = L"M M+ M- \uFF0B \uFF0D \u00D7 \u00F7 OR AND XOR";
constexpr wchar_t kBaseTexts[] = L"DEC HEX BIN OCT E+123 E-045";

std::string Locale() {
    wchar_t value[64] = {};
    GetEnvironmentVariableW(L"LC_ALL", value, 64);
    return Narrow(value).substr(0, 5);
}

class DisplayFonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dc_) << "CreateCompatibleDC"; }

    LOGFONTW Wanted(const std::string& face, std::uint8_t charset, std::int32_t size = 12) const {
        Font font;
        font.name = face;
        font.script = ScriptOfCharset(charset);
        font.size = size;
        return DisplayLogFont(font, 96);
    }
    int Missing(HFONT font, const wchar_t* text) const { return MissingGlyphs(dc_.get(), font, text); }
    std::wstring Face(HFONT font) const { return ActualFace(dc_.get(), font); }

    ScopedMemoryDC dc_{CreateCompatibleDC(nullptr)};
};

// Wine takes the locale of each process from its environment, also in a prefix shared with
// other locales; the rest of this binary means nothing otherwise.
TEST_F(DisplayFonts, RunsInTheLocaleItsTestEntryAskedFor) {
    const std::string locale = Locale();
    if (locale == "ja_JP") {
        EXPECT_EQ(GetACP(), 932u);
    } else if (locale == "en_US") {
        EXPECT_EQ(GetACP(), 1252u);
    } else {
        GTEST_SKIP() << "LC_ALL is neither English nor Japanese";
    }
}

TEST_F(DisplayFonts, PopupLabelsFromTheDefaultSettingsHaveEveryGlyph) {
    std::unique_ptr<Win32PopupWindow> popup;
    try {
        popup = std::make_unique<Win32PopupWindow>(GetModuleHandleW(nullptr), "fonts");
    } catch (const std::exception& e) {
        if (!test::HasDisplay()) GTEST_SKIP() << "no display for windows: " << e.what();
        FAIL() << e.what();
    }
    struct Case {
        LabelId id;
        Font font;
        const wchar_t* texts;
    };
    const Case cases[] = {
        {LabelId::Digit, DefaultDigitFont(), kDigitTexts},
        {LabelId::Info, DefaultInfoFont(), kInfoTexts},
        {LabelId::Base, DefaultBaseFont(), kBaseTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        popup->SetLabelFont(c.id, c.font);
        const HFONT font = popup->LabelFont(c.id);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Missing(font, c.texts), 0) << Narrow(Face(font));
        // Where the chosen face covers everything, it is the one painted.
        if (Locale() == "ja_JP") {
            EXPECT_EQ(Narrow(Face(font)), Narrow(kIpaGothic));
        }
    }
    // A DPI change creates the fonts anew, through the same fallback.
    const UINT doubled = popup->Dpi() * 2;
    RECT suggested{0, 0, 100, 30};
    SendMessageW(popup->hwnd(), WM_DPICHANGED, MAKEWPARAM(doubled, doubled), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Missing(popup->LabelFont(LabelId::Digit), kDigitTexts), 0);
    EXPECT_EQ(Missing(popup->LabelFont(LabelId::Info), kInfoTexts), 0);
}

TEST_F(DisplayFonts, AFaceThatCoversTheTextIsKept) {
    struct Case {
        const char* face;
        std::uint8_t charset;
        const wchar_t* texts;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"DejaVu Sans", DEFAULT_CHARSET, kDigitTexts, L"DejaVu Sans"},
        {"DejaVu Sans", DEFAULT_CHARSET, kBaseTexts, L"DejaVu Sans"},
        {"IPAGothic", kShiftJis, kInfoTexts, L"IPAGothic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const DisplayFont font = CreateDisplayFont(Wanted(c.face, c.charset), c.texts);
        EXPECT_EQ(font.candidate, 0);
        EXPECT_EQ(font.missing, 0);
        EXPECT_EQ(Narrow(font.face), Narrow(c.expected));
        EXPECT_EQ(Narrow(Face(font.handle.get())), Narrow(c.expected));
    }
}

TEST_F(DisplayFonts, AFaceThatLacksCharactersFallsBackToOneThatHasThem) {
    struct Case {
        const char* what;
        const char* face;
        std::uint8_t charset;
        const wchar_t* texts;
    };
    const Case cases[] = {
        {"missing face, Shift-JIS", "No Such Face", kShiftJis, kDigitTexts},
        {"missing face, Shift-JIS, full-width signs", "No Such Face", kShiftJis, kInfoTexts},
        {"missing face, any charset, full-width signs", "No Such Face", DEFAULT_CHARSET, kInfoTexts},
        // Latin and Greek only: the full-width signs come from elsewhere.
        {"installed face without full-width forms", "DejaVu Sans", DEFAULT_CHARSET, kInfoTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayFont font = CreateDisplayFont(Wanted(c.face, c.charset), c.texts);
        ASSERT_TRUE(font.handle);
        EXPECT_EQ(font.missing, 0) << Narrow(font.face);
        EXPECT_EQ(Missing(font.handle.get(), c.texts), 0) << Narrow(font.face);
    }
    // DejaVu Sans has no U+FF0B: it cannot be the one kept.
    const DisplayFont dejaVu = CreateDisplayFont(Wanted("DejaVu Sans", DEFAULT_CHARSET), kInfoTexts);
    EXPECT_GT(dejaVu.candidate, 0);
    EXPECT_NE(Narrow(dejaVu.face), "DejaVu Sans");
}

TEST_F(DisplayFonts, AFallbackKeepsSizeWeightAndStyle) {
    LOGFONTW wanted = Wanted("No Such Face", kShiftJis, 24);
    wanted.lfWeight = FW_BOLD;
    wanted.lfItalic = TRUE;
    wanted.lfUnderline = TRUE;
    const DisplayFont font = CreateDisplayFont(wanted, kInfoTexts);
    ASSERT_TRUE(font.handle);
    SelectedObject selected(dc_.get(), font.handle.get());
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc_.get(), &metrics));
    // 24 points at 96 DPI: a character height of 32 pixels.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 32);
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
    EXPECT_TRUE(metrics.tmItalic);
    EXPECT_TRUE(metrics.tmUnderlined);
}

TEST_F(DisplayFonts, WhenNoFaceHasEveryCharacterTheOneLackingFewestWins) {
    // U+0378 is unassigned: no font has it.
    struct Case {
        const char* what;
        const wchar_t* texts;
        int missing;
        bool kept;
    };
    const Case cases[] = {
        {"a tie keeps the face chosen", L"36.\u0378", 1, true},
        {"a face with the full-width sign beats it", L"\uFF0B\u0378", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayFont font = CreateDisplayFont(Wanted("DejaVu Sans", DEFAULT_CHARSET), c.texts);
        EXPECT_EQ(font.missing, c.missing);
        EXPECT_EQ(font.candidate == 0, c.kept) << Narrow(font.face);
        EXPECT_EQ(Narrow(font.face) == "DejaVu Sans", c.kept);
    }
}

// The font mapper's answers for the default face, before and after the fallback; the table is
// printed for the record. "36. DEC" is what an English Wine showed as empty boxes.
TEST_F(DisplayFonts, MeasuresTheDefaultFaceBeforeAndAfterTheFallback) {
    struct Case {
        const char* face;
        std::uint8_t charset;
    };
    const Case cases[] = {
        {kMsGothic, kShiftJis},
        {"MS Gothic", kShiftJis},
        {kMsGothic, DEFAULT_CHARSET},
    };
    constexpr wchar_t kSample[] = L"36. DEC";
    std::printf("locale %s, code page %u; missing of \"36. DEC\"\n", Locale().c_str(), GetACP());
    for (const Case& c : cases) {
        const LOGFONTW wanted = Wanted(c.face, c.charset);
        ScopedFont plain(CreateFontIndirectW(&wanted));
        ASSERT_TRUE(plain);
        const DisplayFont mended = CreateDisplayFont(wanted, kSample);
        ASSERT_TRUE(mended.handle);
        std::printf("| %s, charset %u | %s | %d | %s | %d |\n", c.face, c.charset, Narrow(Face(plain.get())).c_str(),
                    Missing(plain.get(), kSample), Narrow(mended.face).c_str(), mended.missing);
        EXPECT_EQ(Missing(mended.handle.get(), kSample), 0);
    }
    // And what each label of the default settings is painted with.
    const struct {
        const char* label;
        Font font;
        LabelId id;
    } labels[] = {
        {"digits", DefaultDigitFont(), LabelId::Digit},
        {"info", DefaultInfoFont(), LabelId::Info},
        {"base", DefaultBaseFont(), LabelId::Base},
    };
    for (const auto& l : labels) {
        const DisplayFont font = CreateDisplayFont(DisplayLogFont(l.font, 96), WideLabelCharacters(l.id));
        std::printf("| %s label | %s | candidate %d | missing %d |\n", l.label, Narrow(font.face).c_str(),
                    font.candidate, font.missing);
        EXPECT_EQ(font.missing, 0);
    }
}

}  // namespace
}  // namespace tarbelo
