// The 80-bit extended value the calculator computes with, and its 20-hex-digit register form.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tarbelo {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64 && std::numeric_limits<Extended>::max_exponent == 16384,
              "Tarbelo needs long double to be the x87 80-bit extended type");

// The raw fields of an extended value: sign and 15-bit biased exponent, and the
// 64-bit significand with its explicit integer bit.
struct ExtendedBits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// The x87 format is little-endian: eight bytes of significand, then sign and exponent.
// Inline: the display and the driver take every value apart.
inline ExtendedBits BitsOf(Extended x) {
    unsigned char raw[sizeof(Extended)];
    std::memcpy(raw, &x, sizeof raw);
    ExtendedBits bits;
    std::memcpy(&bits.significand, raw, 8);
    std::memcpy(&bits.signExponent, raw + 8, 2);
    return bits;
}

inline Extended FromBits(ExtendedBits bits) {
    unsigned char raw[sizeof(Extended)] = {};
    std::memcpy(raw, &bits.significand, 8);
    std::memcpy(raw + 8, &bits.signExponent, 2);
    Extended x;
    std::memcpy(&x, raw, sizeof raw);
    return x;
}

// "3FFF8000000000000000" for 1: four digits of sign and exponent, sixteen of significand.
std::string ToHex20(Extended x);
// The same 20 digits without a string.
std::array<char, 20> Hex20Digits(Extended x);
std::optional<Extended> FromHex20(std::string_view hex);

// The x87 unit must round to a 64-bit significand; some runtimes start threads at 53 bits.
// Returns true when the precision had to be changed.
bool EnsureExtendedPrecision();

}  // namespace tarbelo
