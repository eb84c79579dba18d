// The hot-key capture dialog: takes the very next key that is not a modifier, with the modifiers
// held; its close box cancels.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ConfigDialog.h"

namespace tarbelo {

// Modal to owner; nullopt when closed without a key. A key that TakesAKeyFromEveryProgram is
// refused with WarnPlainHotKey, and the dialog waits for another.
std::optional<HotKey> RunHotKeyCaptureDialog(HWND owner);

// The message of a refused hot key, modal to owner.
void WarnPlainHotKey(HWND owner, const std::string& message);

// The modifiers held for a key message: the thread's key state, and for WM_SYSKEYDOWN the
// context bit, which says Alt is down.
Modifiers HeldModifiers(UINT message, LPARAM lParam);

}  // namespace tarbelo
