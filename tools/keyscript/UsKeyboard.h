// UsKeyboard: the Windows US keyboard layout as a table, for drivers and tests that have no
// real keyboard. Makes the key press a Win32 front end makes there from MapVirtualKey
// (VK_TO_CHAR) and ToAscii.
#pragma once

#include <optional>

#include "Keys.h"

namespace tarbelo {

struct UsModifiers {
    bool shift = false;
    bool ctrl = false;
    bool capsLock = false;  // toggled on
};

// Shift and Caps Lock select the layout's column; Ctrl gives the layout's control characters
// (1 to 26 for letters, 27 28 29 for [ \ ], 0 30 31 with Shift on 2 6 -) and nothing for the
// keys that have none.
KeyPress UsKeyPress(Key key, UsModifiers modifiers);

// The key that types a printable ASCII character on the main block of a US keyboard, with
// Shift where the layout needs it ("*" is Shift+8, "A" Shift+A, "a" the A key alone).
struct UsKeyStroke {
    Key key = Key::None;
    bool shift = false;
    friend bool operator==(const UsKeyStroke&, const UsKeyStroke&) = default;
};

std::optional<UsKeyStroke> UsKeyForCharacter(char c);

}  // namespace tarbelo
