// Typing a text into another application's window, one character message per byte.
#pragma once

#include <string_view>

#include "PlatformTypes.h"

namespace tarbelo {

// Posts one character message to a window (Win32: WM_CHAR with lParam 1).
class CharPoster {
public:
    virtual ~CharPoster() = default;
    virtual void PostChar(WindowRef window, unsigned char byte) = 0;
};

// One character message per byte, in order; nothing when window is 0.
void PostText(CharPoster& poster, WindowRef window, std::string_view text);

}  // namespace tarbelo
