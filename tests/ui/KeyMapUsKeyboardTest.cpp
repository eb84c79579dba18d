// The US layout table against what Windows' MapVirtualKey and ToAscii give on that layout.
#include <gtest/gtest.h>

#include <optional>

#include "KeyMap.h"
#include "UsKeyboard.h"

namespace tarbelo {
namespace {

// A key that types nothing is a different result from one that types character 0: Shift+Ctrl+2 is
// expected to give 0, while Ctrl+2 is expected to give this.
constexpr std::optional<unsigned char> kNothing = std::nullopt;

// One row of the table: with these modifiers held, the key vk must type this character. The rows
// all run on one UsKeyboard, so each sets its modifiers before it asks.
struct TypedCase {
    std::uint16_t vk;
    UsModifiers modifiers;
    std::optional<unsigned char> typed;
};

constexpr UsModifiers kPlain{};
constexpr UsModifiers kShift{.shift = true};
constexpr UsModifiers kCtrl{.ctrl = true};
constexpr UsModifiers kShiftCtrl{.shift = true, .ctrl = true};
constexpr UsModifiers kCaps{.capsLock = true};
constexpr UsModifiers kShiftCaps{.shift = true, .capsLock = true};
constexpr UsModifiers kCtrlCaps{.ctrl = true, .capsLock = true};

TEST(KeyMap_UsKeyboard, TypesWhatToAsciiGivesOnTheUsLayout) {
    // Shift and Caps Lock cancel each other on letters, and Caps Lock alone leaves digits as they
    // are. Ctrl with a letter gives its place in the alphabet whatever Shift and Caps Lock say, so
    // C gives 3 and Z gives 26. On the other keys Ctrl has no such formula: [ gives 0x1B with Ctrl
    // but nothing with Shift+Ctrl, and 6 is the other way round.
    const TypedCase cases[] = {
        {'A', kPlain, 'a'},          {'A', kShift, 'A'},        {'A', kCaps, 'A'},
        {'A', kShiftCaps, 'a'},      {'A', kCtrl, 1},           {'A', kShiftCtrl, 1},
        {'A', kCtrlCaps, 1},         {'C', kCtrl, 3},           {'V', kCtrl, 22},
        {'X', kCtrl, 24},            {'Z', kCtrl, 26},          {'1', kPlain, '1'},
        {'1', kShift, '!'},          {'1', kCaps, '1'},         {'1', kCtrl, kNothing},
        {'2', kShift, '@'},          {'2', kCtrl, kNothing},    {'2', kShiftCtrl, 0},
        {'5', kShift, '%'},          {'6', kShift, '^'},        {'6', kCtrl, kNothing},
        {'6', kShiftCtrl, 0x1E},     {'7', kShift, '&'},        {'8', kShift, '*'},
        {0xBD, kPlain, '-'},         {0xBD, kShift, '_'},       {0xBD, kCtrl, kNothing},
        {0xBD, kShiftCtrl, 0x1F},    {0xBB, kPlain, '='},       {0xBB, kShift, '+'},
        {0xBB, kCtrl, kNothing},     {0xBA, kPlain, ';'},       {0xBA, kShift, ':'},
        {0xBA, kCtrl, kNothing},     {0xDB, kPlain, '['},       {0xDB, kShift, '{'},
        {0xDB, kCtrl, 0x1B},         {0xDB, kShiftCtrl, kNothing}, {0xDD, kCtrl, 0x1D},
        {0xDC, kShift, '|'},         {0xDC, kCtrl, 0x1C},       {0xC0, kShift, '~'},
        {0xBC, kPlain, ','},         {0xBE, kPlain, '.'},       {0xBF, kPlain, '/'},
        {0xDE, kShift, '"'},         {vk::Space, kCtrl, ' '},   {vk::Space, kShiftCtrl, kNothing},
        {vk::Return, kPlain, '\r'},  {vk::Return, kCtrl, '\n'}, {vk::Back, kPlain, '\b'},
        {vk::Back, kCtrl, 0x7F},     {vk::Escape, kCtrl, 0x1B}, {vk::Tab, kPlain, '\t'},
        {vk::Tab, kCtrl, kNothing},  {vk::Delete, kPlain, kNothing}, {vk::Prior, kPlain, kNothing},
        {vk::F9, kPlain, kNothing},  {vk::Left, kCtrl, kNothing}, {0x60 + 7, kPlain, '7'},
        {0x6A, kShift, '*'},
    };
    UsKeyboard layout;
    for (const TypedCase& c : cases) {
        // The new modifiers must replace the old ones, not add to them: the row for Ctrl+1 is
        // followed by Shift+2, which gives '@' only if Ctrl has been let go.
        layout.SetModifiers(c.modifiers);
        EXPECT_EQ(layout.TypedCharacter(c.vk), c.typed)
            << "vk " << c.vk << " shift " << c.modifiers.shift << " ctrl " << c.modifiers.ctrl
            << " caps " << c.modifiers.capsLock;
    }
}

TEST(KeyMap_UsKeyboard, KeyCharacterIsTheUnshiftedCharacterWhateverTheModifiers) {
    // Here 0 stands for a key without a character, where TypedCharacter gives an empty optional.
    // Letters come back in upper case even with no modifier held, so 'A' gives 'A' here but types
    // 'a' in the table above.
    const struct {
        std::uint16_t vk;
        unsigned char character;
    } cases[] = {
        {'A', 'A'}, {'M', 'M'}, {'R', 'R'},   {'2', '2'},   {0xBB, '='},         {0xBD, '-'},
        {0xDB, '['}, {vk::Return, '\r'}, {vk::Space, ' '}, {vk::Back, '\b'}, {vk::F10, 0},
        {vk::Delete, 0}, {vk::Prior, 0},
    };
    UsKeyboard layout;
    for (const UsModifiers modifiers : {kPlain, kShift, kShiftCtrl, kCtrlCaps}) {
        layout.SetModifiers(modifiers);
        for (const auto& c : cases) EXPECT_EQ(layout.KeyCharacter(c.vk), c.character) << c.vk;
    }
}

TEST(KeyMap_UsKeyboard, EveryPrintableCharacterHasAMainBlockKeyThatTypesIt) {
    UsKeyboard layout;
    for (int c = 0x20; c <= 0x7E; ++c) {
        // The loop is a round trip: character to key stroke, then the stroke back through the
        // layout. The ASSERT ends the test at a character without a stroke, since the lines below
        // dereference it.
        const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(static_cast<char>(c));
        ASSERT_TRUE(stroke.has_value()) << static_cast<char>(c);
        // Some characters can be typed on two keys. 0x6A also types '*', so the lookup has to pick
        // Shift+8 for it.
        const bool keypad = stroke->vk >= 0x60 && stroke->vk <= 0x6F;
        EXPECT_FALSE(keypad || stroke->vk == 0xE2)
            << "not on the main block: " << static_cast<char>(c);
        // Shift is the only modifier a stroke carries, so each printable character must be
        // reachable without Ctrl or Caps Lock.
        layout.SetModifiers({.shift = stroke->shift});
        EXPECT_EQ(layout.TypedCharacter(stroke->vk), static_cast<unsigned char>(c));
    }
}

TEST(KeyMap_UsKeyboard, KeysForCharactersFollowTheLayout) {
    EXPECT_EQ(UsKeyForCharacter('*'), (UsKeyStroke{'8', true}));
    EXPECT_EQ(UsKeyForCharacter('+'), (UsKeyStroke{0xBB, true}));
    EXPECT_EQ(UsKeyForCharacter('A'), (UsKeyStroke{'A', true}));
    EXPECT_EQ(UsKeyForCharacter('a'), (UsKeyStroke{'A', false}));
    EXPECT_EQ(UsKeyForCharacter(' '), (UsKeyStroke{vk::Space, false}));
    EXPECT_EQ(UsKeyForCharacter('\\'), (UsKeyStroke{0xDC, false}));
    EXPECT_EQ(UsKeyForCharacter('-'), (UsKeyStroke{0xBD, false}));
    // The Tab key does type '\t' and Ctrl+Back types 0x7F, yet neither has a stroke: the lookup
    // covers 0x20 to 0x7E only.
    EXPECT_EQ(UsKeyForCharacter('\t'), std::nullopt);
    EXPECT_EQ(UsKeyForCharacter('\x7F'), std::nullopt);
    // Where char is signed this is a negative value, so the lookup must turn it down before using
    // it as an index.
    EXPECT_EQ(UsKeyForCharacter('\xB1'), std::nullopt);
}

}  // namespace
}  // namespace tarbelo
