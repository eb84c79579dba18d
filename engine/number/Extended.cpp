#include "Extended.h"

#include "Digits.h"

#include <cstring>

namespace tarbelo {

std::string ToHex20(Extended x) {
    const std::array<char, 20> hex = Hex20Digits(x);
    return std::string(hex.data(), hex.size());
}

namespace {

// Two digits a byte: the driver writes three registers a line.
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs() {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kDigitCharacters[b >> 4], kDigitCharacters[b & 0xF]};
    return pairs;
}
constexpr auto kHexPairs = MakeHexPairs();

}  // namespace

std::array<char, 20> Hex20Digits(Extended x) {
    const ExtendedBits bits = BitsOf(x);
    std::array<char, 20> hex;
    const auto put = [&hex](int at, unsigned byte) {
        hex[at] = kHexPairs[byte][0];
        hex[at + 1] = kHexPairs[byte][1];
    };
    put(0, bits.signExponent >> 8);
    put(2, bits.signExponent & 0xFFu);
    for (int i = 0; i < 8; ++i) put(4 + 2 * i, static_cast<unsigned>(bits.significand >> (56 - 8 * i)) & 0xFFu);
    return hex;
}

std::optional<Extended> FromHex20(std::string_view hex) {
    if (hex.size() != 20) return std::nullopt;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const std::optional<unsigned> digit = DigitValue(hex[i]);
        if (!digit) return std::nullopt;
        std::uint64_t& part = i < 4 ? high : low;
        part = (part << 4) | *digit;
    }
    return FromBits({static_cast<std::uint16_t>(high), low});
}

bool EnsureExtendedPrecision() {
#if defined(__i386__) || defined(__x86_64__)
    // Precision control (bits 8-9) 11 = 64-bit significand; rounding control (bits 10-11)
    // 00 = to nearest. Exception masks stay as they are.
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    std::uint16_t wanted = static_cast<std::uint16_t>((control & ~0x0F00u) | 0x0300u);
    if (wanted == control) return false;
    __asm__ volatile("fldcw %0" : : "m"(wanted));
    return true;
#else
    return false;
#endif
}

}  // namespace tarbelo
