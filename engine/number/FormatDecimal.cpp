#include <algorithm>
#include <bit>
#include <string>

#include "FormatDecimal.h"
#include "ExactDecimal.h"

namespace tarbelo {

namespace {

// Digits D (no trailing zeros), exponent E and sign, with |x| close to 0.D * 10^E: at most
// 16 significant digits and at most 15 places after the point.
struct Decomposition {
    std::string digits;
    std::int32_t exponent = 0;
    bool negative = false;
};

Decomposition Decompose(bool negative, std::uint64_t m, int e) {
    Decomposition d;
    // Below 2^-54 (< 10^-16) the value rounds to zero whatever its digits; the big-integer
    // work for the thousands of exponents below would be wasted.
    if (e + static_cast<int>(std::bit_width(m)) - 1 <= -55) return d;
    LeadingDigits lead = LeadingDecimalDigits(m, e);
    int n = lead.exponent + 15;  // digits up to the 15th place after the point
    if (n < 0) return d;
    if (n > 16) n = 16;

    std::uint64_t dropScale = 1;  // 10^(18-n): what follows g1..gn
    for (int i = n; i < 18; ++i) dropScale *= 10;
    std::uint64_t kept = lead.digits / dropScale;
    unsigned firstDropped = static_cast<unsigned>(lead.digits / (dropScale / 10) % 10);
    std::uint64_t limit = 1;  // 10^n
    for (int i = 0; i < n; ++i) limit *= 10;

    d.exponent = lead.exponent;
    d.negative = negative;
    if (firstDropped >= 5) ++kept;
    if (kept == limit) {
        // The carry ran past g1 (also when n is 0).
        d.digits = "1";
        ++d.exponent;
    } else if (n > 0) {
        d.digits = std::to_string(kept);
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

constexpr int kWidth = 14;

}  // namespace

DecimalText FormatDecimal(Extended x) {
    ExtendedBits bits = BitsOf(x);
    bool negative = (bits.signExponent & 0x8000) != 0;
    int field = bits.signExponent & 0x7FFF;

    // Registers never hold these; patterns typed in as hex get a plain word, not digits.
    if (field == 0x7FFF) {
        bool infinity = bits.significand == (std::uint64_t{1} << 63);
        if (!infinity) return {"NAN", 0};
        return {negative ? "-INF" : "INF", 0};
    }

    Decomposition d;
    // Exponent field 0 (zero, subnormals, pseudo-denormals) shows as 0; an unnormal is
    // formatted by the value its bits denote.
    if (field != 0 && bits.significand != 0) {
        d = Decompose(negative, bits.significand, field - 16383 - 63);
    }

    int p = d.exponent;  // digits before the point
    std::string t;
    std::int32_t x10 = 0;
    if (p < 1) {
        t.assign(static_cast<std::size_t>(-p), '0');
        p = 0;
    }
    t += d.digits;
    // Only the first 14 characters survive the cut below; padding beyond 15 would only
    // build a long run of zeros (P reaches 4933) to throw away.
    std::size_t padTo = static_cast<std::size_t>(std::min(p, kWidth + 1));
    if (t.size() < padTo) t.resize(padTo, '0');
    if (p == 0) {
        t.insert(t.begin(), '0');
        p = 1;
    }
    if (t.size() > kWidth) t.resize(kWidth);
    if (t == std::string(kWidth, '0') || static_cast<int>(t.size()) < p) {
        // Scientific form: one digit, a point and 13 digits.
        t = (d.digits + std::string(kWidth, '0')).substr(0, kWidth);
        x10 = d.exponent - 1;
        p = 1;
    }
    if (p < static_cast<int>(t.size())) t.insert(static_cast<std::size_t>(p), ".");
    if (d.negative) t.insert(t.begin(), '-');
    return {t, x10};
}

}  // namespace tarbelo
