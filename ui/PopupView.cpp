/*
 * Limits a 64-bit pixel count to 0..32767 before narrowing it.
 */
#include "PopupView.h"

#include <algorithm>

namespace tarbelo {

std::int32_t LayoutPixels(std::int64_t n) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, 32767)); }

}  // namespace tarbelo
