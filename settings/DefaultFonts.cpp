#include "DefaultFonts.h"

namespace tarbelo {

namespace {

constexpr std::uint8_t kShiftJisCharset = 128;

FontSpec DefaultFont(std::int32_t size, bool bold) {
    FontSpec font;
    font.charset = kShiftJisCharset;
    font.name = kDefaultFontFace;
    font.color = kBlack;
    font.size = size;
    font.style.bold = bold;
    return font;
}

}  // namespace

FontSpec DefaultDigitFont() { return DefaultFont(12, false); }
FontSpec DefaultInfoFont() { return DefaultFont(6, false); }
FontSpec DefaultBaseFont() { return DefaultFont(9, true); }

}  // namespace tarbelo
