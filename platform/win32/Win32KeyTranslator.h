// The key map's view of the keyboard layout, from the thread's real keyboard state.
#pragma once

#include "KeyMap.h"

namespace tarbelo {

class Win32KeyTranslator final : public KeyTranslator {
public:
    unsigned char KeyCharacter(std::uint16_t vk) override;
    std::optional<unsigned char> TypedCharacter(std::uint16_t vk) override;
};

}  // namespace tarbelo
