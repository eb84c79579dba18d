// Calculator: the calculator engine. Registers, digit entry, operators, memory, error
// state and the display texts. Knows nothing of keys or windows; never throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Extended.h"
#include "FormatDecimal.h"

namespace tarbelo {

// The info label's two lines: the memory marker (M, M+ or M-) over the pending operator's sign;
// either may be empty.
struct InfoLines {
    std::string memorySign;
    std::string operatorSign;
    friend bool operator==(const InfoLines&, const InfoLines&) = default;
};

enum class Radix : std::uint8_t { Dec = 0, Hex = 1, Bin = 2, Oct = 3 };

enum class Operation : std::uint8_t {
    None = 0,
    Equal = 1,
    Add = 2,
    Sub = 3,
    Mul = 4,
    Div = 5,
    Or = 6,
    And = 7,
    Xor = 8,
    Not = 9,
    Neg = 10,
    MemAdd = 11,
    MemSub = 12,
    Sqrt = 13,
    Percent = 14,
};

// What became of a character of digit entry. Taken includes a character the entry ignores (a
// second point, a digit beyond the limit): it is one of the radix's, and a paste goes on.
enum class EntryResult { Taken, Refused };

class Calculator {
public:
    Calculator();

    // Entry (digits, paste, deletion, radix).
    void ResetMemory();
    void ResetEntry();
    void ResetAll();
    void Clear();
    void ClearEntry();
    EntryResult InputChar(char c);
    void InputText(const std::string& text);
    void Backspace();
    void SetRadix(Radix radix);

    // Evaluation and memory.
    void Operate(Operation op);
    void MemoryClear();
    void MemoryRecall();

    // Options. Value recycle: = right after x or / takes the value shown as the second operand
    // as well (3 x = gives 9, 8 / = gives 1); without it that = only ends the operation.
    void SetValueRecycle(bool on) { valueRecycle_ = on; }
    bool ValueRecycle() const { return valueRecycle_; }
    void SetShowMemorySign(bool on) { showMemorySign_ = on; }
    bool ShowMemorySign() const { return showMemorySign_; }

    // Texts the window shows and delivers.
    const std::string& DisplayText() const { return displayText_; }
    const std::string& CopyText() const { return copyText_; }
    // "E+012" while a value in scientific form is shown, else "".
    const std::string& ExponentText() const { return exponentText_; }
    InfoLines InfoText() const;  // UTF-8
    // The info label's lines one by one, without building them.
    std::string_view MemorySign() const;
    std::string_view OperatorSign() const;
    // The radix's name, or the exponent while a value in scientific form is shown.
    std::string_view BaseText() const;

    // Registers and state, read-only.
    Extended Value() const { return value_; }
    Extended Input() const { return input_; }
    Extended Memory() const { return memory_; }
    Radix CurrentRadix() const { return radix_; }
    Operation PendingOperation() const { return pendingOp_; }
    // A result is shown: Enter types it, a digit starts a new calculation.
    bool ShowsResult() const { return pendingOp_ == Operation::Equal; }
    bool HasError() const { return error_; }

    // Entry text conversion; sets the error state on failure. Exposed for the headless driver.
    Extended ParseEntry(Radix radix, const std::string& text);

private:
    void ShowValue();
    void ShowEntry();
    // displayText_ and displayExponent_ for a register in the current radix.
    void FormatForDisplay(Extended x);
    // The steps common to both display builders: error display, trailing point, exponent.
    void FinishDisplay(bool copyExponent);
    std::string FormatRadixValue(Radix radix, Extended x);
    void MemoryAdd();
    void MemorySubtract();

    Extended value_ = 0;
    Radix radix_ = Radix::Dec;
    Extended input_ = 0;
    Radix entryRadix_ = Radix::Dec;
    std::string entryText_;
    bool pointEntered_ = false;
    bool inputLoaded_ = false;
    std::int32_t digitCount_ = 0;
    Extended memory_ = 0;
    std::string displayText_;
    // The last value given to FormatDecimal, and its text.
    std::optional<std::pair<ExtendedBits, DecimalText>> lastDecimal_;
    std::int32_t displayExponent_ = 0;
    std::string copyText_;
    std::string exponentText_;
    Operation pendingOp_ = Operation::None;
    const std::array<bool, 256>* validDigits_ = nullptr;  // by byte, for the radix
    std::int32_t maxDigits_ = 0;
    bool valueRecycle_ = false;
    bool showMemorySign_ = false;
    bool error_ = false;
};

}  // namespace tarbelo
