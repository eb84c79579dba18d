// X key events in the program's words: the Windows virtual-key number of the key pressed (what
// the key map and the settings file use) and the characters the press gives. No Qt and no X
// library here: the window hands in the numbers its key event carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Keys.h"

namespace tarbelo {

// One key press as the X server reports it.
struct XKeyFacts {
    std::uint32_t keycode = 0;
    std::uint32_t baseKeysym = 0;  // the keycode's keysym without modifiers (level 0)
    std::uint32_t keysym = 0;      // the keysym the press gives with the modifiers and locks held
    std::string text;              // what the press types, UTF-8; empty when nothing
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
};

// Keysyms name the key by what its layout prints on it; punctuation of another layout (a German
// "ü") is known by its place on the keyboard, as Windows names it.
// Key::None for a key without one.
Key KeyOf(std::uint32_t baseKeysym, std::uint32_t keysym, std::uint32_t keycode);

// The characters as Windows gives them for the same key (MapVirtualKey, ToAscii).
KeyPress TranslateKeyPress(const XKeyFacts& facts);

// The key's name as the configuration dialog shows it ("Space", "F5", "A", "Num *"); the number
// in hexadecimal for a key without one.
std::string KeyName(Key key);

// "Ctrl + Shift + Space"; "なし" for no key.
std::string HotKeyText(const HotKey& hotKey);

}  // namespace tarbelo
