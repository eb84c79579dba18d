// Colours in portable terms: a red, green and blue value, or one of the system's colours, which
// a front end looks up when it paints.
#pragma once

#include <cstdint>

namespace tarbelo {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour of the system's scheme. The values are Windows' system-colour numbers because the
// settings file stores those; any number may occur, not only the names below.
enum class SystemColor : std::uint8_t {
    InfoBackground = 24,  // tooltips'
};

class Color {
public:
    constexpr Color() = default;  // black
    constexpr Color(Rgb rgb) : rgb_(rgb) {}
    constexpr Color(SystemColor system) : system_(system), isSystem_(true) {}

    constexpr bool IsSystem() const { return isSystem_; }
    // The system colour, when it is one.
    constexpr SystemColor System() const { return system_; }
    // The value, when it is no system colour.
    constexpr Rgb RgbValue() const { return rgb_; }

    friend bool operator==(const Color&, const Color&) = default;

private:
    // The settings file's encoding (FontSettings.h).
    friend Color ColorFromStored(std::int32_t stored);
    friend std::int32_t StoredColor(const Color& color);

    Rgb rgb_;
    SystemColor system_{};
    bool isSystem_ = false;
    // Bits of the stored number that mean nothing here (as in a system colour stored as
    // 0xFF000018), kept so that a save writes back the number it read.
    std::uint32_t unusedBits_ = 0;
};

inline constexpr Color kBlack{Rgb{}};
inline constexpr Color kInfoBackground{SystemColor::InfoBackground};

}  // namespace tarbelo
