#include "ExactDecimal.h"

#include <algorithm>
#include <array>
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

// Most values the calculator meets are near 1 with a few decimal places: their quotients fit
// 128-bit arithmetic, and the big integers (and their allocations) are for the rest.
__extension__ typedef unsigned __int128 Uint128;

constexpr int kMaxSmallPow5 = 27;  // 5^27 < 2^63

constexpr std::array<std::uint64_t, kMaxSmallPow5 + 1> MakePow5() {
    std::array<std::uint64_t, kMaxSmallPow5 + 1> pow5{};
    pow5[0] = 1;
    for (std::size_t i = 1; i < pow5.size(); ++i) pow5[i] = pow5[i - 1] * 5;
    return pow5;
}
constexpr auto kPow5 = MakePow5();

// 10^k for k <= 27, exact in an extended value (5^27 < 2^64).
constexpr std::array<Extended, kMaxSmallPow5 + 1> MakePow10() {
    std::array<Extended, kMaxSmallPow5 + 1> pow10{};
    pow10[0] = 1;
    for (std::size_t i = 1; i < pow10.size(); ++i) pow10[i] = pow10[i - 1] * 10;
    return pow10;
}
constexpr auto kPow10 = MakePow10();

// True where the x87 unit rounds to nearest at 64 bits with the inexact exception masked: then
// one multiplication or division of exact operands is the correctly rounded value itself.
bool HardwareRoundsExactly() {
#if defined(__i386__) || defined(__x86_64__)
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (control & 0x0F20u) == 0x0320u;
#else
    return false;
#endif
}

int BitWidth(Uint128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 64 + static_cast<int>(std::bit_width(high))
                     : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(x)));
}

// m * 5^pow5 * 2^pow2 as DivideForRounding divides it, where numerator and divisor fit in 127
// bits (the doubled remainder must fit too); nullopt where they do not.
std::optional<RoundingQuotient> SmallQuotient(std::uint64_t m, int pow5, int pow2) {
    if (pow5 > kMaxSmallPow5 || pow5 < -kMaxSmallPow5) return std::nullopt;
    Uint128 numerator = m;
    Uint128 divisor = 1;
    if (pow5 >= 0) {
        numerator *= kPow5[static_cast<std::size_t>(pow5)];
    } else {
        divisor = kPow5[static_cast<std::size_t>(-pow5)];
    }
    Uint128& shifted = pow2 >= 0 ? numerator : divisor;
    const int shift = pow2 >= 0 ? pow2 : -pow2;
    if (BitWidth(shifted) + shift > 127) return std::nullopt;
    shifted <<= shift;

    RoundingQuotient result;
    // A divisor without a power of five is 2^divisorShift: shifts and masks, not a division.
    const bool powerOfTwo = pow5 >= 0;
    const int divisorShift = pow2 < 0 ? shift : 0;
    const Uint128 quotient = powerOfTwo ? numerator >> divisorShift : numerator / divisor;
    if ((quotient >> 64) != 0) {
        result.tooLarge = true;
        return result;
    }
    const Uint128 remainder = powerOfTwo ? numerator & (divisor - 1) : numerator % divisor;
    result.quotient = static_cast<std::uint64_t>(quotient);
    result.exact = remainder == 0;
    const Uint128 twice = remainder << 1;
    result.remainderVsHalf = twice < divisor ? -1 : twice == divisor ? 0 : 1;
    return result;
}

// The same by big integers, for any s and e.
RoundingQuotient BigQuotient(std::uint64_t m, int s, int e) {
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
    return DivideForRounding(numerator, denominator, shift);
}

}  // namespace

LeadingDigits LeadingDecimalDigits(std::uint64_t m, int e) {
    if (m == 0) return {};
    int b = e + static_cast<int>(std::bit_width(m)) - 1;  // 2^b <= |x| < 2^(b+1)
    // The estimate is E or E - 1 (rarely E - 2 or E + 1 through the rounded constant).
    int exponent = FloorLog10Pow2(b) + 1;
    for (;;) {
        // |x| * 10^s = m * 5^s * 2^(e+s)
        int s = 18 - exponent;
        std::optional<RoundingQuotient> small = SmallQuotient(m, s, e + s);
        RoundingQuotient q = small ? *small : BigQuotient(m, s, e);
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
    // One pass over the text: the digits' count, the first and last nonzero digit (by digit
    // index), and the digits between them as a number while they fit 19 digits; the digits
    // become a string only for the big integers.
    std::size_t digitCount = 0;
    long long fractionDigits = 0;
    bool point = false;
    std::size_t first = std::string::npos;
    std::size_t last = 0;
    std::uint64_t running = 0;  // the digits from the first nonzero one, while 19 at most
    std::uint64_t upToLast = 0;  // the same up to the last nonzero digit
    bool fits = true;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (c != '0' && first == std::string::npos) first = digitCount;
            if (first != std::string::npos) {
                if (digitCount - first < 19) {
                    running = running * 10 + static_cast<std::uint64_t>(c - '0');
                } else if (c != '0') {
                    fits = false;
                }
                if (c != '0') {
                    last = digitCount;
                    upToLast = running;
                }
            }
            ++digitCount;
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0) return std::nullopt;
    if (first == std::string::npos) return Extended{0};

    std::size_t significantCount = last - first + 1;
    // value = significant * 10^q
    long long q = static_cast<long long>(digitCount - 1 - last) - fractionDigits;
    long long leading = static_cast<long long>(significantCount) - 1 + q;
    if (leading > 4932) return std::nullopt;  // >= 10^4933, beyond the largest finite value
    if (leading < -4952) return Extended{0};  // < 10^-4951, below half the smallest subnormal
    const bool cut = significantCount > kMaxSignificantDigits;
    if (cut) {
        // The last significant digit is not 0, so something nonzero is always cut off here.
        q += static_cast<long long>(significantCount - kMaxSignificantDigits - 1);
        significantCount = kMaxSignificantDigits + 1;
    }

    const int q10 = static_cast<int>(q);

    // Digits that fit 64 bits times or over an exact power of ten round once, in the hardware;
    // an entry being typed is nearly always one.
    if (fits && significantCount <= 19 && q10 >= -kMaxSmallPow5 && q10 <= kMaxSmallPow5 && HardwareRoundsExactly()) {
        const auto m = static_cast<Extended>(upToLast);
        return q10 >= 0 ? m * kPow10[static_cast<std::size_t>(q10)] : m / kPow10[static_cast<std::size_t>(-q10)];
    }

    // value = numerator * 2^q10 / denominator, numerator and denominator made as big integers
    // only where the small quotient cannot be taken.
    std::optional<std::uint64_t> small;
    if (fits && significantCount <= 19 && q10 >= -kMaxSmallPow5 && q10 <= kMaxSmallPow5) small = upToLast;
    const auto significantDigits = [&] {
        std::string significant;
        significant.reserve(significantCount);
        std::size_t index = 0;
        for (const char c : text) {
            if (c == '.') continue;
            if (index >= first && index <= last) significant.push_back(c);
            ++index;
        }
        if (cut) {
            significant.resize(kMaxSignificantDigits);
            significant.push_back('1');
        }
        return significant;
    };
    BigUnsigned numerator;
    BigUnsigned denominator(1);
    bool big = false;
    const auto makeBig = [&] {
        if (big) return;
        big = true;
        const std::string significant = significantDigits();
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
        if (q10 >= 0) {
            numerator.MulPow5(q10);
        } else {
            denominator.MulPow5(-q10);
        }
    };

    // Find e with the quotient value / 2^e in [2^63, 2^64), or e at the subnormal floor.
    int estimate = 0;
    if (small) {
        const Uint128 smallNumerator = Uint128{*small} * (q10 >= 0 ? kPow5[static_cast<std::size_t>(q10)] : 1);
        const Uint128 smallDenominator = q10 < 0 ? kPow5[static_cast<std::size_t>(-q10)] : 1;
        estimate = BitWidth(smallNumerator) - BitWidth(smallDenominator) + q10;
    } else {
        makeBig();
        estimate = numerator.BitLength() - denominator.BitLength() + q10;
    }
    int e = std::max(estimate - 63, kMinBinaryExponent);
    RoundingQuotient r;
    for (;;) {
        int twos = q10 - e;
        std::optional<RoundingQuotient> fast = small ? SmallQuotient(*small, q10, twos) : std::nullopt;
        if (fast) {
            r = *fast;
        } else {
            makeBig();
            BigUnsigned scaled = numerator;
            int shift = 0;
            if (twos >= 0) {
                scaled.ShiftLeft(twos);
            } else {
                shift = -twos;
            }
            r = DivideForRounding(scaled, denominator, shift);
        }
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
