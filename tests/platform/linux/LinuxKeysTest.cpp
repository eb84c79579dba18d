// X key events as the key map and the settings file need them: Windows' key numbers and the
// characters Windows' layout functions would give for the same press.
#include <gtest/gtest.h>

#include "LinuxKeys.h"

namespace tarbelo {
namespace {

// Keysyms (X11/keysymdef.h) and evdev keycodes + 8 of a pc105 keyboard.
constexpr std::uint32_t kKpUp = 0xFF97, kKp8 = 0xFFB8, kKpMultiply = 0xFFAA, kReturn = 0xFF0D;
constexpr std::uint32_t kF10 = 0xFFC7, kUdiaeresis = 0x00FC, kShiftL = 0xFFE1, kBackSpace = 0xFF08;

// Takes the key's keysym without modifiers and the one the press produced: Shift+8 passes '8' and
// '*'. The caller must keep them consistent with the shift flag, since nothing is derived here.
XKeyFacts Press(std::uint32_t keycode, std::uint32_t base, std::uint32_t keysym, bool shift = false,
                bool ctrl = false) {
    XKeyFacts facts;
    facts.keycode = keycode;
    facts.baseKeysym = base;
    facts.keysym = keysym;
    facts.shift = shift;
    facts.ctrl = ctrl;
    return facts;
}

TEST(TranslateKeyPress, GivesWindowsKeysAndCharactersForTheSamePresses) {
    struct Case {
        const char* what;
        XKeyFacts facts;
        Key key;
        // Belongs to the key, not to the press: it is 'A' though the press types 'a', and 0 where
        // no character is expected.
        char keyCharacter;
        // Empty when the press types nothing. Control characters count as typed: Ctrl with a
        // letter gives its place in the alphabet, so C is 3 and V is 22, with or without Shift.
        std::optional<char> typed;
    } cases[] = {
        {"a letter", Press(38, 'a', 'a'), Key::A, 'A', 'a'},
        {"Shift+8 is the 8 key typing *", Press(17, '8', '*', true), Key::D8, '8', '*'},
        {"the keypad's * ", Press(63, kKpMultiply, kKpMultiply), Key::Multiply, '*', '*'},
        {"keypad 8 with Num Lock", Press(80, kKpUp, kKp8), Key::Numpad8, 0, '8'},
        {"keypad 8 without Num Lock", Press(80, kKpUp, kKpUp), Key::Up, 0, std::nullopt},
        {"Enter", Press(36, kReturn, kReturn), Key::Return, '\r', '\r'},
        {"Ctrl+Enter types a line feed", Press(36, kReturn, kReturn, false, true), Key::Return, '\r', '\n'},
        {"Ctrl+C types 3", Press(54, 'c', 'c', false, true), Key::C, 'C', 3},
        {"Ctrl+Shift+V types 22", Press(55, 'v', 'V', true, true), Key::V, 'V', 22},
        {"Ctrl+8 types nothing", Press(17, '8', '8', false, true), Key::D8, '8', std::nullopt},
        {"Ctrl+Backspace types DEL", Press(22, kBackSpace, kBackSpace, false, true), Key::Back, '\b', 0x7F},
        {"F10", Press(76, kF10, kF10), Key::F10, 0, std::nullopt},
        {"a Shift key", Press(50, kShiftL, kShiftL, true), Key::Shift, 0, std::nullopt},
        // A German layout's u-umlaut sits where the US layout has [.
        {"punctuation of another layout by its place", Press(34, kUdiaeresis, kUdiaeresis), Key::Oem4, 0, std::nullopt},
        {"an unknown key", Press(200, 0x1008FF11, 0x1008FF11), Key::None, 0, std::nullopt},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's text tells which press
    // failed.
    for (const Case& c : cases) {
        const KeyPress press = TranslateKeyPress(c.facts);
        EXPECT_EQ(press.key, c.key) << c.what;
        EXPECT_EQ(press.keyCharacter, c.keyCharacter) << c.what;
        EXPECT_EQ(press.typed, c.typed) << c.what;
        // Of the modifiers only Ctrl is compared; Shift shows just through the expected
        // characters.
        EXPECT_EQ(press.mods.ctrl, c.facts.ctrl) << c.what;
    }
}

TEST(HotKeyText, NamesTheModifiersAndTheKey) {
    // The flags are positional: the first gives Ctrl, the second Shift and, in the next case, the
    // third Alt.
    EXPECT_EQ(HotKeyText(HotKey{Key::Space, Modifiers{true, true, false, false}}), "Ctrl + Shift + Space");
    EXPECT_EQ(HotKeyText(HotKey{Key::Multiply, Modifiers{false, false, true, false}}), "Alt + Num *");
    // A key number without a name is shown in hexadecimal, and with no modifiers there is no plus
    // sign.
    EXPECT_EQ(HotKeyText(HotKey{static_cast<Key>(0xFF), {}}), "0xFF");
    // A default-made hot key has its own text, the Japanese word for "none", rather than a number.
    EXPECT_EQ(HotKeyText(HotKey{}), "なし");
}

}  // namespace
}  // namespace tarbelo
