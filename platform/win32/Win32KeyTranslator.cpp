#include "platform/win32/Win32KeyTranslator.h"

#include <windows.h>

namespace tarbelo {

unsigned char Win32KeyTranslator::KeyCharacter(std::uint16_t vk) {
    // A dead key sets the top bit of the result; the low byte is still its character.
    return static_cast<unsigned char>(MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0xFFu);
}

std::optional<unsigned char> Win32KeyTranslator::TypedCharacter(std::uint16_t vk) {
    BYTE state[256] = {};
    if (!GetKeyboardState(state)) return std::nullopt;
    WORD buffer[2] = {};
    const UINT scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    if (ToAscii(vk, scanCode, state, buffer, 0) != 1) return std::nullopt;
    return static_cast<unsigned char>(buffer[0] & 0xFFu);
}

}  // namespace tarbelo
