// The 14-digit decimal form of an extended value, exact for every finite value.
#pragma once

#include <cstdint>
#include <string>

#include "Extended.h"

namespace tarbelo {

struct DecimalText {
    std::string text;       // mantissa, e.g. "0.3333333333333" or "1.0000000000000"
    std::int32_t exponent;  // 0 in fixed form
};

DecimalText FormatDecimal(Extended x);

}  // namespace tarbelo
