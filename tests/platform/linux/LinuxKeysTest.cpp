// Hot keys as the Linux dialogs write them.
#include <gtest/gtest.h>

#include "LinuxKeys.h"

namespace tarbelo {
namespace {

// Checks how a hot key is written: its modifiers, then its key, with a hex code for an unnamed
// key.
TEST(HotKeyText, NamesTheModifiersAndTheKey) {
    // Modifiers takes shift, ctrl, alt, win; the text puts Win first, and Ctrl before Shift.
    EXPECT_EQ(HotKeyText(HotKey{Key::Space, Modifiers{true, true, false, false}}), "Ctrl + Shift + Space");
    EXPECT_EQ(HotKeyText(HotKey{Key::Multiply, Modifiers{false, false, true, false}}), "Alt + Num *");
    EXPECT_EQ(HotKeyText(HotKey{Key::PrintScreen, Modifiers{.ctrl = true, .win = true}}), "Win + Ctrl + Print Screen");
    EXPECT_EQ(HotKeyText(HotKey{static_cast<Key>(0xFF), {}}), "0xFF");
    EXPECT_EQ(HotKeyText(HotKey{}), "なし");
}

}  // namespace
}  // namespace tarbelo
