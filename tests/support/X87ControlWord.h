// The x87 control word, for tests of the precision guard.
#pragma once

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)

namespace tarbelo::test {

inline std::uint16_t ControlWord() {
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void SetControlWord(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

}  // namespace tarbelo::test

#endif
