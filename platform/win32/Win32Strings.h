// UTF-8 <-> UTF-16 at the boundary to the W API; the program's own texts are UTF-8. The
// conversion itself is the portable one of system/: malformed UTF-8 and unpaired surrogates
// come out as U+FFFD rather than failing, so a label or a message box still shows.
#pragma once

#include "Utf16.h"

namespace tarbelo {

using sys::Narrow;
using sys::Widen;

}  // namespace tarbelo
