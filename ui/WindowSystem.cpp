/*
 * Converts points between DPIs in integer arithmetic and gives notices a default form, an
 * informational message box.
 */
#include "WindowSystem.h"

#include <algorithm>
#include <limits>

#include "ExternalNames.h"

namespace tarbelo {

namespace {

// Rounded to nearest, as MulDiv does, and kept within 32 bits.
std::int32_t Scale(std::int32_t v, std::uint32_t from, std::uint32_t to) {
    const std::int64_t product = std::int64_t{v} * to;
    const std::int64_t half = from / 2;
    // Division truncates, so a negative product is rounded by its magnitude, halves going away
    // from zero: -5 from 96 to 144 gives -((720 + 48) / 96) = -8.
    const std::int64_t q = product >= 0 ? (product + half) / from : -((-product + half) / from);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void WindowSystem::ShowNotice(const std::string& text) { ShowMessage(text, names::kApplicationTitle, MessageKind::Info); }

Point ScaleForDpi(Point p, std::uint32_t fromDpi, std::uint32_t toDpi) {
    // Scale divides by fromDpi, so a zero must stop here.
    if (fromDpi == 0 || toDpi == 0 || fromDpi == toDpi) return p;
    return Point{Scale(p.x, fromDpi, toDpi), Scale(p.y, fromDpi, toDpi)};
}

}  // namespace tarbelo
