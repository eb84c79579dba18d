#include "DefaultFonts.h"

namespace tarbelo {

namespace {

constexpr std::uint8_t kShiftJisCharset = 128;

Font DefaultFont(std::int32_t size, bool bold) {
    Font font;
    font.charset = kShiftJisCharset;
    font.name = kDefaultFontFace;
    font.color = kBlack;
    font.size = size;
    font.style.bold = bold;
    return font;
}

}  // namespace

Font DefaultDigitFont() { return DefaultFont(12, false); }
Font DefaultInfoFont() { return DefaultFont(6, false); }
Font DefaultBaseFont() { return DefaultFont(9, true); }

}  // namespace tarbelo
