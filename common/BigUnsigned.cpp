/*
 * Unsigned integers of unbounded size are held as 32-bit limbs, least significant first, with the
 * few operations needed to scale by powers of two and five and then divide. The top limb is kept
 * nonzero and zero is an empty vector; BitLength and Compare depend on this, so operations that
 * can leave zeros on top end in Trim. DivideForRounding brings the pieces together: it shifts,
 * compares and subtracts its own copies of the operands, and returns a 64-bit quotient with what
 * is needed to round it.
 */
#include "common/BigUnsigned.h"

#include <algorithm>
#include <bit>

namespace tarbelo {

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
    return static_cast<int>(limbs_.size() - 1) * 32 +
           static_cast<int>(std::bit_width(limbs_.back()));
}

bool BigUnsigned::TestBit(int bit) const {
    std::size_t limb = static_cast<std::size_t>(bit) / 32;
    if (bit < 0 || limb >= limbs_.size()) return false;
    return ((limbs_[limb] >> (bit % 32)) & 1) != 0;
}

// With bits = 40, limb 0 is checked whole and then the low 8 bits of limb 1 under the mask 0xFF.
bool BigUnsigned::AnyBitBelow(int bits) const {
    if (bits <= 0) return false;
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
        // The largest product plus carry, (2^32 - 1)^2 + 2^32 - 1, still fits 64 bits.
        std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    // A factor of 0 turns every limb to zero, and Trim brings that back to the empty form.
    Trim();
}

void BigUnsigned::AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0 && i < limbs_.size(); ++i) {
        std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

// Works in the largest steps one limb allows: an exponent of 30 becomes 13 + 13 + 4, the last step
// multiplying by 625. Zero or a negative exponent changes nothing.
void BigUnsigned::MulPow5(int exponent) {
    constexpr std::uint32_t kPow5_13 = 1220703125;  // the largest power of five in 32 bits
    for (; exponent >= 13; exponent -= 13) MulSmall(kPow5_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) MulSmall(rest);
}

void BigUnsigned::ShiftLeft(int bits) {
    if (limbs_.empty() || bits <= 0) return;
    std::size_t whole = static_cast<std::size_t>(bits) / 32;
    int part = bits % 32;
    // When part is 0 the loop's shift by 32 - part would be as wide as the limb, which is
    // undefined.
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
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    int part = bits % 32;
    if (part != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
}

// Requires *this >= other: a borrow out of the top limb would be dropped.
void BigUnsigned::Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                  (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
        borrow = difference < 0 ? 1 : 0;
        // A negative difference gets 2^32 back, so 0 - 1 stores FFFFFFFF and borrows one from the
        // next limb.
        limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
}

std::uint64_t BigUnsigned::Low64() const {
    std::uint64_t low = limbs_.empty() ? 0 : limbs_[0];
    if (limbs_.size() > 1) low |= std::uint64_t{limbs_[1]} << 32;
    return low;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    // More limbs means a larger value only because neither number has a zero limb on top.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

// Divides by denominator * 2^denominatorShift. remainderVsHalf is -1, 0 or 1 as the remainder is
// below, at or above half the divisor; tooLarge means the quotient needs more than 64 bits, and
// the other fields are then not to be used.
RoundingQuotient DivideForRounding(BigUnsigned numerator, BigUnsigned denominator,
                                   int denominatorShift) {
    RoundingQuotient result;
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
        // Bit k - 1 is worth half the divisor. For 11 / 4, k is 2 and the bits cut off are 11: the
        // half bit is set with another below it, so the result is 1 and the quotient 2.
        result.remainderVsHalf = !numerator.TestBit(k - 1) ? -1
                                 : numerator.AnyBitBelow(k - 1) ? 1
                                                                : 0;
        numerator.ShiftRight(k);
        result.quotient = numerator.Low64();
        return result;
    }

    denominator.ShiftLeft(denominatorShift);
    int shift = numerator.BitLength() - denominator.BitLength();
    if (shift > 64) {
        result.tooLarge = true;
        return result;
    }
    // Binary long division. For 11 / 3 the shift is 2 and the steps are 12, 6 and 3: 12 does not
    // fit, 6 leaves 5, 3 leaves 2, giving quotient 3. With a negative shift the numerator is
    // already the remainder.
    if (shift >= 0) {
        BigUnsigned step = denominator;
        step.ShiftLeft(shift);
        for (int bit = shift; bit >= 0; --bit) {
            if (Compare(numerator, step) >= 0) {
                // A shift of 64 may still give a quotient below 2^64, so only a step that fits
                // here proves overflow.
                if (bit == 64) {
                    result.tooLarge = true;
                    return result;
                }
                numerator.Subtract(step);
                result.quotient |= std::uint64_t{1} << bit;
            }
            step.ShiftRight(1);
        }
    }
    result.exact = numerator.IsZero();
    // Doubling the remainder avoids halving an odd divisor: for 11 / 3, 4 against 3 gives 1.
    numerator.ShiftLeft(1);
    result.remainderVsHalf = Compare(numerator, denominator);
    return result;
}

}  // namespace tarbelo
