// How a failing test prints the engine's values.
#pragma once

#include <ostream>

#include "Calculator.h"

namespace tarbelo {

// "M+|＋": the memory marker, then the operator's sign.
inline void PrintTo(const InfoLines& info, std::ostream* os) { *os << info.memorySign << '|' << info.operatorSign; }

}  // namespace tarbelo
