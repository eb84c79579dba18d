// Helpers shared by the engine, the window and the settings: decimal formatting,
// typing a text into another window, and font persistence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Extended.h"
#include "common/Font.h"

namespace tarbelo {

class TIniFile;

struct DecimalText {
    std::string text;         // mantissa, e.g. "0.3333333333333" or "1.0000000000000"
    std::int32_t exponent;    // 0 in fixed form
};

// Exact for every finite extended value.
DecimalText FormatDecimal(Extended x);

// Receives one character message for a window; the platform posts it (WM_CHAR, lParam 1).
class CharPoster {
public:
    virtual ~CharPoster() = default;
    virtual void PostChar(std::uintptr_t window, unsigned char byte) = 0;
};

// One character message per byte, in order; nothing when window is 0.
void PostText(CharPoster& poster, std::uintptr_t window, std::string_view text);

TFont ReadFont(const TIniFile& file, const std::string& section, const std::string& prefix,
               const TFont& defaultFont);
// Throws IniWriteError when the file refuses the write.
void WriteFont(TIniFile& file, const std::string& section, const std::string& prefix,
               const TFont& font);

}  // namespace tarbelo
