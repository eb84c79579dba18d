// The pop-up's display as a person reads it, for screen readers: the number, its base (or
// exponent), then the operator and memory signs when they show.
#pragma once

#include <string>
#include <string_view>

#include "Calculator.h"

namespace tarbelo {

// From the labels' texts as shown: "36." with "DEC" reads "36 DEC"; "12." with the memory
// marker M, the sign × and "DEC" reads "12 DEC × M". Parts that show nothing are left out.
std::string SpokenDisplay(std::string_view display, const InfoLines& info, std::string_view base);
// The same into spoken, whose room is kept from one display to the next.
void SpokenDisplay(std::string_view display, const InfoLines& info, std::string_view base, std::string& spoken);

}  // namespace tarbelo
