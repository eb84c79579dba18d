// Exact conversions between decimal digits and extended values, by big-integer arithmetic,
// so that both builds agree to the last digit whatever the FPU or C library does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Extended.h"

namespace tarbelo {

// |x| = m * 2^e rounded to its first 18 significant digits: 10^17 <= digits < 10^18 and
// 10^(exponent-1) <= |x| < 10^exponent, so |x| is close to 0.digits * 10^exponent.
// Rounded to nearest, ties to even; a rounding up to 10^18 gives 10^17 and exponent + 1.
struct LeadingDigits {
    std::uint64_t digits = 0;
    std::int32_t exponent = 0;
};

// m need not have its top bit set; m = 0 gives digits 0 and exponent 0.
LeadingDigits LeadingDecimalDigits(std::uint64_t m, int e);

// A text of decimal digits with at most one "." (at least one digit; "12.", ".5" are fine),
// rounded to the nearest extended value, ties to even; tiny values become subnormal or zero.
// nullopt for any other text and for values that round beyond the largest finite value.
std::optional<Extended> ParseDecimal(std::string_view text);

}  // namespace tarbelo
