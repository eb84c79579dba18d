// The pop-up's default fonts, one a label, as a fresh settings file holds them.
#pragma once

#include "Font.h"

namespace tarbelo {

inline constexpr char kDefaultFontFace[] =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";  // ＭＳ ゴシック

Font DefaultDigitFont();
Font DefaultInfoFont();
Font DefaultBaseFont();

}  // namespace tarbelo
