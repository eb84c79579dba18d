// The key vocabulary of the program: keys, modifiers, a hot key and one key press, in portable
// types. A key's value is its Windows virtual-key number because the settings file stores those
// numbers; any number may occur, not only the names below.
#pragma once

#include <cstdint>
#include <optional>

namespace tarbelo {

enum class Key : std::uint16_t {
    None = 0,
    Cancel = 0x03,  // Ctrl+Break
    Back = 0x08,
    Tab = 0x09,
    Clear = 0x0C,  // the keypad's 5 without Num Lock
    Return = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Menu = 0x12,  // Alt
    Pause = 0x13,
    CapsLock = 0x14,
    Convert = 0x1C,     // 変換 of Japanese keyboards
    NonConvert = 0x1D,  // 無変換
    Escape = 0x1B,
    Space = 0x20,
    PageUp = 0x21,
    PageDown = 0x22,
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    PrintScreen = 0x2C,
    Insert = 0x2D,
    Delete = 0x2E,
    D0 = 0x30,
    D1,
    D2,
    D3,
    D4,
    D5,
    D6,
    D7,
    D8,
    D9,
    A = 0x41,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftWin = 0x5B,
    RightWin = 0x5C,
    Apps = 0x5D,
    Numpad0 = 0x60,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Multiply = 0x6A,
    Add = 0x6B,
    Separator = 0x6C,
    Subtract = 0x6D,
    Decimal = 0x6E,
    Divide = 0x6F,
    F1 = 0x70,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    NumLock = 0x90,
    ScrollLock = 0x91,
    LeftShift = 0xA0,
    RightShift = 0xA1,
    LeftControl = 0xA2,
    RightControl = 0xA3,
    LeftMenu = 0xA4,
    RightMenu = 0xA5,
    Oem1 = 0xBA,       // ; :
    OemPlus = 0xBB,    // = +
    OemComma = 0xBC,   // , <
    OemMinus = 0xBD,   // - _
    OemPeriod = 0xBE,  // . >
    Oem2 = 0xBF,       // / ?
    Oem3 = 0xC0,       // ` ~
    Oem4 = 0xDB,       // [ {
    Oem5 = 0xDC,       // \ |
    Oem6 = 0xDD,       // ] }
    Oem7 = 0xDE,       // ' "
    Oem102 = 0xE2,     // \ | beside the left Shift of 102-key boards
};

constexpr std::uint16_t KeyCode(Key key) { return static_cast<std::uint16_t>(key); }
// The key n places after key in the numbering (F1 + 3 is F4).
constexpr Key KeyAfter(Key key, int n) { return static_cast<Key>(KeyCode(key) + n); }

// Shift, Ctrl and Alt themselves, either side: never a key of their own for a hot key.
constexpr bool IsModifierKey(Key key) {
    return key == Key::Shift || key == Key::Control || key == Key::Menu ||
           (key >= Key::LeftShift && key <= Key::RightMenu);
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct HotKey {
    Key key = Key::None;  // None: no hot key
    Modifiers mods;
    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// One key press as the front end saw it. keyCharacter: the key's unshifted character, capital
// for letters, 0 for none. typed: the one character the press types with the modifiers and
// lock keys as they are (Ctrl+C types 3), none when it types none or more than one. Both ASCII.
struct KeyPress {
    Key key = Key::None;
    Modifiers mods;
    char keyCharacter = 0;
    std::optional<char> typed;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace tarbelo
