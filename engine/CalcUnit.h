// TCalculator: the calculator engine. Registers, digit entry, operators, memory, error
// state and the display texts. Knows nothing of keys or windows; never throws.
#pragma once

#include <cstdint>
#include <string>

#include "common/Extended.h"

namespace tarbelo {

enum class TRadix : std::uint8_t { rdDec = 0, rdHex = 1, rdBin = 2, rdOct = 3 };

enum class TCalcOperation : std::uint8_t {
    opNone = 0,
    opEqual = 1,
    opAdd = 2,
    opSub = 3,
    opMul = 4,
    opDiv = 5,
    opOr = 6,
    opAnd = 7,
    opXor = 8,
    opNot = 9,
    opNeg = 10,
    opMemAdd = 11,
    opMemSub = 12,
    opSqrt = 13,
    opPercent = 14,
};

class TCalculator {
public:
    TCalculator();  // Create

    // Entry (digits, paste, deletion, radix).
    void ResetMemory();
    void ResetEntry();
    void ResetAll();
    void Clear();
    void ClearEntry();
    bool InputChar(char c);  // true when refused
    void InputText(const std::string& text);
    void Backspace();
    void SetRadix(TRadix radix);
    void SetShowMemorySign(bool on);

    // Evaluation and memory.
    void Operate(TCalcOperation op);
    void MemoryClear();
    void MemoryRecall();

    // Texts.
    std::string GetInfoText() const;  // UTF-8, two lines joined by "\r\n"
    std::string GetBaseText() const;

    // Entry text conversion; sets Error on failure. Exposed for the headless driver.
    Extended ParseEntry(TRadix radix, const std::string& text);

    // Fields the host reads (and, for ValueRecycle, writes).
    Extended Value = 0;
    TRadix Radix = TRadix::rdDec;
    Extended Input = 0;
    TRadix EntryRadix = TRadix::rdDec;
    std::string EntryText;
    bool PointEntered = false;
    bool InputLoaded = false;
    std::int32_t DigitCount = 0;
    Extended Memory = 0;
    std::string DisplayText;
    std::int32_t DisplayExponent = 0;
    std::string CopyText;
    std::string ExponentText;
    TCalcOperation PendingOp = TCalcOperation::opNone;
    std::string ValidDigits;
    std::int32_t MaxDigits = 0;
    bool ValueRecycle = false;
    bool ShowMemorySign = false;
    bool Error = false;

private:
    void ShowValue();
    void ShowEntry();
    // DisplayText and DisplayExponent for a register in the current radix.
    void FormatForDisplay(Extended x);
    // The steps common to both display builders: error display, trailing point, exponent.
    void FinishDisplay(bool copyExponent);
    std::string FormatRadixValue(TRadix radix, Extended x);
    void MemoryAdd();
    void MemorySubtract();
};

}  // namespace tarbelo
