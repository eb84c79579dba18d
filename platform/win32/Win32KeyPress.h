// A key press of the pop-up's window procedure as the portable key press, from the thread's
// keyboard layout and state.
#pragma once

#include <windows.h>

#include "Keys.h"

namespace tarbelo {

// For WM_KEYDOWN and WM_SYSKEYDOWN: the modifiers and lock keys as the message found them.
KeyPress KeyPressFromMessage(WPARAM virtualKey);

}  // namespace tarbelo
