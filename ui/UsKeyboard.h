// UsKeyboard: the Windows US keyboard layout as a table, for drivers and tests that have no
// real keyboard. Gives what MapVirtualKey(VK_TO_CHAR) and ToAscii give there.
#pragma once

#include <cstdint>
#include <optional>

#include "KeyMap.h"

namespace tarbelo {

struct UsModifiers {
    bool shift = false;
    bool ctrl = false;
    bool capsLock = false;  // toggled on
};

class UsKeyboard final : public KeyTranslator {
public:
    void SetModifiers(UsModifiers modifiers) { modifiers_ = modifiers; }
    UsModifiers Modifiers() const { return modifiers_; }

    unsigned char KeyCharacter(std::uint16_t vk) override;
    // As ToAscii: Shift and Caps Lock select the layout's column; Ctrl gives the layout's
    // control characters (1 to 26 for letters, 27 28 29 for [ \ ], 0 30 31 with Shift on
    // 2 6 -) and nothing for the keys that have none.
    std::optional<unsigned char> TypedCharacter(std::uint16_t vk) override;

private:
    UsModifiers modifiers_;
};

// The key that types a printable ASCII character on the main block of a US keyboard, with
// Shift where the layout needs it ("*" is Shift+8, "A" Shift+A, "a" the A key alone).
struct UsKeyStroke {
    std::uint16_t vk = 0;
    bool shift = false;
    friend bool operator==(const UsKeyStroke&, const UsKeyStroke&) = default;
};

std::optional<UsKeyStroke> UsKeyForCharacter(char c);

}  // namespace tarbelo
