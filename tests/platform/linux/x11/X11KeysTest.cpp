// The X11 key table read in its three directions, with no X server: key events as the key map
// and the settings file need them (Windows' key numbers, the characters Windows' layout functions
// give), the keysyms the hot key grabs, and the names the dialog shows.
#include "X11Keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tarbelo::x11 {
namespace {

std::string Hex(std::uint32_t n) {
    // Room enough for any 32-bit value: "0x", eight digits and the ending null make 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", n);
    return text;
}

// Evdev keycodes + 8 of a pc105 keyboard.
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

// The key, its character and the typed character come from different facts. Shift+8 stays the 8
// key because of its base keysym, yet types an asterisk. Keypad 8 has the same base keysym with
// and without Num Lock, so there the typed keysym chooses between Numpad8 and Up. The u-umlaut is
// placed by its keycode, 34.
TEST(TranslateKeyPress, GivesWindowsKeysAndCharactersForTheSamePresses) {
    struct Case {
        const char* what;
        XKeyFacts facts;
        Key key;
        // The character of the key itself, whatever the modifiers: a letter gives its capital, and
        // 0 means that the key has none.
        char keyCharacter;
        // What the press types, or no value when it types nothing. Ctrl with a letter gives the
        // letter's place in the alphabet, so Ctrl+C is 3 and Ctrl+Shift+V is 22.
        std::optional<char> typed;
    } cases[] = {
        {"a letter", Press(38, XK_a, XK_a), Key::A, 'A', 'a'},
        {"Shift+8 is the 8 key typing *", Press(17, XK_8, XK_asterisk, true), Key::D8, '8', '*'},
        {"the keypad's * ", Press(63, XK_KP_Multiply, XK_KP_Multiply), Key::Multiply, '*', '*'},
        {"keypad 8 with Num Lock", Press(80, XK_KP_Up, XK_KP_8), Key::Numpad8, 0, '8'},
        {"keypad 8 without Num Lock", Press(80, XK_KP_Up, XK_KP_Up), Key::Up, 0, std::nullopt},
        {"keypad 5 without Num Lock", Press(84, XK_KP_Begin, XK_KP_Begin), Key::Clear, 0, std::nullopt},
        {"Enter", Press(36, XK_Return, XK_Return), Key::Return, '\r', '\r'},
        {"Ctrl+Enter types a line feed", Press(36, XK_Return, XK_Return, false, true), Key::Return, '\r', '\n'},
        {"Ctrl+C types 3", Press(54, XK_c, XK_c, false, true), Key::C, 'C', 3},
        {"Ctrl+Shift+V types 22", Press(55, XK_v, XK_V, true, true), Key::V, 'V', 22},
        {"Shift+A with no server map to ask", Press(38, XK_A, XK_A, true), Key::A, 'A', 'A'},
        {"Ctrl+8 types nothing", Press(17, XK_8, XK_8, false, true), Key::D8, '8', std::nullopt},
        {"Ctrl+Backspace types DEL", Press(22, XK_BackSpace, XK_BackSpace, false, true), Key::Back, '\b', 0x7F},
        {"F10", Press(76, XK_F10, XK_F10), Key::F10, 0, std::nullopt},
        {"Print is Print Screen, as on Windows", Press(107, XK_Print, XK_Print), Key::PrintScreen, 0, std::nullopt},
        {"Alt+Print is still the Print Screen key", Press(107, XK_Print, XK_Sys_Req), Key::PrintScreen, 0,
         std::nullopt},
        {"Henkan", Press(100, XK_Henkan_Mode, XK_Henkan_Mode), Key::Convert, 0, std::nullopt},
        {"a Shift key", Press(50, XK_Shift_L, XK_Shift_L, true), Key::Shift, 0, std::nullopt},
        {"AltGr is Alt", Press(108, XK_ISO_Level3_Shift, XK_ISO_Level3_Shift), Key::Menu, 0, std::nullopt},
        // A German layout's u-umlaut sits where the US layout has [.
        {"punctuation of another layout by its place", Press(34, XK_udiaeresis, XK_udiaeresis), Key::Oem4, 0,
         std::nullopt},
        {"an unknown key", Press(200, 0x1008FF11, 0x1008FF11), Key::None, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const KeyPress press = TranslateKeyPress(c.facts);
        EXPECT_EQ(press.key, c.key) << c.what;
        EXPECT_EQ(press.keyCharacter, c.keyCharacter) << c.what;
        EXPECT_EQ(press.typed, c.typed) << c.what;
        EXPECT_EQ(press.mods.ctrl, c.facts.ctrl) << c.what;
    }
}

// Several rows may read as one key, but a keysym may stand in only one row. The first row of a key
// is the one that counts for the way back: it supplies the keysym to grab and the name to show.
TEST(X11Keys, EachRowReadsAsItsKeyAndEachKeyGrabsAndIsNamedByItsFirstRow) {
    std::set<std::uint32_t> keysyms;
    std::map<Key, const KeyRow*> first;
    for (const KeyRow& row : KeyRows()) {
        SCOPED_TRACE("keysym " + Hex(row.keysym) + ", key " + Hex(KeyCode(row.key)));
        EXPECT_TRUE(keysyms.insert(row.keysym).second) << "two rows read the keysym";
        // Keycode 0 is no real key's place, so the keysym alone has to find the row.
        const Key read = KeyOf(row.keysym, row.keysym, 0);
        EXPECT_EQ(read, row.key);
        const std::uint32_t grabbed = KeysymOfKey(read);
        // Goes the full circle from row to key to keysym to key. If it ended elsewhere, a
        // combination captured as one key would be grabbed as another.
        EXPECT_EQ(KeyOf(grabbed, grabbed, 0), row.key) << "the grab's keysym reads as another key";
        // emplace leaves an existing entry alone and reports whether it added one, which is true
        // just for the first row of each key.
        const bool isFirst = first.emplace(row.key, &row).second;
        EXPECT_EQ(row.name != nullptr, isFirst) << "a key's name is on its first row and only there";
        if (isFirst) {
            EXPECT_EQ(grabbed, row.keysym);
            // A null name on a first row has already failed above, but the test goes on, so the
            // null must not reach the comparison.
            EXPECT_EQ(KeyName(row.key), row.name ? row.name : "");
        }
    }
}

TEST(X11Keys, EveryKeyACaptureCanProduceIsOneTheGrabCanResolve) {
    // Whatever keysym or place a press has; Shift, Ctrl and Alt alone are never captured.
    std::set<Key> produced;
    for (std::uint32_t keysym = 0; keysym <= 0xFFFF; ++keysym) {
        // Each keysym is tried as both arguments and then, on the next line, as the second alone,
        // because the two can differ in a real press. Keycode 0 keeps the place on the keyboard
        // out of it.
        produced.insert(KeyOf(keysym, keysym, 0));
        produced.insert(KeyOf(0, keysym, 0));
    }
    // With no keysym at all, only the place can name the key. X keycodes run from 8 to 255.
    for (std::uint32_t keycode = 8; keycode <= 255; ++keycode) produced.insert(KeyOf(0, 0, keycode));
    // None is the answer for a press that is not recognised, so it is no key to grab.
    produced.erase(Key::None);
    // If KeyOf recognised little or nothing, the loop below would have next to nothing to check
    // and would still pass.
    EXPECT_GT(produced.size(), 100u);
    for (Key key : produced) {
        if (IsModifierKey(key)) continue;
        EXPECT_NE(KeysymOfKey(key), 0u) << "key " << Hex(KeyCode(key)) << " is read but cannot be grabbed";
    }
}

TEST(X11Keys, GrabsTheUsKeyOfEachKindOfKeyAndNamesKeysWithoutARowByNumber) {
    const struct {
        Key key;
        // The keysym the grab looks for, or 0 for a key that has none. Letters use the lower-case
        // keysym, which is the one an unshifted key carries.
        std::uint32_t keysym;
        const char* name;
    } cases[] = {
        {Key::A, XK_a, "A"},
        {Key::Z, XK_z, "Z"},
        {Key::D0, XK_0, "0"},
        {Key::Numpad7, XK_KP_7, "Num 7"},
        {Key::F24, XK_F24, "F24"},
        {Key::PageDown, XK_Next, "Page Down"},
        {Key::Divide, XK_KP_Divide, "Num /"},
        {Key::Oem102, XK_less, "\\ (102)"},
        {Key::LeftWin, XK_Super_L, "Left Windows"},
        {Key::PrintScreen, XK_Print, "Print Screen"},
        {Key::Clear, XK_KP_Begin, "Clear"},
        {Key::NonConvert, XK_Muhenkan, "無変換"},
        {static_cast<Key>(0x07), 0, "0x07"},
        {static_cast<Key>(0xFF), 0, "0xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysymOfKey(c.key), c.keysym) << c.name;
        // A key without a row is named by its number in two hex digits at least: 0x07, where the
        // Hex helper above would write 0x7.
        EXPECT_EQ(KeyName(c.key), c.name);
    }
}

}  // namespace
}  // namespace tarbelo::x11
