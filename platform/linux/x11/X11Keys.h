// The keys of an X keyboard in the program's words: one table of rows {Key, keysym, name}, read
// by the key events of every Linux front end (keysym -> Key), by the hot key grab (Key -> keysym)
// and by the dialogs (Key -> name). Plain keysym numbers in: no X connection and no toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Keys.h"

namespace tarbelo::x11 {

// A key's first row is the keysym it is grabbed by and the name it is shown by; its later rows
// are other keysyms that read as the same key (the right-hand modifiers, the keypad without
// Num Lock) and have no name of their own.
struct KeyRow {
    Key key;
    std::uint32_t keysym;
    const char* name;  // null on a key's later rows
};
std::span<const KeyRow> KeyRows();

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

// The keysym a hot key of this key grabs: what the key prints on a US keyboard (letters lower
// case); 0 when no row has the key.
std::uint32_t KeysymOfKey(Key key);

// The key's name as the configuration dialog shows it ("Space", "F5", "A", "Num *"); the number
// in hexadecimal for a key without one.
std::string KeyName(Key key);

}  // namespace tarbelo::x11
