#include "Calculator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "FormatDecimal.h"
#include "Digits.h"
#include "ExactDecimal.h"

#ifdef __FAST_MATH__
#error "the engine's rounding and failure checks need IEEE arithmetic: build without -ffast-math"
#endif

namespace tarbelo {

namespace {

// The extended value nearest 1/100 (significand A3D70A3D70A3D70A); a double 0.01 would
// make percent differ from the 80-bit arithmetic everywhere else.
constexpr Extended kOneHundredth = 0.01L;

struct RadixInfo {
    const char* name;
    const char* validDigits;
    // The decimal point does not count towards this limit.
    std::int32_t maxDigits;
    unsigned base;
};

// The rows are looked up by the numeric value of Radix and must keep the enum's order.
constexpr RadixInfo kRadixes[] = {
    {"DEC", "0123456789.", 14, 10},
    {"HEX", kDigitCharacters, 8, 16},
    {"BIN", "01", 16, 2},
    {"OCT", "01234567", 11, 8},
};

// Each radix's entry characters by byte: a digit key looks its character up at once.
constexpr std::array<bool, 256> EntryCharactersOf(const char* valid) {
    std::array<bool, 256> characters{};
    for (; *valid != '\0'; ++valid) characters[static_cast<unsigned char>(*valid)] = true;
    return characters;
}
constexpr std::array<bool, 256> kEntryCharacters[] = {
    EntryCharactersOf(kRadixes[0].validDigits),
    EntryCharactersOf(kRadixes[1].validDigits),
    EntryCharactersOf(kRadixes[2].validDigits),
    EntryCharactersOf(kRadixes[3].validDigits),
};

bool IsKnown(Radix radix) { return static_cast<unsigned>(radix) <= 3; }

// An unknown radix falls back to the DEC row instead of indexing past the table.
const RadixInfo& InfoOf(Radix radix) { return kRadixes[IsKnown(radix) ? static_cast<unsigned>(radix) : 0]; }

const char* const kErrorText = "- E -";

// Depends on the enum listing the two-operand operators together, from Add to Xor.
bool IsTwoOperand(Operation op) { return op >= Operation::Add && op <= Operation::Xor; }

// int(): truncation toward zero; nullopt outside the 32-bit range.
std::optional<std::int32_t> ToInt32(Extended x) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected
    // before the cast, where it would be undefined. The bounds are exclusive because 2147483647.9
    // still truncates into range.
    if (!(x > -2147483649.0L && x < 2147483648.0L)) return std::nullopt;
    return static_cast<std::int32_t>(x);
}

// Turns overflow to infinity and NaN into a failed step, so neither is stored in a register by the
// callers here.
std::optional<Extended> Finite(Extended x) {
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// The two-operand computations; nullopt when the step fails.
std::optional<Extended> Compute(Operation op, Extended a, Extended b) {
    switch (op) {
        case Operation::Add:
            return Finite(a + b);
        case Operation::Sub:
            return Finite(a - b);
        case Operation::Mul:
            return Finite(a * b);
        case Operation::Div:
            if (b == 0) return std::nullopt;  // 0 / 0 and n / 0 alike
            return Finite(a / b);
        case Operation::Or:
        case Operation::And:
        case Operation::Xor: {
            // Bitwise operators drop fractions first: 6.9 And 3 works on 6 and 3 and gives 2.
            auto ia = ToInt32(a);
            auto ib = ToInt32(b);
            if (!ia || !ib) return std::nullopt;
            std::int32_t r = op == Operation::Or ? (*ia | *ib) : op == Operation::And ? (*ia & *ib) : (*ia ^ *ib);
            return static_cast<Extended>(r);
        }
        default:
            return a;
    }
}

// Unsigned digits of the base whose value is then taken as a 32-bit two's-complement pattern.
std::optional<Extended> ParseInteger(const std::string& text, unsigned base) {
    std::uint64_t value = 0;
    for (char c : text) {
        const std::optional<unsigned> digit = DigitValue(c);
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
        // Tested per digit, so value stays under 2^32 and the multiplication above cannot wrap.
        // This matters for octal, where 11 digits can hold 33 bits.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Patterns from 80000000 up become negative: hex FFFFFFFE is -2.
    return static_cast<Extended>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

std::string ExponentSuffix(std::int32_t exponent) {
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (exponent < 0 ? "E-" : "E+") + digits;
}

}  // namespace

Calculator::Calculator() {
    valueRecycle_ = false;
    showMemorySign_ = false;
    // Sets the digit set and the length limit that InputChar checks.
    SetRadix(Radix::Dec);
    ResetMemory();
    ResetAll();
    ResetEntry();
    ShowValue();
}

void Calculator::ResetMemory() { memory_ = 0; }

void Calculator::ResetEntry() {
    // Later characters are parsed in this radix, the one the entry began with.
    entryRadix_ = radix_;
    entryText_.clear();
    input_ = 0;
    inputLoaded_ = false;
    pointEntered_ = false;
    digitCount_ = 0;
}

// Memory and radix are kept. This is also where error_ is taken back, which is why Clear, unlike
// ClearEntry, works in the error state.
void Calculator::ResetAll() {
    value_ = 0;
    pendingOp_ = Operation::None;
    error_ = false;
    ResetEntry();
}

void Calculator::Clear() {
    ResetAll();
    ShowValue();
}

void Calculator::ClearEntry() {
    if (error_) return;
    ResetEntry();
    ShowEntry();
}

EntryResult Calculator::InputChar(char c) {
    if (error_) return EntryResult::Refused;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!(*validDigits_)[static_cast<unsigned char>(c)]) return EntryResult::Refused;
    if (pendingOp_ == Operation::Equal) ResetAll();
    if (inputLoaded_) ResetEntry();
    if (digitCount_ < maxDigits_ && !(c == '.' && pointEntered_)) {
        if (entryText_ == "0") {
            entryText_.clear();
            digitCount_ = 0;
        }
        if (entryText_.empty() && c == '.') {
            entryText_ = "0";
            digitCount_ = 1;
        }
        entryText_ += c;
        if (c == '.') {
            pointEntered_ = true;
        } else {
            ++digitCount_;
        }
    }
    input_ = ParseEntry(entryRadix_, entryText_);
    ShowEntry();
    return EntryResult::Taken;
}

// Replaces the current entry by the leading characters that InputChar accepts: "12x3" in DEC loads
// 12. The pending operator stays, so a pasted number can be its second operand.
void Calculator::InputText(const std::string& text) {
    if (error_) return;
    ResetEntry();
    bool taken = false;
    for (char c : text) {
        // A full entry takes no further character, and whatever follows (a refused character
        // included) can change nothing: stop rather than parse the same entry again per byte.
        if (taken && digitCount_ >= maxDigits_) break;
        // Nor do a second point and a further leading zero change the entry.
        if (taken && ((c == '.' && pointEntered_) || (c == '0' && entryText_ == "0"))) continue;
        if (InputChar(c) == EntryResult::Refused) break;
        taken = true;
    }
    // After a result the 0 shown must be what = and the next operator use, as after a digit.
    if (!taken && pendingOp_ == Operation::Equal) ResetAll();
    // Set last because ResetAll clears the flag, and because InputChar would start a new entry for
    // each character if it were already on. From here a typed digit replaces the pasted number and
    // Backspace leaves it alone.
    inputLoaded_ = true;
    // Nothing taken: show the loaded 0 rather than leave the text from before the paste.
    if (!taken) ShowEntry();
}

void Calculator::Backspace() {
    // Only typed text can be shortened; a pasted, recalled or radix-converted operand has no
    // digits to remove.
    if (error_ || inputLoaded_ || entryText_.empty()) return;
    if (entryText_.back() == '.') {
        pointEntered_ = false;
    } else {
        --digitCount_;
    }
    entryText_.pop_back();
    ShowEntry();
    input_ = ParseEntry(entryRadix_, entryText_);
}

void Calculator::SetRadix(Radix radix) {
    if (error_ || !IsKnown(radix)) return;
    radix_ = radix;
    if (!entryText_.empty() || inputLoaded_) {
        inputLoaded_ = true;
        ShowEntry();
    } else {
        ResetEntry();
        ShowValue();
    }
    validDigits_ = &kEntryCharacters[static_cast<unsigned>(radix)];
    maxDigits_ = InfoOf(radix).maxDigits;
}

// Empty text is a valid 0; text that fails to parse, or an unknown radix, sets error_ and yields
// 0.
Extended Calculator::ParseEntry(Radix radix, const std::string& text) {
    if (text.empty()) return 0;
    std::optional<Extended> value;
    if (radix == Radix::Dec) {
        value = ParseDecimal(text);
    } else if (IsKnown(radix)) {
        value = ParseInteger(text, InfoOf(radix).base);
    }
    if (!value) {
        error_ = true;
        return 0;
    }
    return *value;
}

// Settles the operand, completes the pending operator, then applies or stores the new one. For 2 +
// 3 ×, the first call loads 2 and stores Add; the second computes 5 and stores Mul.
void Calculator::Operate(Operation op) {
    if (error_) return;
    // The host or a loaded library may have left the x87 unit at 53 bits.
    EnsureExtendedPrecision();

    if (entryText_.empty() && !inputLoaded_) {
        // Tested while op is still the key pressed, so percent without an operand does not
        // recycle. With recycling, 8 ÷ = divides 8 by itself and gives 1.
        if (valueRecycle_ && (pendingOp_ == Operation::Mul || pendingOp_ == Operation::Div) && op == Operation::Equal) {
            input_ = value_;
        } else {
            // Equal matches neither branch of the evaluation below, so value_ passes through
            // unchanged and a repeated operator key only replaces the operator.
            pendingOp_ = Operation::Equal;
        }
    }
    // Only input_ is scaled, whatever operator is pending: 50 + 10 % is 50 + 0.1 = 50.1.
    if (op == Operation::Percent) {
        input_ = input_ * kOneHundredth;
        op = Operation::Equal;
    }

    if (pendingOp_ == Operation::None) {
        value_ = input_;
    } else if (IsTwoOperand(pendingOp_)) {
        if (auto result = Compute(pendingOp_, value_, input_)) {
            value_ = *result;
        } else {
            error_ = true;
        }
    }

    // Must come after the evaluation, since it zeroes input_.
    ResetEntry();
    pendingOp_ = Operation::Equal;

    // Not, Neg, Sqrt and the memory operators act on the completed value: 2 + 3 followed by Neg
    // gives -5, and 5 followed by Not gives -6.
    switch (op) {
        case Operation::Not:
            if (auto i = ToInt32(value_)) {
                value_ = static_cast<Extended>(~*i);
            } else {
                error_ = true;
            }
            break;
        case Operation::Neg:
            value_ = -value_;
            break;
        case Operation::MemAdd:
            MemoryAdd();
            break;
        case Operation::MemSub:
            MemorySubtract();
            break;
        case Operation::Sqrt:
            if (value_ < 0) {
                error_ = true;
            } else {
                value_ = std::sqrt(value_);  // sqrt(-0) is -0
            }
            break;
        default:
            // = and percent show the result; a two-operand operator is now pending.
            if (op <= Operation::Xor) pendingOp_ = op;
            break;
    }
    ShowValue();
}

void Calculator::MemoryClear() {
    if (error_) return;
    ResetMemory();
}

void Calculator::MemoryRecall() {
    if (error_) return;
    if (pendingOp_ == Operation::Equal) ResetAll();
    // Has to precede the load, because it clears both input_ and inputLoaded_.
    ResetEntry();
    input_ = memory_;
    inputLoaded_ = true;
    ShowEntry();
}

void Calculator::MemoryAdd() {
    // The sum is checked before it is stored, so an overflow leaves memory_ as it was.
    if (auto sum = Finite(memory_ + value_)) {
        memory_ = *sum;
    } else {
        error_ = true;
    }
}

void Calculator::MemorySubtract() {
    if (auto difference = Finite(memory_ - value_)) {
        memory_ = *difference;
    } else {
        error_ = true;
    }
}

std::string Calculator::FormatRadixValue(Radix radix, Extended x) {
    auto i = ToInt32(x);
    if (!i || radix == Radix::Dec || !IsKnown(radix)) {
        error_ = true;
        return kErrorText;
    }
    // The integer radixes are powers of two: a digit is a few bits, no division.
    const int bits = std::countr_zero(InfoOf(radix).base);
    const std::uint32_t mask = InfoOf(radix).base - 1;
    std::uint32_t pattern = static_cast<std::uint32_t>(*i);
    char digits[32];  // 32 binary digits at most
    char* first = std::end(digits);
    do {
        *--first = kDigitCharacters[pattern & mask];
        pattern >>= bits;
    } while (pattern != 0);
    return std::string(first, std::end(digits));
}

void Calculator::FormatForDisplay(Extended x) {
    if (radix_ == Radix::Dec) {
        // An operator after an operator, = after =, shows the value it showed: made once.
        const ExtendedBits bits = BitsOf(x);
        if (!lastDecimal_ || lastDecimal_->first != bits) lastDecimal_.emplace(bits, FormatDecimal(x));
        displayText_ = lastDecimal_->second.text;
        displayExponent_ = lastDecimal_->second.exponent;
    } else {
        displayText_ = FormatRadixValue(radix_, x);
        displayExponent_ = 0;
    }
}

void Calculator::FinishDisplay(bool copyExponent) {
    if (error_) {
        displayText_ = kErrorText;
        copyText_.clear();
        exponentText_.clear();
    } else if (displayExponent_ == 0) {
        exponentText_.clear();
        if (std::find(displayText_.begin(), displayText_.end(), '.') == displayText_.end()) displayText_ += '.';
    } else {
        exponentText_ = ExponentSuffix(displayExponent_);
        if (copyExponent) copyText_ += exponentText_;
    }
}

void Calculator::ShowValue() {
    if (!error_) {
        FormatForDisplay(value_);
        // Copied before the trailing point is added, so HEX 10 displays "A." but copies "A".
        copyText_ = displayText_;
    }
    FinishDisplay(true);
}

// copyText_ always holds the last value shown by ShowValue: a loaded operand in scientific
// form changes only the display and exponentText_, never what Enter would type.
void Calculator::ShowEntry() {
    if (!error_) {
        displayExponent_ = 0;
        if (inputLoaded_) {
            FormatForDisplay(input_);
        } else if (entryText_.empty()) {
            displayText_ = "0";
        } else {
            displayText_ = entryText_;
        }
    }
    FinishDisplay(false);
}

InfoLines Calculator::InfoText() const { return InfoLines{std::string(MemorySign()), std::string(OperatorSign())}; }

std::string_view Calculator::MemorySign() const {
    if (memory_ == 0) return {};
    return !showMemorySign_ ? "M" : memory_ > 0 ? "M+" : "M-";
}

std::string_view Calculator::OperatorSign() const {
    switch (pendingOp_) {
        case Operation::Add:
            return "\uFF0B";
        case Operation::Sub:
            return "\uFF0D";
        case Operation::Mul:
            return "\u00D7";
        case Operation::Div:
            return "\u00F7";
        case Operation::Or:
            return "OR";
        case Operation::And:
            return "AND";
        case Operation::Xor:
            return "XOR";
        default:
            return {};
    }
}

// exponentText_ was made with the display's exponent: every change of that exponent ends in
// FinishDisplay.
std::string_view Calculator::BaseText() const {
    if (displayExponent_ == 0 || error_) return InfoOf(radix_).name;
    return exponentText_;
}

}  // namespace tarbelo
