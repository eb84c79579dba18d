#include "Extended.h"

#include "Digits.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarbelo {

std::string ToHex20(Extended x) {
    const std::array<char, 20> hex = Hex20Digits(x);
    return std::string(hex.data(), hex.size());
}

namespace {

// Two digits a byte, for the sign and exponent (and the significand without SSE2).
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs() {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kDigitCharacters[b >> 4], kDigitCharacters[b & 0xF]};
    return pairs;
}
constexpr auto kHexPairs = MakeHexPairs();

void PutHexByte(char* to, unsigned byte) { std::memcpy(to, kHexPairs[byte].data(), 2); }

// The significand's sixteen digits. The driver writes three registers a line: with SSE2 all
// sixteen come out of a few vector steps rather than eight look-ups.
void PutSignificand(char* to, std::uint64_t significand) {
#if defined(__SSE2__)
    // The most significant byte first, and each byte's high nibble before its low one.
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(significand)));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i nibbles =
        _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4), _mm_and_si128(bytes, low4));
    // '0' + n, and 7 more from 10 on, to land on 'A'.
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    const __m128i digits = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), digits);
#else
    for (int i = 0; i < 8; ++i) PutHexByte(to + 2 * i, static_cast<unsigned>(significand >> (56 - 8 * i)) & 0xFFu);
#endif
}

}  // namespace

std::array<char, 20> Hex20Digits(Extended x) {
    static_assert(kDigitCharacters[10] == 'A', "the registers are written in upper case");
    const ExtendedBits bits = BitsOf(x);
    std::array<char, 20> hex;
    PutHexByte(hex.data(), bits.signExponent >> 8);
    PutHexByte(hex.data() + 2, bits.signExponent & 0xFFu);
    PutSignificand(hex.data() + 4, bits.significand);
    return hex;
}

std::optional<Extended> FromHex20(std::string_view hex) {
    if (hex.size() != 20) return std::nullopt;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const std::optional<unsigned> digit = DigitValue(hex[i]);
        if (!digit) return std::nullopt;
        // The first four digits fill high, so it fits the 16-bit field without loss.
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
    // Clears bits 8 to 11, then sets 8 and 9: 0x027F becomes 0x037F.
    std::uint16_t wanted = static_cast<std::uint16_t>((control & ~0x0F00u) | 0x0300u);
    if (wanted == control) return false;
    __asm__ volatile("fldcw %0" : : "m"(wanted));
    return true;
#else
    return false;
#endif
}

}  // namespace tarbelo
