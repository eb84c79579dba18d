// The one conversion between the portable rectangle and Win32's.
#pragma once

#include <windows.h>

#include "PlatformTypes.h"

namespace tarbelo {

inline RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace tarbelo
