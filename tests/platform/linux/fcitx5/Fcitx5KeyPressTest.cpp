// fcitx5's key events read as the X11 front end reads X key events: the key by the layout's
// unshifted keysym, the characters as typed. Keycodes are evdev's + 8, as fcitx5 gets them.
#include "Fcitx5KeyPress.h"

#include <gtest/gtest.h>

namespace tarbelo {
namespace {

using fcitx::KeyState;

// Feeds raw fcitx5 keys, each with a layout name, to a Fcitx5KeyReader and compares the whole
// KeyPress it returns. The rows cover plain and modified keys, a layout other than US, and
// keycodes that do not fit the keysym or the layout.
struct Case {
    const char* what;
    const char* layout;
    fcitx::Key raw;
    // The key, the modifiers, the character of the unshifted key with letters in upper case, and
    // the character typed. Shift+8 gives D8, '8' and '*'; a key without such characters gives 0
    // and nullopt.
    KeyPress expected;
};

// The order is shift, ctrl, alt, win.
const Modifiers kShift{true, false, false, false};
const Modifiers kCtrl{false, true, false, false};

TEST(Fcitx5KeyPressTest, ReadsKeysAsTheX11FrontEndDoes) {
    const Case cases[] = {
        {"a digit", "us", fcitx::Key(FcitxKey_1, KeyState::NoState, 10), {Key::D1, {}, '1', '1'}},
        {"Shift+8 types *", "us", fcitx::Key(FcitxKey_asterisk, KeyState::Shift, 17), {Key::D8, kShift, '8', '*'}},
        {"Ctrl+C types 3", "us", fcitx::Key(FcitxKey_c, KeyState::Ctrl, 54), {Key::C, kCtrl, 'C', '\x03'}},
        {"the hot key", "us", fcitx::Key(FcitxKey_space, KeyState::Ctrl_Shift, 65),
         {Key::Space, Modifiers{true, true, false, false}, ' ', ' '}},
        {"Enter", "us", fcitx::Key(FcitxKey_Return, KeyState::NoState, 36), {Key::Return, {}, '\r', '\r'}},
        {"the keypad's *", "us", fcitx::Key(FcitxKey_KP_Multiply, KeyState::NumLock, 63),
         {Key::Multiply, {}, '*', '*'}},
        {"the German layout's z where US has y", "de", fcitx::Key(FcitxKey_z, KeyState::NoState, 29), {Key::Z, {}, 'Z', 'z'}},
        {"the German u-umlaut by its place", "de", fcitx::Key(FcitxKey_udiaeresis, KeyState::NoState, 34),
         {Key::Oem4, {}, 0, std::nullopt}},
        {"a virtual keyboard's own keycode for * (the layout has 4 there): the keysym alone", "us",
         fcitx::Key(FcitxKey_asterisk, KeyState::NoState, 13), {Key::None, {}, '*', '*'}},
        {"its space on the layout's Q key", "us", fcitx::Key(FcitxKey_space, KeyState::Ctrl_Shift, 24),
         {Key::Space, Modifiers{true, true, false, false}, ' ', ' '}},
        {"a layout xkb does not know: the keysym alone", "no-such-layout", fcitx::Key(FcitxKey_7, KeyState::NoState, 16),
         {Key::D7, {}, '7', '7'}},
    };
    // One reader serves all rows, so it must follow the layout from us to de, back to us and on to
    // an unknown one.
    Fcitx5KeyReader reader;
    for (const Case& c : cases) {
        // The states must match too: NumLock in the keypad row is no modifier of the press.
        EXPECT_EQ(reader.Read(c.raw, c.layout), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tarbelo
