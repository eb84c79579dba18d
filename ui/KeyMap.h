// MapKeyPress: the pop-up window's one keyboard handler. Turns a virtual-key code and the
// Ctrl state into engine calls, deliveries to the target window and clipboard actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KeyTranslator.h"

namespace tarbelo {

class Calculator;

// The Windows virtual-key codes the map and its drivers name. Not the VK_ macros, so that
// this header can sit beside <windows.h>.
namespace vk {
inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Shift = 0x10;
inline constexpr std::uint16_t Control = 0x11;
inline constexpr std::uint16_t Menu = 0x12;  // Alt
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Prior = 0x21;  // Page Up
inline constexpr std::uint16_t Next = 0x22;   // Page Down
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Insert = 0x2D;
inline constexpr std::uint16_t Delete = 0x2E;
inline constexpr std::uint16_t F1 = 0x70;
inline constexpr std::uint16_t F9 = 0x78;
inline constexpr std::uint16_t F10 = 0x79;
inline constexpr std::uint16_t F11 = 0x7A;
inline constexpr std::uint16_t F12 = 0x7B;
// The left and right forms of Shift, Ctrl and Alt (VK_LSHIFT to VK_RMENU).
inline constexpr std::uint16_t LeftShift = 0xA0;
inline constexpr std::uint16_t RightMenu = 0xA5;
}  // namespace vk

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

// Runs the three stages (virtual key, key character, typed character) for one key press,
// always all three and in that order. Within a stage at most one row acts.
void MapKeyPress(Calculator& calc, KeyMapHost& host, KeyTranslator& keys, std::uint16_t vk,
                 bool ctrl, const KeyMapOptions& options);

}  // namespace tarbelo
