/*
 * Converts both ways between UTF-8 and strings of char16_t or wchar_t units. One template pulls
 * code points out of the UTF-8 through a decoder that advances the caller's index; the other joins
 * surrogate pairs and hands each code point to the UTF-8 encoder. The four public functions only
 * choose the unit type, and its size decides whether surrogate pairs are used at all. No state
 * outlives a call.
 */
#include "Utf16.h"

#include <type_traits>

namespace tarbelo::sys {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point at text[i], i moved past it; a malformed sequence yields U+FFFD and i moves
// past its maximal subpart, so the next byte is read afresh.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    // The read is unchecked, so i must be below text.size() on entry. The lead byte is consumed
    // even when it is bad, which guarantees that the loop in FromUtf8 ends.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t code = 0;
    // The first trailing byte's range excludes overlong forms, surrogates and past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF; like a stray
    // trailing byte, they reach the last else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        code = lead & 0x0Fu;
        // E0 80 would encode a value below 0x800, which has a shorter form, and ED A0 would give
        // 0xD800, a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        code = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < trailing; ++k) {
        if (i == text.size()) return kReplacement;
        const auto byte = static_cast<unsigned char>(text[i]);
        // The offending byte is not consumed: E3 81 41 gives one U+FFFD, then 'A'.
        if (byte < low || byte > high) return kReplacement;
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (byte & 0x3Fu);
        ++i;
    }
    return code;
}

// Expects a code point already cleared of surrogates and of values past U+10FFFF, as ToUtf8 does
// before the call. U+3042 takes the three-byte branch and becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

template <class Unit>
std::basic_string<Unit> FromUtf8(std::string_view utf8) {
    std::basic_string<Unit> out;
    // Enough for the whole result: a code point never has more units than it had bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, i);
        // U+1F600 leaves 0xF600 after the subtraction, so the pair is D83D DE00.
        if (sizeof(Unit) == 2 && code >= 0x10000) {
            out += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<Unit>(code);
        }
    }
    return out;
}

template <class Unit>
std::string ToUtf8(std::basic_string_view<Unit> text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through the unsigned type of the unit's width: a signed wchar_t must not sign-extend.
        auto code = static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i]));
        // A high surrogate at the end of the text, or before anything but a low one, stays
        // unpaired and is replaced below.
        if (sizeof(Unit) == 2 && code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i + 1]));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        if (IsSurrogate(code) || code > 0x10FFFF) code = kReplacement;
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) { return FromUtf8<char16_t>(utf8); }
std::string Utf8FromUtf16(std::u16string_view utf16) { return ToUtf8(utf16); }
std::wstring Widen(std::string_view utf8) { return FromUtf8<wchar_t>(utf8); }
std::string Narrow(std::wstring_view wide) { return ToUtf8(wide); }

}  // namespace tarbelo::sys
