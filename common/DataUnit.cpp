/*
 * Builds the three default fonts of the settings, which share charset, face and black colour and
 * differ only in point size and weight; only the base font is bold.
 */
#include "common/DataUnit.h"

namespace tarbelo {

namespace {

constexpr std::uint8_t kShiftJisCharset = 128;

TFont DefaultFont(std::int32_t size, bool bold) {
    TFont font;
    font.charset = kShiftJisCharset;
    font.name = kDefaultFontFace;
    font.color = clBlack;
    font.size = size;
    font.style.bold = bold;
    return font;
}

}  // namespace

TFont DefaultDigitFont() { return DefaultFont(12, false); }
TFont DefaultInfoFont() { return DefaultFont(6, false); }
TFont DefaultBaseFont() { return DefaultFont(9, true); }

}  // namespace tarbelo
