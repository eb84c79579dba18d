// A font as the settings keep it: five attributes, nothing of pitch or pixel height.
#pragma once

#include <cstdint>
#include <string>

#include "Color.h"

namespace tarbelo {

// The script a font's face is asked for. The values are Windows' character-set numbers because
// the settings file stores those; any number may occur, not only the names below, and is kept.
enum class Script : std::uint8_t {
    Western = 0,  // ANSI
    Default = 1,
    Symbol = 2,
    Mac = 77,
    Japanese = 128,  // Shift-JIS
    Korean = 129,
    KoreanJohab = 130,
    ChineseSimplified = 134,
    ChineseTraditional = 136,
    Greek = 161,
    Turkish = 162,
    Vietnamese = 163,
    Hebrew = 177,
    Arabic = 178,
    Baltic = 186,
    Cyrillic = 204,
    Thai = 222,
    CentralEuropean = 238,
    Oem = 255,
};

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct Font {
    Script script = Script::Default;
    std::string name;  // UTF-8 face name
    Color color = kBlack;
    std::int32_t size = 10;  // points
    FontStyle style;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace tarbelo
