// FormKeyDown: the pop-up window's one keyboard handler. Turns a virtual-key code and the
// Ctrl state into engine calls, deliveries to the target window and clipboard actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarbelo {

class TCalculator;

// What the platform's keyboard layout says about a key press.
class KeyTranslator {
public:
    virtual ~KeyTranslator() = default;
    // Low byte of MapVirtualKey(vk, MAPVK_VK_TO_CHAR): the unshifted character, capital for letters.
    virtual unsigned char KeyCharacter(std::uint16_t vk) = 0;
    // ToAscii with the current keyboard state: the character only when exactly one is produced.
    virtual std::optional<unsigned char> TypedCharacter(std::uint16_t vk) = 0;
};

// The window operations the map calls.
class KeyMapHost {
public:
    virtual ~KeyMapHost() = default;
    virtual void UpdateDisplay() = 0;
    virtual void DeliverText(const std::string& text) = 0;  // PostText to the target, if any
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;  // refreshes the display itself when text was pasted
    virtual void Hide() = 0;
};

struct KeyMapOptions {
    bool noDirectEnter = true;
};

// Runs the three stages (virtual key, key character, typed character) for one key press.
void FormKeyDown(TCalculator& calc, KeyMapHost& host, KeyTranslator& keys, std::uint16_t vk,
                 bool ctrl, const KeyMapOptions& options);

}  // namespace tarbelo
