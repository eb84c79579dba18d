// Plain values that cross the platform boundary: window identities, and the geometry with them.
#pragma once

#include <cstdint>

#include "Geometry.h"

namespace tarbelo {

// An opaque window identity of the platform; 0 means none.
using WindowRef = std::uintptr_t;

}  // namespace tarbelo
