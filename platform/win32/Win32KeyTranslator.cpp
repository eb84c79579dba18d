#include "Win32KeyTranslator.h"

#include <windows.h>

namespace tarbelo {

unsigned char Win32KeyTranslator::KeyCharacter(std::uint16_t vk) {
    // A dead key sets the top bit of the result; the rest is still its character. Only ASCII
    // may reach the map: the low byte of a Cyrillic letter (U+0444) would read as "D".
    const UINT character = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
    return character < 0x80 ? static_cast<unsigned char>(character) : 0;
}

std::optional<unsigned char> Win32KeyTranslator::TypedCharacter(std::uint16_t vk) {
    BYTE state[256] = {};
    if (!GetKeyboardState(state)) return std::nullopt;
    WORD buffer[2] = {};
    const UINT scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    if (ToAscii(vk, scanCode, state, buffer, 0) != 1) return std::nullopt;
    // The map's rows are all ASCII; nothing of another code page may alias one.
    if (buffer[0] >= 0x80) return std::nullopt;
    return static_cast<unsigned char>(buffer[0]);
}

}  // namespace tarbelo
