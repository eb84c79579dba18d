// The US layout table against what Windows' MapVirtualKey and ToAscii give on that layout.
#include <gtest/gtest.h>

#include <optional>

#include "UsKeyboard.h"

namespace tarbelo {
namespace {

// Kept apart from a typed NUL: Shift+Ctrl+2 types character 0, which is a value, while Ctrl+2
// types nothing at all. A plain char could not tell the two.
constexpr std::optional<char> kNothing = std::nullopt;

// Keys by their virtual-key numbers, as the tables of the layout are written.
constexpr Key Vk(int code) { return static_cast<Key>(code); }

// The key is an int so that rows can mix letters, raw key numbers and KeyCode results; the loop
// turns it into a Key through Vk.
struct TypedCase {
    int vk;
    UsModifiers modifiers;
    std::optional<char> typed;
};

// Modifiers left out of the braces keep their defaults. Designated initialisers must follow the
// order of the struct's members, so a new combination names shift before ctrl and ctrl before
// capsLock.
constexpr UsModifiers kPlain{};
constexpr UsModifiers kShift{.shift = true};
constexpr UsModifiers kCtrl{.ctrl = true};
constexpr UsModifiers kShiftCtrl{.shift = true, .ctrl = true};
constexpr UsModifiers kCaps{.capsLock = true};
constexpr UsModifiers kShiftCaps{.shift = true, .capsLock = true};
constexpr UsModifiers kCtrlCaps{.ctrl = true, .capsLock = true};

TEST(UsKeyboard, TypesWhatToAsciiGivesOnTheUsLayout) {
    // Ctrl with a letter gives the low five bits of its code, whatever Shift and Caps Lock are:
    // 'V' is 0x56, so 0x16, or 22. The few symbols that answer to Ctrl follow the same sum: '^' is
    // 0x5E and gives 0x1E, but only with Shift, where that character lives, and '[' is 0x5B and
    // gives 0x1B, only without. Caps Lock swaps the case of letters and leaves '1' alone.
    const TypedCase cases[] = {
        {'A', kPlain, 'a'},
        {'A', kShift, 'A'},
        {'A', kCaps, 'A'},
        {'A', kShiftCaps, 'a'},
        {'A', kCtrl, 1},
        {'A', kShiftCtrl, 1},
        {'A', kCtrlCaps, 1},
        {'C', kCtrl, 3},
        {'V', kCtrl, 22},
        {'X', kCtrl, 24},
        {'Z', kCtrl, 26},
        {'1', kPlain, '1'},
        {'1', kShift, '!'},
        {'1', kCaps, '1'},
        {'1', kCtrl, kNothing},
        {'2', kShift, '@'},
        {'2', kCtrl, kNothing},
        {'2', kShiftCtrl, 0},
        {'5', kShift, '%'},
        {'6', kShift, '^'},
        {'6', kCtrl, kNothing},
        {'6', kShiftCtrl, 0x1E},
        {'7', kShift, '&'},
        {'8', kShift, '*'},
        {0xBD, kPlain, '-'},
        {0xBD, kShift, '_'},
        {0xBD, kCtrl, kNothing},
        {0xBD, kShiftCtrl, 0x1F},
        {0xBB, kPlain, '='},
        {0xBB, kShift, '+'},
        {0xBB, kCtrl, kNothing},
        {0xBA, kPlain, ';'},
        {0xBA, kShift, ':'},
        {0xBA, kCtrl, kNothing},
        {0xDB, kPlain, '['},
        {0xDB, kShift, '{'},
        {0xDB, kCtrl, 0x1B},
        {0xDB, kShiftCtrl, kNothing},
        {0xDD, kCtrl, 0x1D},
        {0xDC, kShift, '|'},
        {0xDC, kCtrl, 0x1C},
        {0xC0, kShift, '~'},
        {0xBC, kPlain, ','},
        {0xBE, kPlain, '.'},
        {0xBF, kPlain, '/'},
        {0xDE, kShift, '"'},
        {KeyCode(Key::Space), kCtrl, ' '},
        {KeyCode(Key::Space), kShiftCtrl, kNothing},
        {KeyCode(Key::Return), kPlain, '\r'},
        {KeyCode(Key::Return), kCtrl, '\n'},
        {KeyCode(Key::Back), kPlain, '\b'},
        {KeyCode(Key::Back), kCtrl, 0x7F},
        {KeyCode(Key::Escape), kCtrl, 0x1B},
        {KeyCode(Key::Tab), kPlain, '\t'},
        {KeyCode(Key::Tab), kCtrl, kNothing},
        {KeyCode(Key::Delete), kPlain, kNothing},
        {KeyCode(Key::PageUp), kPlain, kNothing},
        {KeyCode(Key::F9), kPlain, kNothing},
        {KeyCode(Key::Left), kCtrl, kNothing},
        {0x60 + 7, kPlain, '7'},
        {0x6A, kShift, '*'},
    };
    for (const TypedCase& c : cases) {
        // Compared as optionals, so an expected 0 does not pass for nothing typed. The modifiers
        // are printed too because many rows share a key.
        EXPECT_EQ(UsKeyPress(Vk(c.vk), c.modifiers).typed, c.typed)
            << "vk " << c.vk << " shift " << c.modifiers.shift << " ctrl " << c.modifiers.ctrl << " caps "
            << c.modifiers.capsLock;
    }
}

// Unlike the typed character, this one is a plain char with 0 for none, and letters come as
// capitals: A gives 'A' even where it types 'a'.
TEST(UsKeyboard, KeyCharacterIsTheUnshiftedCharacterWhateverTheModifiers) {
    const struct {
        int vk;
        char character;
    } cases[] = {
        {'A', 'A'},
        {'M', 'M'},
        {'R', 'R'},
        {'2', '2'},
        {0xBB, '='},
        {0xBD, '-'},
        {0xDB, '['},
        {KeyCode(Key::Return), '\r'},
        {KeyCode(Key::Space), ' '},
        {KeyCode(Key::Back), '\b'},
        {KeyCode(Key::F10), 0},
        {KeyCode(Key::Delete), 0},
        {KeyCode(Key::PageUp), 0},
    };
    // Return shows the difference under kCtrlCaps: it types '\n' with Ctrl, but its key character
    // stays '\r'.
    for (const UsModifiers modifiers : {kPlain, kShift, kShiftCtrl, kCtrlCaps}) {
        for (const auto& c : cases) EXPECT_EQ(UsKeyPress(Vk(c.vk), modifiers).keyCharacter, c.character) << c.vk;
    }
}

TEST(UsKeyboard, EveryPrintableCharacterHasAMainBlockKeyThatTypesIt) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(static_cast<char>(c));
        ASSERT_TRUE(stroke.has_value()) << static_cast<char>(c);
        // The keypad also types characters such as '7' and '*', so a lookup could find those keys
        // first. The test takes the range from Numpad0 to Divide as one run of key numbers.
        const bool keypad = stroke->key >= Key::Numpad0 && stroke->key <= Key::Divide;
        EXPECT_FALSE(keypad || stroke->key == Key::Oem102) << "not on the main block: " << static_cast<char>(c);
        // The way back: the key and Shift found for a character must type that same character,
        // with Ctrl and Caps Lock off.
        EXPECT_EQ(UsKeyPress(stroke->key, {.shift = stroke->shift}).typed, static_cast<char>(c));
    }
}

TEST(UsKeyboard, KeysForCharactersFollowTheLayout) {
    EXPECT_EQ(UsKeyForCharacter('*'), (UsKeyStroke{Key::D8, true}));
    EXPECT_EQ(UsKeyForCharacter('+'), (UsKeyStroke{Vk(0xBB), true}));
    EXPECT_EQ(UsKeyForCharacter('A'), (UsKeyStroke{Key::A, true}));
    EXPECT_EQ(UsKeyForCharacter('a'), (UsKeyStroke{Key::A, false}));
    EXPECT_EQ(UsKeyForCharacter(' '), (UsKeyStroke{Key::Space, false}));
    EXPECT_EQ(UsKeyForCharacter('\\'), (UsKeyStroke{Vk(0xDC), false}));
    EXPECT_EQ(UsKeyForCharacter('-'), (UsKeyStroke{Vk(0xBD), false}));
    // The Tab key types '\t' and Ctrl+Back types 0x7F, yet neither has a stroke here. '\xB1' is
    // -79 where char is signed, so it must be turned down before it can serve as an index.
    EXPECT_EQ(UsKeyForCharacter('\t'), std::nullopt);
    EXPECT_EQ(UsKeyForCharacter('\x7F'), std::nullopt);
    EXPECT_EQ(UsKeyForCharacter('\xB1'), std::nullopt);
}

}  // namespace
}  // namespace tarbelo
