// Plain values that cross the platform boundary: window identities, and the geometry with them.
#pragma once

#include <cstdint>

#include "Geometry.h"

namespace tarbelo {

// The front end's identity of a window (Win32: its handle, X: its id); opaque to the logic.
// None: no window.
enum class WindowRef : std::uintptr_t { None = 0 };

}  // namespace tarbelo
