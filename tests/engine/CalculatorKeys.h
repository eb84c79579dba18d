// Drives a Calculator from a compact key script, one character per key.
#pragma once

#include <string>
#include <string_view>

#include "Calculator.h"

namespace tarbelo::test {

// + - * / = %  operators          o a x t  OR, AND, XOR, NOT
// n  sign change   r  square root   p m v l  M+, M-, MR, MC
// c  C             e  CE            b  Backspace
// h d i k  radix hex, dec, bin, oct; a blank is ignored.
// Any other character (digits, ".", A-F, f, G...) goes to InputChar.
inline void Keys(Calculator& calc, std::string_view keys) {
    for (char key : keys) {
        switch (key) {
            case ' ':
                break;
            case '+':
                calc.Operate(Operation::Add);
                break;
            case '-':
                calc.Operate(Operation::Sub);
                break;
            case '*':
                calc.Operate(Operation::Mul);
                break;
            case '/':
                calc.Operate(Operation::Div);
                break;
            case '=':
                calc.Operate(Operation::Equal);
                break;
            case '%':
                calc.Operate(Operation::Percent);
                break;
            case 'o':
                calc.Operate(Operation::Or);
                break;
            case 'a':
                calc.Operate(Operation::And);
                break;
            case 'x':
                calc.Operate(Operation::Xor);
                break;
            case 't':
                calc.Operate(Operation::Not);
                break;
            case 'n':
                calc.Operate(Operation::Neg);
                break;
            case 'r':
                calc.Operate(Operation::Sqrt);
                break;
            case 'p':
                calc.Operate(Operation::MemAdd);
                break;
            case 'm':
                calc.Operate(Operation::MemSub);
                break;
            case 'v':
                calc.MemoryRecall();
                break;
            case 'l':
                calc.MemoryClear();
                break;
            case 'c':
                calc.Clear();
                break;
            case 'e':
                calc.ClearEntry();
                break;
            case 'b':
                calc.Backspace();
                break;
            case 'h':
                calc.SetRadix(Radix::Hex);
                break;
            case 'd':
                calc.SetRadix(Radix::Dec);
                break;
            case 'i':
                calc.SetRadix(Radix::Bin);
                break;
            case 'k':
                calc.SetRadix(Radix::Oct);
                break;
            default:
                calc.InputChar(key);
                break;
        }
    }
}

inline std::string Repeat(std::string_view keys, int times) {
    std::string script;
    for (int i = 0; i < times; ++i) script += keys;
    return script;
}

}  // namespace tarbelo::test
