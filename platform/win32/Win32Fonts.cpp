#include "Win32Fonts.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Win32Strings.h"

namespace tarbelo {

namespace {

// Faces that cover the labels on a plain Windows: the Latin UI faces first, then the Japanese
// UI faces for the full-width signs.
constexpr const wchar_t* kCoveringFaces[] = {
    L"Segoe UI", L"Arial", L"Tahoma", L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
};
// Enough of a character set's families to find one, few enough to stay cheap.
constexpr std::size_t kMaxFamilies = 32;

// Points at a DPI in pixels, rounded; 64 bits and clamped, since the settings file may hold any
// size.
LONG FontPixels(std::int32_t points, UINT dpi) {
    constexpr std::int64_t kLimit = 16384;
    const std::int64_t scaled = std::int64_t{points} * dpi;
    const std::int64_t pixels = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return static_cast<LONG>(std::clamp(pixels, -kLimit, kLimit));
}

void SetFace(LOGFONTW& logFont, std::wstring_view face) {
    std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), L'\0');
    std::copy_n(face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), logFont.lfFaceName);
}

bool ContainsCharacter(const GLYPHSET& set, wchar_t c) {
    for (DWORD i = 0; i < set.cRanges; ++i) {
        const WCHAR low = set.ranges[i].wcLow;
        if (c >= low && c - low < set.ranges[i].cGlyphs) return true;
    }
    return false;
}

// Through the ranges the font claims, for fonts whose glyph indices GDI does not give.
int MissingFromRanges(HDC dc, std::wstring_view characters) {
    const DWORD bytes = GetFontUnicodeRanges(dc, nullptr);
    if (bytes == 0) return static_cast<int>(characters.size());
    std::vector<std::uint8_t> buffer(bytes);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    set->cbThis = bytes;
    if (GetFontUnicodeRanges(dc, set) == 0) return static_cast<int>(characters.size());
    return static_cast<int>(
        std::count_if(characters.begin(), characters.end(), [set](wchar_t c) { return !ContainsCharacter(*set, c); }));
}

int CALLBACK CollectFamily(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM list) {
    auto& families = *reinterpret_cast<std::vector<std::wstring>*>(list);
    const std::wstring face = logFont->lfFaceName;
    // Faces with '@' are the vertical forms of the same family.
    if (!face.empty() && face[0] != L'@' && std::find(families.begin(), families.end(), face) == families.end()) {
        families.push_back(face);
    }
    return families.size() < kMaxFamilies;
}

std::vector<std::wstring> FamiliesOfCharset(HDC dc, BYTE charset) {
    std::vector<std::wstring> families;
    LOGFONTW query{};
    query.lfCharSet = charset;
    EnumFontFamiliesExW(dc, &query, &CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

std::wstring MessageFontFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
    return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

// Script's values are the character-set numbers.
BYTE ToCharset(Script script) { return static_cast<BYTE>(script); }
Script ScriptOfCharset(BYTE charset) { return static_cast<Script>(charset); }

std::wstring_view WideLabelCharacters(LabelId label) {
    static const std::wstring kCharacters[] = {Widen(LabelCharacters(LabelId::Info)),
                                               Widen(LabelCharacters(LabelId::Digit)),
                                               Widen(LabelCharacters(LabelId::Base))};
    return kCharacters[static_cast<std::size_t>(label)];
}

LOGFONTW DisplayLogFont(const Font& font, UINT dpi) {
    LOGFONTW logFont{};
    // GDI takes a negative height as the character height.
    logFont.lfHeight = -FontPixels(font.size, dpi);
    logFont.lfWeight = font.style.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.style.italic;
    logFont.lfUnderline = font.style.underline;
    logFont.lfStrikeOut = font.style.strikeout;
    logFont.lfCharSet = ToCharset(font.script);
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH;
    SetFace(logFont, Widen(font.name));
    return logFont;
}

int MissingGlyphs(HDC dc, HFONT font, std::wstring_view characters) {
    if (characters.empty()) return 0;
    SelectedObject selected(dc, font);
    std::vector<WORD> indices(characters.size());
    const DWORD done = GetGlyphIndicesW(dc, characters.data(), static_cast<int>(characters.size()), indices.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS);
    if (done == GDI_ERROR) return MissingFromRanges(dc, characters);
    return static_cast<int>(std::count(indices.begin(), indices.end(), WORD{0xFFFF}));
}

std::wstring ActualFace(HDC dc, HFONT font) {
    SelectedObject selected(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc, LF_FACESIZE, face);
    return std::wstring(face, static_cast<std::size_t>(std::max(length - 1, 0)));
}

DisplayFont CreateDisplayFont(const LOGFONTW& wanted, std::wstring_view characters) {
    DisplayFont best;
    ScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc) {
        // Nothing to measure with: the font as asked.
        best.handle.reset(CreateFontIndirectW(&wanted));
        best.missing = static_cast<int>(characters.size());
        return best;
    }

    std::vector<LOGFONTW> tried;
    int index = 0;
    // True once a candidate lacks nothing.
    const auto tryFont = [&](std::wstring_view face, BYTE charset) {
        LOGFONTW candidate = wanted;
        SetFace(candidate, face);
        candidate.lfCharSet = charset;
        const bool seen = std::any_of(tried.begin(), tried.end(), [&](const LOGFONTW& t) {
            return t.lfCharSet == charset && std::wstring_view(t.lfFaceName) == candidate.lfFaceName;
        });
        if (seen) return false;
        tried.push_back(candidate);
        const int number = index++;
        ScopedFont font(CreateFontIndirectW(&candidate));
        if (!font) return false;
        const int missing = MissingGlyphs(dc.get(), font.get(), characters);
        if (!best.handle || missing < best.missing) {
            best.face = ActualFace(dc.get(), font.get());
            best.handle = std::move(font);
            best.missing = missing;
            best.candidate = number;
        }
        return best.missing == 0;
    };

    const std::wstring_view face = wanted.lfFaceName;
    if (tryFont(face, wanted.lfCharSet)) return best;
    if (tryFont(face, DEFAULT_CHARSET)) return best;
    if (const std::wstring message = MessageFontFace(); !message.empty()) {
        if (tryFont(message, DEFAULT_CHARSET)) return best;
    }
    for (const wchar_t* covering : kCoveringFaces) {
        if (tryFont(covering, DEFAULT_CHARSET)) return best;
    }
    // The system's own fonts of the character set asked for; for a Western one, the Japanese
    // fonts, which carry the full-width signs.
    const BYTE charset = wanted.lfCharSet == DEFAULT_CHARSET || wanted.lfCharSet == ANSI_CHARSET
                             ? BYTE{SHIFTJIS_CHARSET}
                             : wanted.lfCharSet;
    for (const std::wstring& family : FamiliesOfCharset(dc.get(), charset)) {
        if (tryFont(family, charset)) return best;
    }
    return best;
}

}  // namespace tarbelo
