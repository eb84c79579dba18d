// A small exact unsigned big integer, enough for exact decimal <-> extended conversions.
#pragma once

#include <cstdint>
#include <vector>

namespace tarbelo {

class BigUnsigned {
public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    bool IsZero() const { return limbs_.empty(); }
    // Number of significant bits; 0 for zero.
    int BitLength() const;
    // Whether any of the bits below position `bits` is set.
    bool AnyBitBelow(int bits) const;
    bool TestBit(int bit) const;

    void MulSmall(std::uint32_t factor);
    void AddSmall(std::uint32_t addend);
    void Multiply(const BigUnsigned& other);
    void MulPow5(int exponent);
    void ShiftLeft(int bits);
    void ShiftRight(int bits);
    // Replaces *this by the remainder of the division and returns the quotient.
    BigUnsigned DivideInPlace(const BigUnsigned& divisor);
    // The low 64 bits.
    std::uint64_t Low64() const;

    friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

private:
    void Trim();
    std::vector<std::uint32_t> limbs_;  // little-endian, no zero limb at the top
};

// floor(numerator / (denominator * 2^denominatorShift)) and how the remainder compares with
// half the divisor, which is what round-to-nearest needs.
struct RoundingQuotient {
    std::uint64_t quotient = 0;
    int remainderVsHalf = 0;  // -1 below half, 0 exactly half, +1 above
    bool exact = false;       // the remainder is zero
    bool tooLarge = false;    // the quotient does not fit in 64 bits; quotient is not set
};

// denominator must not be zero; denominatorShift >= 0.
RoundingQuotient DivideForRounding(BigUnsigned numerator, BigUnsigned denominator, int denominatorShift);

// Whether round-to-nearest, ties to even, takes the quotient one up.
inline bool RoundsUp(const RoundingQuotient& q) {
    return q.remainderVsHalf > 0 || (q.remainderVsHalf == 0 && (q.quotient & 1) != 0);
}

}  // namespace tarbelo
