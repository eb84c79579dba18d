/*
 * Builds the display's default fonts through one helper that fixes script, face and colour, so
 * that they differ only in size and boldness.
 */
#include "DefaultFonts.h"

namespace tarbelo {

namespace {

Font DefaultFont(std::int32_t size, bool bold) {
    Font font;
    font.script = Script::Japanese;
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
