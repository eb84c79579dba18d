#include "ExactDecimal.h"

#include <algorithm>
#include <bit>
#include <string>

#include "BigUnsigned.h"

namespace tarbelo {

namespace {

constexpr std::uint64_t kPow10_17 = 100000000000000000ULL;
constexpr std::uint64_t kPow10_18 = 1000000000000000000ULL;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Smallest subnormal is 2^-16445; an extended value is significand * 2^e with e >= this.
constexpr int kMinBinaryExponent = -16445;

// Rounding boundaries of extended values have at most about 11500 significant decimal digits,
// so digits beyond these only matter as a sticky "something follows".
constexpr std::size_t kMaxSignificantDigits = 12000;

// floor(b * log10(2)), give or take one over the extended range; the caller corrects it.
int FloorLog10Pow2(int b) { return static_cast<int>((static_cast<std::int64_t>(b) * 1292913986LL) >> 32); }

}  // namespace

LeadingDigits LeadingDecimalDigits(std::uint64_t m, int e) {
    if (m == 0) return {};
    int b = e + static_cast<int>(std::bit_width(m)) - 1;  // 2^b <= |x| < 2^(b+1)
    // The estimate is E or E - 1 (rarely E - 2 or E + 1 through the rounded constant).
    int exponent = FloorLog10Pow2(b) + 1;
    for (;;) {
        // |x| * 10^s = m * 5^s * 2^(e+s)
        int s = 18 - exponent;
        BigUnsigned numerator(m);
        BigUnsigned denominator(1);
        if (s >= 0) {
            numerator.MulPow5(s);
        } else {
            denominator.MulPow5(-s);
        }
        int twos = e + s;
        int shift = 0;
        if (twos >= 0) {
            numerator.ShiftLeft(twos);
        } else {
            shift = -twos;
        }
        RoundingQuotient q = DivideForRounding(numerator, denominator, shift);
        if (q.tooLarge || q.quotient >= 10 * kPow10_18) {
            exponent += 2;
            continue;
        }
        if (q.quotient < kPow10_17) {
            --exponent;
            continue;
        }
        if (q.quotient >= kPow10_18) {
            // One digit too many: drop it, and round with it and the remainder after it.
            std::uint64_t last = q.quotient % 10;
            q.quotient /= 10;
            q.remainderVsHalf = last > 5 ? 1 : last < 5 ? -1 : q.exact ? 0 : 1;
            ++exponent;
        }
        LeadingDigits result{q.quotient, exponent};
        if (RoundsUp(q)) ++result.digits;
        if (result.digits == kPow10_18) {
            result.digits = kPow10_17;
            ++result.exponent;
        }
        return result;
    }
}

std::optional<Extended> ParseDecimal(std::string_view text) {
    std::string digits;
    long long fractionDigits = 0;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty()) return std::nullopt;

    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return Extended{0};
    std::size_t last = digits.find_last_not_of('0');
    std::string significant = digits.substr(first, last - first + 1);
    // value = significant * 10^q
    long long q = static_cast<long long>(digits.size() - 1 - last) - fractionDigits;
    long long leading = static_cast<long long>(significant.size()) - 1 + q;
    if (leading > 4932) return std::nullopt;  // >= 10^4933, beyond the largest finite value
    if (leading < -4952) return Extended{0};  // < 10^-4951, below half the smallest subnormal
    if (significant.size() > kMaxSignificantDigits) {
        // The last significant digit is not 0, so something nonzero is always cut off here.
        q += static_cast<long long>(significant.size() - kMaxSignificantDigits - 1);
        significant.resize(kMaxSignificantDigits);
        significant.push_back('1');
    }

    BigUnsigned numerator;
    for (std::size_t i = 0; i < significant.size(); i += 9) {
        std::size_t end = std::min(significant.size(), i + 9);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t j = i; j < end; ++j) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(significant[j] - '0');
            scale *= 10;
        }
        numerator.MulSmall(scale);
        numerator.AddSmall(chunk);
    }
    int q10 = static_cast<int>(q);
    BigUnsigned denominator(1);
    if (q10 >= 0) {
        numerator.MulPow5(q10);
    } else {
        denominator.MulPow5(-q10);
    }

    // value = numerator * 2^q10 / denominator; find e with the quotient value / 2^e in
    // [2^63, 2^64), or e at the subnormal floor.
    int estimate = numerator.BitLength() - denominator.BitLength() + q10;
    int e = std::max(estimate - 63, kMinBinaryExponent);
    RoundingQuotient r;
    for (;;) {
        BigUnsigned scaled = numerator;
        int twos = q10 - e;
        int shift = 0;
        if (twos >= 0) {
            scaled.ShiftLeft(twos);
        } else {
            shift = -twos;
        }
        r = DivideForRounding(scaled, denominator, shift);
        if (r.tooLarge) {
            ++e;
        } else if (r.quotient < kTopBit && e > kMinBinaryExponent) {
            --e;
        } else {
            break;
        }
    }
    std::uint64_t significand = r.quotient;
    if (RoundsUp(r)) {
        if (significand == ~std::uint64_t{0}) {
            significand = kTopBit;
            ++e;
        } else {
            ++significand;
        }
    }
    int field = 0;
    if ((significand & kTopBit) != 0) {
        field = e + 63 + 16383;
        if (field >= 0x7FFF) return std::nullopt;
    }
    return FromBits({static_cast<std::uint16_t>(field), significand});
}

}  // namespace tarbelo
