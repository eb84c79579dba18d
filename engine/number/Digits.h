// The digit characters of bases up to 16 and their values.
#pragma once

#include <optional>

namespace tarbelo {

// The digit characters of bases up to 16, upper case.
inline constexpr char kDigitCharacters[] = "0123456789ABCDEF";

constexpr std::optional<unsigned> DigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace tarbelo
