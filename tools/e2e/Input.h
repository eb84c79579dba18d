// Keyboard and mouse input through SendInput: the path of a real keyboard and mouse.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "KeyScript.h"

namespace tarbelo::e2e {

// Modifiers down, key down, key up, modifiers up, in one SendInput call, with scan codes.
bool SendKeyPress(const KeyStroke& key);
// Ctrl+Shift+Space, the program's hot key, pressed on X's keyboard under Wine (SendInput
// elsewhere). True once the keys are sent, not once they arrived.
bool SendHotKey();
// Types a key line of the headless driver ("12*3{Enter}", "^c", "{{}"): the same US keys the
// driver presses, so a line that fails here replays there. Parsed whole first: a malformed
// line sends nothing. One SendInput call a key, a short gap apart. False, with the reason in
// error, on a malformed line or a refused key.
bool SendKeys(std::string_view line, std::string* error = nullptr);
bool ClickAt(POINT screen);

}  // namespace tarbelo::e2e
