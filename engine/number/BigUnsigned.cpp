/*
 * Stores a big integer as 32-bit limbs, least significant first, and builds up to a division that
 * reports enough to round its quotient correctly. Zero is the empty vector, and operations that
 * may leave zero limbs at the top end with Trim, because BitLength, Compare and the long division
 * rely on a nonzero top limb. DivideForRounding drives the rest: it reads bit fields directly when
 * the denominator is one before its shift, and otherwise shifts the denominator, runs
 * DivideInPlace and compares twice the remainder with the divisor.
 */
#include "BigUnsigned.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tarbelo {

// Zero skips the loop and stays an empty vector, while 2^32 becomes the limbs 0 and 1, so the top
// limb is nonzero without a Trim.
BigUnsigned::BigUnsigned(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

void BigUnsigned::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int BigUnsigned::BitLength() const {
    if (limbs_.empty()) return 0;
    // Counts full limbs below the top one, then the used bits of the top: 2^32 has two limbs and
    // gives 32 + 1 = 33.
    return static_cast<int>(limbs_.size() - 1) * 32 + static_cast<int>(std::bit_width(limbs_.back()));
}

bool BigUnsigned::TestBit(int bit) const {
    std::size_t limb = static_cast<std::size_t>(bit) / 32;
    // Positions past the top limb read as 0, as do negative ones, so callers need not check the
    // range first.
    if (bit < 0 || limb >= limbs_.size()) return false;
    return ((limbs_[limb] >> (bit % 32)) & 1) != 0;
}

bool BigUnsigned::AnyBitBelow(int bits) const {
    if (bits <= 0) return false;
    // Whole limbs are tested first, then a mask covers the rest: for bits = 40 that is limb 0 and
    // the low 8 bits of limb 1, mask 0xFF. The min keeps the scan inside a number shorter than the
    // range asked for.
    std::size_t whole = std::min(limbs_.size(), static_cast<std::size_t>(bits) / 32);
    for (std::size_t i = 0; i < whole; ++i) {
        if (limbs_[i] != 0) return true;
    }
    if (whole < limbs_.size() && bits % 32 != 0) {
        std::uint32_t mask = (std::uint32_t{1} << (bits % 32)) - 1;
        if ((limbs_[whole] & mask) != 0) return true;
    }
    return false;
}

void BigUnsigned::MulSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // The largest product plus the largest carry still fits in 64 bits, so nothing is lost
        // between limbs.
        std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    // A factor of 0 turns each limb into 0; trimming brings the number back to the empty form of
    // zero.
    Trim();
}

void BigUnsigned::AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0 && i < limbs_.size(); ++i) {
        std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    // Adding to zero skips the loop, and the addend itself becomes the first limb here.
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

void BigUnsigned::Multiply(const BigUnsigned& other) {
    if (limbs_.empty() || other.limbs_.empty()) {
        limbs_.clear();
        return;
    }
    // The product is built in a separate vector because both operands are read until the end; this
    // also lets a number be multiplied by itself.
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // At its largest this is (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, which just fits.
            std::uint64_t t = std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    Trim();
}

namespace {

constexpr std::uint32_t kPow5_13 = 1220703125;  // the largest power of five in 32 bits
constexpr int kPow5Step = 64;

// 5^(64 j): a display value's decimal scaling needs up to about 5^4970, a long decimal
// text's up to about 5^17000; the table spans the first, repeated use of its top the rest.
const std::vector<BigUnsigned>& Pow5Table() {
    // Built once, on the first call; entry j is 5^(64 j), from j = 0 to j = 80, each made from the
    // one before it.
    static const std::vector<BigUnsigned> table = [] {
        std::vector<BigUnsigned> powers{BigUnsigned(1)};
        for (int j = 1; j * kPow5Step <= 5120; ++j) {
            BigUnsigned next = powers.back();
            for (int k = 0; k < kPow5Step; k += 13) {
                std::uint32_t factor = kPow5_13;
                // 64 is 4 * 13 + 12, so four rounds multiply by 5^13 and the fifth by 5^12.
                if (kPow5Step - k < 13) {
                    factor = 1;
                    for (int r = 0; r < kPow5Step - k; ++r) factor *= 5;
                }
                next.MulSmall(factor);
            }
            powers.push_back(std::move(next));
        }
        return powers;
    }();
    return table;
}

}  // namespace

// Takes the largest table step that fits, then steps of 13, then what is left. For 5^200, entry 3
// covers 192 and the remaining 8 become one factor of 390625. An exponent of 0 or less leaves the
// number unchanged.
void BigUnsigned::MulPow5(int exponent) {
    if (exponent >= kPow5Step) {
        const std::vector<BigUnsigned>& table = Pow5Table();
        while (exponent >= kPow5Step) {
            // At least 1 here, since exponent is 64 or more, so each round lowers exponent and the
            // loop ends.
            std::size_t j = std::min(table.size() - 1, static_cast<std::size_t>(exponent / kPow5Step));
            Multiply(table[j]);
            exponent -= static_cast<int>(j) * kPow5Step;
        }
    }
    for (; exponent >= 13; exponent -= 13) MulSmall(kPow5_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) MulSmall(rest);
}

void BigUnsigned::ShiftLeft(int bits) {
    if (limbs_.empty() || bits <= 0) return;
    std::size_t whole = static_cast<std::size_t>(bits) / 32;
    int part = bits % 32;
    // A multiple of 32 must skip this, because shifting a 32-bit limb by 32 is undefined.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUnsigned::ShiftRight(int bits) {
    if (bits <= 0) return;
    std::size_t whole = static_cast<std::size_t>(bits) / 32;
    // The shift drops all limbs, so the result is zero; returning here also keeps the erase below
    // within the vector.
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    int part = bits % 32;
    if (part != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // The limb above has not been shifted yet when its low bits are taken, which is why
            // the loop runs upwards.
            std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
}

std::uint64_t BigUnsigned::Low64() const {
    std::uint64_t low = limbs_.empty() ? 0 : limbs_[0];
    if (limbs_.size() > 1) low |= std::uint64_t{limbs_[1]} << 32;
    return low;
}

// Long division (Knuth, TAOCP vol. 2, 4.3.1, algorithm D) on 32-bit digits.
BigUnsigned BigUnsigned::DivideInPlace(const BigUnsigned& divisor) {
    BigUnsigned quotient;
    // A smaller dividend gives quotient 0 and is already its own remainder. Past this point the
    // dividend has at least as many limbs as the divisor, so m cannot wrap. The divisor must not
    // be zero.
    if (Compare(*this, divisor) < 0) return quotient;
    const std::size_t n = divisor.limbs_.size();
    const std::size_t m = limbs_.size() - n;
    quotient.limbs_.assign(m + 1, 0);
    if (n == 1) {
        std::uint64_t d = divisor.limbs_[0];
        std::uint64_t rest = 0;
        // Schoolbook division from the top limb down; rest stays below d, so each partial quotient
        // fits in 32 bits.
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            std::uint64_t current = (rest << 32) | limbs_[i];
            quotient.limbs_[i] = static_cast<std::uint32_t>(current / d);
            rest = current % d;
        }
        *this = BigUnsigned(rest);
        quotient.Trim();
        return quotient;
    }

    // Normalise so that the divisor's top digit has its top bit set.
    const int s = std::countl_zero(divisor.limbs_.back());
    BigUnsigned v = divisor;
    v.ShiftLeft(s);
    std::vector<std::uint32_t> u = limbs_;
    // The extra top digit takes the bits shifted out below and gives the first round its u[j + n].
    u.push_back(0);
    if (s != 0) {
        for (std::size_t i = u.size() - 1; i > 0; --i) {
            u[i] = (u[i] << s) | (u[i - 1] >> (32 - s));
        }
        u[0] <<= s;
    }
    const std::vector<std::uint32_t>& vn = v.limbs_;
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;

    for (std::size_t j = m + 1; j-- > 0;) {
        std::uint64_t top = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top % vn[n - 1];
        // The estimate from the top two digits can be too large; checking it against the divisor's
        // second digit leaves it at most one too large. Once rhat reaches 2^32 the test can no
        // longer hold, and rhat << 32 would overflow, hence the break.
        while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kBase) break;
        }
        // u[j .. j+n] -= qhat * v
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t product = qhat * vn[i] + carry;
            carry = product >> 32;
            std::int64_t t = std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(product & 0xFFFFFFFFu);
            u[i + j] = static_cast<std::uint32_t>(t);
            borrow = t < 0 ? 1 : 0;
        }
        std::int64_t t = std::int64_t{u[j + n]} - borrow - static_cast<std::int64_t>(carry);
        u[j + n] = static_cast<std::uint32_t>(t);
        // A negative top digit means that qhat * v exceeded this part of u.
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            std::uint64_t back = 0;
            for (std::size_t i = 0; i < n; ++i) {
                std::uint64_t sum = std::uint64_t{u[i + j]} + vn[i] + back;
                u[i + j] = static_cast<std::uint32_t>(sum);
                back = sum >> 32;
            }
            // The carry out of this addition cancels the borrow left by the subtraction, so
            // overflow of the 32-bit digit is intended.
            u[j + n] = static_cast<std::uint32_t>(u[j + n] + back);
        }
        quotient.limbs_[j] = static_cast<std::uint32_t>(qhat);
    }
    quotient.Trim();

    // The remainder is u shifted back.
    u.resize(n);
    limbs_ = std::move(u);
    // Needed even though ShiftRight trims, because that call returns at once when s is 0.
    Trim();
    ShiftRight(s);
    return quotient;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    // More limbs means a larger number, which holds only because neither operand has a zero limb
    // at the top.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

RoundingQuotient DivideForRounding(BigUnsigned numerator, BigUnsigned denominator, int denominatorShift) {
    RoundingQuotient result;
    // Only the value 1 has a bit length of 1, so the whole divisor is 2^denominatorShift.
    if (denominator.BitLength() == 1) {
        // A power of two: the quotient and remainder are bit fields of the numerator.
        int k = denominatorShift;
        if (numerator.BitLength() - k > 64) {
            result.tooLarge = true;
            return result;
        }
        if (k == 0) {
            result.quotient = numerator.Low64();
            result.remainderVsHalf = -1;
            result.exact = true;
            return result;
        }
        result.exact = !numerator.AnyBitBelow(k);
        // Bit k - 1 is worth half the divisor, and the bits below it decide between a tie and
        // more. With numerator 22 and k = 2, the quotient is 5 and the remainder 2 is exactly half
        // of 4, giving 0. These tests must come before the shift discards the bits.
        result.remainderVsHalf = !numerator.TestBit(k - 1) ? -1 : numerator.AnyBitBelow(k - 1) ? 1 : 0;
        numerator.ShiftRight(k);
        result.quotient = numerator.Low64();
        return result;
    }

    denominator.ShiftLeft(denominatorShift);
    // A difference above 64 proves that the quotient needs more than 64 bits and spares the
    // division. A difference of exactly 64 can go either way, so the quotient is measured again
    // afterwards.
    if (numerator.BitLength() - denominator.BitLength() > 64) {
        result.tooLarge = true;
        return result;
    }
    BigUnsigned quotient = numerator.DivideInPlace(denominator);
    if (quotient.BitLength() > 64) {
        result.tooLarge = true;
        return result;
    }
    result.quotient = quotient.Low64();
    result.exact = numerator.IsZero();
    // DivideInPlace has left the remainder in numerator; doubling it compares it with half the
    // divisor without a fraction. For 11 / 3 the remainder 2 becomes 4, which is above 3, so the
    // result is 1.
    numerator.ShiftLeft(1);
    result.remainderVsHalf = Compare(numerator, denominator);
    return result;
}

}  // namespace tarbelo
