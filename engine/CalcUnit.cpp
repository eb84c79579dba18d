/*
 * Runs the calculator as a machine of two registers and one pending operator. Typed, pasted or
 * recalled operands land in Input; Operate applies PendingOp to Value and Input, leaves the result
 * in Value and records the next operator. ShowValue and ShowEntry then rebuild the display texts
 * from Value or from the entry. A failed step sets Error, which blocks further entry and
 * evaluation until ResetAll, reached through Clear, takes it back. Value and Input keep their full
 * extended value whatever the radix shows.
 */
#include "engine/CalcUnit.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/CommonUnit.h"
#include "common/Digits.h"
#include "common/ExactDecimal.h"

#ifdef __FAST_MATH__
#error "the engine's rounding and failure checks need IEEE arithmetic: build without -ffast-math"
#endif

namespace tarbelo {

namespace {

using enum TCalcOperation;

// The extended value nearest 1/100 (significand A3D70A3D70A3D70A); a double 0.01 would
// make percent differ from the 80-bit arithmetic everywhere else.
constexpr Extended kOneHundredth = 0.01L;

struct RadixInfo {
    const char* name;
    const char* validDigits;
    // Counts digits only; a decimal point is not included.
    std::int32_t maxDigits;
    unsigned base;
};

// Indexed by the numeric value of TRadix, so the rows must stay in the enum's order.
constexpr RadixInfo kRadixes[] = {
    {"DEC", "0123456789.", 14, 10},
    {"HEX", "0123456789ABCDEF", 8, 16},
    {"BIN", "01", 16, 2},
    {"OCT", "01234567", 11, 8},
};

bool IsKnown(TRadix radix) { return static_cast<unsigned>(radix) <= 3; }

const RadixInfo& InfoOf(TRadix radix) {
    return kRadixes[IsKnown(radix) ? static_cast<unsigned>(radix) : 0];
}

const char* const kErrorText = "- E -";

// Relies on the operators from opAdd to opXor being contiguous in the enum.
bool IsTwoOperand(TCalcOperation op) { return op >= opAdd && op <= opXor; }

// int(): truncation toward zero; nullopt outside the 32-bit range.
std::optional<std::int32_t> ToInt32(Extended x) {
    // The open bounds let fractions truncate into range: -2147483648.5 becomes -2147483648. The
    // negated test also turns NaN away, since its comparisons are false.
    if (!(x > -2147483649.0L && x < 2147483648.0L)) return std::nullopt;
    return static_cast<std::int32_t>(x);
}

std::optional<Extended> Finite(Extended x) {
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// The two-operand computations; nullopt when the step fails.
std::optional<Extended> Compute(TCalcOperation op, Extended a, Extended b) {
    switch (op) {
        case opAdd: return Finite(a + b);
        case opSub: return Finite(a - b);
        case opMul: return Finite(a * b);
        case opDiv:
            if (b == 0) return std::nullopt;  // 0 / 0 and n / 0 alike
            return Finite(a / b);
        case opOr:
        case opAnd:
        case opXor: {
            auto ia = ToInt32(a);
            auto ib = ToInt32(b);
            if (!ia || !ib) return std::nullopt;
            std::int32_t r = op == opOr ? (*ia | *ib) : op == opAnd ? (*ia & *ib) : (*ia ^ *ib);
            return static_cast<Extended>(r);
        }
        default: return a;
    }
}

// Unsigned digits of the base whose value is then taken as a 32-bit two's-complement pattern.
std::optional<Extended> ParseInteger(const std::string& text, unsigned base) {
    std::uint64_t value = 0;
    for (char c : text) {
        const std::optional<unsigned> digit = DigitValue(c);
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
        // Checking after each digit keeps value below 2^32, so the next multiplication cannot
        // overflow 64 bits. Eleven octal digits can exceed the limit: 37777777777 is FFFFFFFF and
        // yields -1, while 40000000000 fails.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<Extended>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// At least three digits are written: -7 gives E-007 and 15 gives E+015.
std::string ExponentSuffix(std::int32_t exponent) {
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (exponent < 0 ? "E-" : "E+") + digits;
}

}  // namespace

TCalculator::TCalculator() {
    ValueRecycle = false;
    ShowMemorySign = false;
    // Fills ValidDigits and MaxDigits; until then InputChar would refuse every character.
    SetRadix(TRadix::rdDec);
    ResetMemory();
    ResetAll();
    ResetEntry();
    ShowValue();
}

void TCalculator::ResetMemory() { Memory = 0; }

void TCalculator::ResetEntry() {
    // The entry remembers the radix it was started in, because Radix may change while its text is
    // still held.
    EntryRadix = Radix;
    EntryText.clear();
    Input = 0;
    InputLoaded = false;
    PointEntered = false;
    DigitCount = 0;
}

void TCalculator::ResetAll() {
    Value = 0;
    PendingOp = opNone;
    Error = false;
    ResetEntry();
}

void TCalculator::Clear() {
    ResetAll();
    ShowValue();
}

// Value and PendingOp survive, so after 5 + 3 the 3 can be replaced and the addition still
// completed.
void TCalculator::ClearEntry() {
    if (Error) return;
    ResetEntry();
    ShowEntry();
}

bool TCalculator::InputChar(char c) {
    if (Error) return true;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\0' || ValidDigits.find(c) == std::string::npos) return true;
    // A digit after a result begins a new calculation, so the old Value is dropped.
    if (PendingOp == opEqual) ResetAll();
    // A loaded operand is replaced, not extended, by typing.
    if (InputLoaded) ResetEntry();
    if (DigitCount < MaxDigits && !(c == '.' && PointEntered)) {
        // A lone leading zero is replaced, so 0 then 5 gives "5". For 0 then a point, the zero is
        // removed here and put back by the next test, giving "0." with one digit counted.
        if (EntryText == "0") {
            EntryText.clear();
            DigitCount = 0;
        }
        if (EntryText.empty() && c == '.') {
            EntryText = "0";
            DigitCount = 1;
        }
        EntryText += c;
        if (c == '.') {
            PointEntered = true;
        } else {
            ++DigitCount;
        }
    }
    // Runs even when a full entry ignored the character. It comes before ShowEntry so that an
    // octal entry too large for 32 bits shows as an error at once.
    Input = ParseEntry(EntryRadix, EntryText);
    ShowEntry();
    return false;
}

// Feeds the text through InputChar up to the first refused character, so "1,234" loads 1.
void TCalculator::InputText(const std::string& text) {
    if (Error) return;
    ResetEntry();
    bool taken = false;
    for (char c : text) {
        if (InputChar(c)) break;
        taken = true;
    }
    // Set after the loop, since InputChar would otherwise clear the entry before taking a
    // character.
    InputLoaded = true;
    // Nothing taken: show the loaded 0 rather than leave the text from before the paste.
    if (!taken) ShowEntry();
}

void TCalculator::Backspace() {
    if (Error || InputLoaded || EntryText.empty()) return;
    if (EntryText.back() == '.') {
        PointEntered = false;
    } else {
        --DigitCount;
    }
    EntryText.pop_back();
    ShowEntry();
    Input = ParseEntry(EntryRadix, EntryText);
}

// An operand in progress becomes a loaded value and is shown again in the new radix: 255 typed in
// DEC reads "FF." in HEX. Input itself is untouched, so 2.7 shows as "2." in HEX but still counts
// as 2.7. A value outside 32 bits sets Error when shown.
void TCalculator::SetRadix(TRadix radix) {
    if (Error || !IsKnown(radix)) return;
    Radix = radix;
    if (!EntryText.empty() || InputLoaded) {
        InputLoaded = true;
        ShowEntry();
    } else {
        ResetEntry();
        ShowValue();
    }
    ValidDigits = InfoOf(radix).validDigits;
    MaxDigits = InfoOf(radix).maxDigits;
}

void TCalculator::SetShowMemorySign(bool on) { ShowMemorySign = on; }

Extended TCalculator::ParseEntry(TRadix radix, const std::string& text) {
    if (text.empty()) return 0;
    std::optional<Extended> value;
    if (radix == TRadix::rdDec) {
        value = ParseDecimal(text);
    } else if (IsKnown(radix)) {
        value = ParseInteger(text, InfoOf(radix).base);
    }
    if (!value) {
        Error = true;
        return 0;
    }
    return *value;
}

void TCalculator::Operate(TCalcOperation op) {
    if (Error) return;
    // The host or a loaded library may have left the x87 unit at 53 bits.
    EnsureExtendedPrecision();

    if (EntryText.empty() && !InputLoaded) {
        // With recycling on, 5 × = uses 5 for both operands and gives 25.
        if (ValueRecycle && (PendingOp == opMul || PendingOp == opDiv) && op == opEqual) {
            Input = Value;
        } else {
            // No operand was entered, so the pending operator is dropped and Value kept: 5 +
            // followed by − only changes the operator.
            PendingOp = opEqual;
        }
    }
    // Percent scales the second operand alone: 200 × 5 % computes 200 × 0.05 = 10, and 200 + 5 %
    // gives 200.05.
    if (op == opPercent) {
        Input = Input * kOneHundredth;
        op = opEqual;
    }

    if (PendingOp == opNone) {
        Value = Input;
    } else if (IsTwoOperand(PendingOp)) {
        if (auto result = Compute(PendingOp, Value, Input)) {
            Value = *result;
        } else {
            Error = true;
        }
    }

    ResetEntry();
    // Marks Value as a finished result; the switch below replaces this only for a two-operand
    // operator.
    PendingOp = opEqual;

    // One-operand operators act on the result of the pending step, so 9 + 16 followed by the root
    // gives 5.
    switch (op) {
        case opNot:
            if (auto i = ToInt32(Value)) {
                Value = static_cast<Extended>(~*i);
            } else {
                Error = true;
            }
            break;
        case opNeg: Value = -Value; break;
        case opMemAdd: MemoryAdd(); break;
        case opMemSub: MemorySubtract(); break;
        case opSqrt:
            if (Value < 0) {
                Error = true;
            } else {
                Value = std::sqrt(Value);  // sqrt(-0) is -0
            }
            break;
        default:
            // = and percent show the result; a two-operand operator is now pending.
            if (op <= opXor) PendingOp = op;
            break;
    }
    ShowValue();
}

void TCalculator::MemoryClear() {
    if (Error) return;
    ResetMemory();
}

void TCalculator::MemoryRecall() {
    if (Error) return;
    // After a result the recalled number starts a new calculation; with a two-operand operator
    // pending it becomes the second operand.
    if (PendingOp == opEqual) ResetAll();
    ResetEntry();
    Input = Memory;
    InputLoaded = true;
    ShowEntry();
}

void TCalculator::MemoryAdd() {
    if (auto sum = Finite(Memory + Value)) {
        Memory = *sum;
    } else {
        Error = true;
    }
}

void TCalculator::MemorySubtract() {
    if (auto difference = Finite(Memory - Value)) {
        Memory = *difference;
    } else {
        Error = true;
    }
}

std::string TCalculator::FormatRadixValue(TRadix radix, Extended x) {
    auto i = ToInt32(x);
    if (!i || radix == TRadix::rdDec || !IsKnown(radix)) {
        Error = true;
        return kErrorText;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    unsigned base = InfoOf(radix).base;
    // Negative values show as their two's-complement pattern: -1 in HEX is FFFFFFFF.
    std::uint32_t pattern = static_cast<std::uint32_t>(*i);
    std::string text;
    // The body runs once even for 0, which must give "0" and not an empty text.
    do {
        text.insert(text.begin(), kDigits[pattern % base]);
        pattern /= base;
    } while (pattern != 0);
    return text;
}

void TCalculator::FormatForDisplay(Extended x) {
    if (Radix == TRadix::rdDec) {
        DecimalText d = FormatDecimal(x);
        DisplayText = d.text;
        DisplayExponent = d.exponent;
    } else {
        DisplayText = FormatRadixValue(Radix, x);
        DisplayExponent = 0;
    }
}

// Must follow the formatting, which can itself set Error. On error the copy text is emptied, so
// the error text cannot be typed out as a value.
void TCalculator::FinishDisplay(bool copyExponent) {
    if (Error) {
        DisplayText = kErrorText;
        CopyText.clear();
        ExponentText.clear();
    } else if (DisplayExponent == 0) {
        if (DisplayText.find('.') == std::string::npos) DisplayText += '.';
    } else {
        ExponentText = ExponentSuffix(DisplayExponent);
        if (copyExponent) CopyText += ExponentText;
    }
}

void TCalculator::ShowValue() {
    if (!Error) {
        FormatForDisplay(Value);
        // Taken before FinishDisplay adds a trailing point: HEX 255 shows "FF." but copies "FF".
        CopyText = DisplayText;
    }
    FinishDisplay(true);
}

// CopyText always holds the last value shown by ShowValue: a loaded operand in scientific
// form changes only the display and ExponentText, never what Enter would type.
void TCalculator::ShowEntry() {
    if (!Error) {
        DisplayExponent = 0;
        if (InputLoaded) {
            FormatForDisplay(Input);
        } else if (EntryText.empty()) {
            DisplayText = "0";
        } else {
            DisplayText = EntryText;
        }
    }
    FinishDisplay(false);
}

// The line break is present even when marker and sign are both empty, so the text has two lines in
// every state.
std::string TCalculator::GetInfoText() const {
    const char* marker = "";
    if (Memory != 0) {
        marker = !ShowMemorySign ? "M" : Memory > 0 ? "M+" : "M-";
    }
    const char* sign = "";
    switch (PendingOp) {
        case opAdd: sign = "\uFF0B"; break;
        case opSub: sign = "\uFF0D"; break;
        case opMul: sign = "\u00D7"; break;
        case opDiv: sign = "\u00F7"; break;
        case opOr: sign = "OR"; break;
        case opAnd: sign = "AND"; break;
        case opXor: sign = "XOR"; break;
        default: break;
    }
    std::string text(marker);
    text += "\r\n";
    text += sign;
    return text;
}

// In scientific form the exponent takes the place of the radix name.
std::string TCalculator::GetBaseText() const {
    if (DisplayExponent == 0 || Error) return InfoOf(Radix).name;
    return ExponentSuffix(DisplayExponent);
}

}  // namespace tarbelo
