// A font as the settings keep it: five attributes, nothing of pitch or pixel height.
#pragma once

#include <cstdint>
#include <string>

namespace tarbelo {

// 0x00BBGGRR, or 0x80000000 plus a system-colour index.
using Color = std::int32_t;
inline constexpr Color kBlack = 0;
inline constexpr Color kInfoBackground = static_cast<Color>(0x80000018u);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct Font {
    std::uint8_t charset = 1;  // DEFAULT_CHARSET
    std::string name;          // UTF-8 face name
    Color color = kBlack;
    std::int32_t size = 10;    // points
    FontStyle style;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace tarbelo
