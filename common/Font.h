// A font as the settings keep it: five attributes, nothing of pitch or pixel height.
#pragma once

#include <cstdint>
#include <string>

namespace tarbelo {

// 0x00BBGGRR, or 0x80000000 plus a system-colour index.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0;
inline constexpr TColor clInfoBk = static_cast<TColor>(0x80000018u);

struct TFontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend bool operator==(const TFontStyle&, const TFontStyle&) = default;
};

struct TFont {
    std::uint8_t charset = 1;  // DEFAULT_CHARSET
    std::string name;          // UTF-8 face name
    TColor color = clBlack;
    std::int32_t size = 10;    // points
    TFontStyle style;
    friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace tarbelo
