#include "Win32KeyPress.h"

namespace tarbelo {

namespace {

char KeyCharacter(UINT vk) {
    // A dead key sets the top bit of the result; the rest is still its character. Only ASCII
    // may reach the map: the low byte of a Cyrillic letter (U+0444) would read as "D".
    const UINT character = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
    return character < 0x80 ? static_cast<char>(character) : 0;
}

std::optional<char> TypedCharacter(UINT vk, const BYTE (&state)[256]) {
    WORD buffer[2] = {};
    const UINT scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    if (ToAscii(vk, scanCode, state, buffer, 0) != 1) return std::nullopt;
    // The map's rows are all ASCII; nothing of another code page may alias one.
    if (buffer[0] >= 0x80) return std::nullopt;
    return static_cast<char>(buffer[0]);
}

}  // namespace

KeyPress KeyPressFromMessage(WPARAM virtualKey) {
    const UINT vk = static_cast<UINT>(virtualKey & 0xFFFF);
    KeyPress press;
    press.key = static_cast<Key>(vk);
    press.keyCharacter = KeyCharacter(vk);
    BYTE state[256] = {};
    if (GetKeyboardState(state)) {
        const auto down = [&state](int key) { return (state[key] & 0x80) != 0; };
        press.mods = Modifiers{down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), down(VK_LWIN) || down(VK_RWIN)};
        press.typed = TypedCharacter(vk, state);
    } else {
        press.mods.ctrl = GetKeyState(VK_CONTROL) < 0;
    }
    return press;
}

}  // namespace tarbelo
