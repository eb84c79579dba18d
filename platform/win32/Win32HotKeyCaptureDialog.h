// The hot-key capture dialog: takes the very next key that is not a modifier, Esc and Enter
// included, with the modifiers held; its close box cancels.
#pragma once

#include <windows.h>

#include <optional>

#include "ConfigDialog.h"

namespace tarbelo {

// Modal to owner; nullopt when closed without a key.
std::optional<HotKey> RunHotKeyCaptureDialog(HWND owner);

// The modifiers held for a key message: the thread's key state, and for WM_SYSKEYDOWN the
// context bit, which says Alt is down.
Modifiers HeldModifiers(UINT message, LPARAM lParam);

}  // namespace tarbelo
