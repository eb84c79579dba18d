// Drives a TCalculator from a compact key script, one character per key.
#pragma once

#include <string>
#include <string_view>

#include "engine/CalcUnit.h"

namespace tarbelo::test {

// + - * / = %  operators          o a x t  OR, AND, XOR, NOT
// n  sign change   r  square root   p m v l  M+, M-, MR, MC
// c  C             e  CE            b  Backspace
// h d i k  radix hex, dec, bin, oct; a blank is ignored.
// Any other character (digits, ".", A-F, f, G...) goes to InputChar.
inline void Keys(TCalculator& calc, std::string_view keys) {
    using enum TCalcOperation;
    for (char key : keys) {
        switch (key) {
            case ' ': break;
            case '+': calc.Operate(opAdd); break;
            case '-': calc.Operate(opSub); break;
            case '*': calc.Operate(opMul); break;
            case '/': calc.Operate(opDiv); break;
            case '=': calc.Operate(opEqual); break;
            case '%': calc.Operate(opPercent); break;
            case 'o': calc.Operate(opOr); break;
            case 'a': calc.Operate(opAnd); break;
            case 'x': calc.Operate(opXor); break;
            case 't': calc.Operate(opNot); break;
            case 'n': calc.Operate(opNeg); break;
            case 'r': calc.Operate(opSqrt); break;
            case 'p': calc.Operate(opMemAdd); break;
            case 'm': calc.Operate(opMemSub); break;
            case 'v': calc.MemoryRecall(); break;
            case 'l': calc.MemoryClear(); break;
            case 'c': calc.Clear(); break;
            case 'e': calc.ClearEntry(); break;
            case 'b': calc.Backspace(); break;
            case 'h': calc.SetRadix(TRadix::rdHex); break;
            case 'd': calc.SetRadix(TRadix::rdDec); break;
            case 'i': calc.SetRadix(TRadix::rdBin); break;
            case 'k': calc.SetRadix(TRadix::rdOct); break;
            default: calc.InputChar(key); break;
        }
    }
}

inline std::string Repeat(std::string_view keys, int times) {
    std::string script;
    for (int i = 0; i < times; ++i) script += keys;
    return script;
}

}  // namespace tarbelo::test
