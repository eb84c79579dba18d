#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "FormatDecimal.h"
#include "ExactDecimal.h"

namespace tarbelo {

namespace {

// Digits D (no trailing zeros), exponent E and sign, with |x| close to 0.D * 10^E: at most
// 16 significant digits and at most 15 places after the point.
struct Decomposition {
    char digits[16];
    std::size_t count = 0;
    std::int32_t exponent = 0;
    bool negative = false;
    std::string_view Digits() const { return {digits, count}; }
};

constexpr std::array<std::uint64_t, 19> MakePow10() {
    std::array<std::uint64_t, 19> pow10{};
    pow10[0] = 1;
    for (std::size_t i = 1; i < pow10.size(); ++i) pow10[i] = pow10[i - 1] * 10;
    return pow10;
}
constexpr auto kPow10 = MakePow10();

Decomposition Decompose(bool negative, std::uint64_t m, int e) {
    Decomposition d;
    // Below 2^-54 (< 10^-16) the value rounds to zero whatever its digits; the big-integer
    // work for the thousands of exponents below would be wasted.
    if (e + static_cast<int>(std::bit_width(m)) - 1 <= -55) return d;
    LeadingDigits lead = LeadingDecimalDigits(m, e);
    int n = lead.exponent + 15;  // digits up to the 15th place after the point
    if (n < 0) return d;
    if (n > 16) n = 16;

    const std::uint64_t dropScale = kPow10[static_cast<std::size_t>(18 - n)];  // what follows g1..gn
    std::uint64_t kept = lead.digits / dropScale;
    unsigned firstDropped = static_cast<unsigned>(lead.digits / (dropScale / 10) % 10);
    const std::uint64_t limit = kPow10[static_cast<std::size_t>(n)];

    d.exponent = lead.exponent;
    d.negative = negative;
    if (firstDropped >= 5) ++kept;
    if (kept == limit) {
        // The carry ran past g1 (also when n is 0).
        d.digits[0] = '1';
        d.count = 1;
        ++d.exponent;
    } else if (n > 0) {
        // The trailing zeros (15 at most, as kept >= 1) go before the digits are written:
        // most values are short, and kept holds them padded to n digits.
        for (const std::uint64_t step : {100000000u, 10000u, 100u, 10u}) {
            if (kept % step == 0) kept /= step;
        }
        // kept < 10^16: at most 16 digits.
        d.count = static_cast<std::size_t>(std::to_chars(d.digits, d.digits + sizeof d.digits, kept).ptr - d.digits);
    }
    return d;
}

constexpr int kWidth = 14;

// The display text as it is built: never longer than 15 zeros, 16 digits and the point's and
// the sign's places.
class Text {
public:
    std::size_t size() const { return size_; }
    void Append(std::string_view s) {
        std::memcpy(chars_ + size_, s.data(), s.size());
        size_ += s.size();
    }
    void PadWithZeros(std::size_t to) {
        if (size_ < to) std::memset(chars_ + size_, '0', to - size_);
        size_ = std::max(size_, to);
    }
    void Insert(std::size_t at, char c) {
        std::memmove(chars_ + at + 1, chars_ + at, size_ - at);
        chars_[at] = c;
        ++size_;
    }
    void Cut(std::size_t to) { size_ = std::min(size_, to); }
    bool AllZeros() const { return std::all_of(chars_, chars_ + size_, [](char c) { return c == '0'; }); }
    std::string String() const { return {chars_, size_}; }

private:
    char chars_[48];
    std::size_t size_ = 0;
};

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
    Text t;
    std::int32_t x10 = 0;
    if (p < 1) {
        // A decomposition ends at the 15th place after the point: at most 15 zeros.
        t.PadWithZeros(static_cast<std::size_t>(-p));
        p = 0;
    }
    t.Append(d.Digits());
    // Only the first 14 characters survive the cut below; padding beyond 15 would only
    // build a long run of zeros (P reaches 4933) to throw away.
    t.PadWithZeros(static_cast<std::size_t>(std::min(p, kWidth + 1)));
    if (p == 0) {
        t.Insert(0, '0');
        p = 1;
    }
    t.Cut(kWidth);
    if ((t.size() == kWidth && t.AllZeros()) || static_cast<int>(t.size()) < p) {
        // Scientific form: one digit, a point and 13 digits.
        t = Text();
        t.Append(d.Digits().substr(0, kWidth));
        t.PadWithZeros(kWidth);
        x10 = d.exponent - 1;
        p = 1;
    }
    if (p < static_cast<int>(t.size())) t.Insert(static_cast<std::size_t>(p), '.');
    if (d.negative) t.Insert(0, '-');
    return {t.String(), x10};
}

}  // namespace tarbelo
