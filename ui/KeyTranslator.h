// What the platform's keyboard layout says about a key press.
#pragma once

#include <cstdint>
#include <optional>

namespace tarbelo {

class KeyTranslator {
public:
    virtual ~KeyTranslator() = default;
    // Low byte of MapVirtualKey(vk, MAPVK_VK_TO_CHAR): the unshifted character, capital for
    // letters; 0 for a key without one.
    virtual unsigned char KeyCharacter(std::uint16_t vk) = 0;
    // ToAscii with the current keyboard state: the character only when exactly one is produced.
    virtual std::optional<unsigned char> TypedCharacter(std::uint16_t vk) = 0;
};

}  // namespace tarbelo
