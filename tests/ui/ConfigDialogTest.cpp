// The configuration dialog's portable rules: what it shows of the settings, what OK applies, the default buttons and
// the capture of a key.
#include <gtest/gtest.h>

#include "ConfigDialog.h"

namespace tarbelo {
namespace {

TEST(ConfigDialog, StoredAltQShowsAsAltQAndShiftQIsSavedAsFour) {
    Settings settings;
    // In the stored form 81 is the code of Q and 1 stands for Alt; Shift is stored as 4. These are
    // the bit values Windows uses for registering hot keys.
    settings.hotKey = HotKeyFromStored(81, 1);
    const ConfigValues shown = FromSettings(settings);
    EXPECT_EQ(shown.hotKey, (HotKey{Key::Q, {.alt = true}}));

    ConfigValues edited = shown;
    edited.hotKey = HotKey{Key::Q, {.shift = true}};
    // ApplyTo() writes into the settings that were loaded, so the old Alt must be replaced and not
    // combined with Shift: 4, not 5.
    ApplyTo(edited, settings);
    EXPECT_EQ(StoredKeyCode(settings.hotKey), 81);
    EXPECT_EQ(StoredModifiers(settings.hotKey.mods), 4);
}

TEST(ConfigDialog, LoadsEverySettingItEditsAndOkAppliesThemButNotVersionOrTrayIcon) {
    Settings settings;
    // The version and the tray icon have no place in the dialog. They are set here so that the end
    // of the test can show that OK left them alone.
    settings.version = 1022400;
    settings.trayIconVisible = false;
    settings.backColor = Rgb{255, 0, 0};
    settings.noDirectEnter = false;
    settings.valueRecycle = true;
    settings.showMemorySign = false;
    settings.delivery = DeliveryOption::Posted;
    settings.digitFont.size = 20;
    settings.infoFont.name = "Arial";
    settings.baseFont.style.italic = true;

    ConfigValues values = FromSettings(settings);
    // The test never set a hot key, so this is the default that a fresh Settings carries,
    // Ctrl+Shift+Space.
    EXPECT_EQ(values.hotKey, (HotKey{Key::Space, {.shift = true, .ctrl = true}}));
    EXPECT_EQ(values.backColor, (Rgb{255, 0, 0}));
    EXPECT_FALSE(values.noDirectEnter);
    EXPECT_TRUE(values.valueRecycle);
    EXPECT_FALSE(values.showMemorySign);
    EXPECT_EQ(values.delivery, DeliveryOption::Posted);
    EXPECT_EQ(values.digitFont.size, 20);
    EXPECT_EQ(values.infoFont.name, "Arial");
    EXPECT_TRUE(values.baseFont.style.italic);

    // Each value now differs from what was loaded, so a field that ApplyTo() forgot would keep its
    // old value and fail below. The fonts are changed in one property each: size, colour and
    // script.
    values.hotKey = HotKey{Key::F1, {.ctrl = true, .alt = true}};  // Ctrl+Alt+F1
    values.backColor = Rgb{0, 255, 0};
    values.noDirectEnter = true;
    values.valueRecycle = false;
    values.showMemorySign = true;
    values.delivery = DeliveryOption::Keyboard;
    values.digitFont.size = 30;
    values.infoFont.color = Rgb{255, 0, 0};
    values.baseFont.script = Script::Western;
    ApplyTo(values, settings);
    EXPECT_EQ(settings.hotKey, (HotKey{Key::F1, {.ctrl = true, .alt = true}}));
    EXPECT_EQ(settings.backColor, (Rgb{0, 255, 0}));
    EXPECT_TRUE(settings.noDirectEnter);
    EXPECT_FALSE(settings.valueRecycle);
    EXPECT_TRUE(settings.showMemorySign);
    EXPECT_EQ(settings.delivery, DeliveryOption::Keyboard);
    EXPECT_EQ(settings.digitFont.size, 30);
    EXPECT_EQ(settings.infoFont.color, (Rgb{255, 0, 0}));
    EXPECT_EQ(settings.baseFont.script, Script::Western);
    // Both still hold what was set before loading, which shows that ApplyTo() changes the settings
    // in place and does not rebuild them from defaults.
    EXPECT_EQ(settings.version, 1022400);
    EXPECT_FALSE(settings.trayIconVisible);
}

TEST(ConfigDialog, AnEmptyHotKeyIsSavedAsZeroAndZero) {
    Settings settings;
    ConfigValues values = FromSettings(settings);
    // An empty hot key must clear the modifiers along with the key, or the default's Ctrl and
    // Shift would stay in the settings without a key.
    values.hotKey = HotKey{};
    ApplyTo(values, settings);
    EXPECT_EQ(StoredKeyCode(settings.hotKey), 0);
    EXPECT_EQ(StoredModifiers(settings.hotKey.mods), 0);
}

TEST(ConfigDialog, DefaultButtonsEachResetTheirOwnPageOnly) {
    // The values are moved away from the defaults on both pages, so that a reset reaching too far
    // shows as well as one that misses a field.
    ConfigValues values;
    values.hotKey = HotKey{Key::Q, {.alt = true}};
    values.backColor = Rgb{255, 0, 0};
    values.digitFont.name = "Arial";
    values.digitFont.size = 40;
    values.infoFont.style.underline = true;
    values.baseFont.color = Rgb{0, 255, 0};
    values.noDirectEnter = false;
    values.valueRecycle = false;
    values.showMemorySign = false;

    ConfigValues design = values;
    ResetDesign(design);
    // The default is the system colour itself, not the RGB value it has at the moment.
    EXPECT_EQ(design.backColor, SystemColor::InfoBackground);
    // The defaults as they stand in the file, not as the code that resets them makes them.
    const auto gothic = [](std::int32_t size, bool bold) {
        Font font;
        font.script = Script::Japanese;
        font.name = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";  // ＭＳ ゴシック
        font.size = size;
        font.style.bold = bold;
        return font;
    };
    EXPECT_EQ(design.digitFont, gothic(12, false));
    EXPECT_EQ(design.infoFont, gothic(6, false));
    // The base font alone is bold. The three sizes differ, so a default given to the wrong label
    // fails.
    EXPECT_EQ(design.baseFont, gothic(9, true));
    EXPECT_EQ(design.hotKey, (HotKey{Key::Q, {.alt = true}}));
    EXPECT_FALSE(design.noDirectEnter);
    EXPECT_FALSE(design.valueRecycle);
    EXPECT_FALSE(design.showMemorySign);

    ConfigValues hotKey = values;
    ResetHotKey(hotKey);
    EXPECT_EQ(hotKey.hotKey, (HotKey{Key::Space, {.shift = true, .ctrl = true}}));
    // With the old hot key put back the whole must equal the original, which covers all the other
    // fields in a single comparison.
    hotKey.hotKey = values.hotKey;
    EXPECT_EQ(hotKey, values);
}

TEST(ConfigDialog, CaptureIgnoresModifiersAloneAndTakesAnyOtherKeyWithTheModifiersHeld) {
    const Modifiers ctrlShift{.shift = true, .ctrl = true};
    // The Windows key codes for Shift, Ctrl and Alt, first the general ones and then their left
    // and right forms. A capture has to ignore both, or holding Ctrl would end it before the real
    // key is pressed.
    for (int modifier : {0x10, 0x11, 0x12, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}) {
        EXPECT_EQ(CaptureKey(static_cast<Key>(modifier), ctrlShift), std::nullopt) << modifier;
    }
    EXPECT_EQ(CaptureKey(Key::Space, ctrlShift), (HotKey{Key::Space, ctrlShift}));
    EXPECT_EQ(CaptureKey(Key::Escape, {}), (HotKey{Key::Escape, {}}));  // Esc alone is a hot key too
    EXPECT_EQ(CaptureKey(Key::Return, {}), (HotKey{Key::Return, {}}));  // and so is Enter
    EXPECT_EQ(CaptureKey(Key::Q, {.alt = true}), (HotKey{Key::Q, {.alt = true}}));
}

TEST(ConfigDialog, AKeyInTheHotKeyFieldIsTakenWithItsModifiersAndBackspaceOrDeleteAloneEmptyIt) {
    const Modifiers ctrlShift{.shift = true, .ctrl = true};
    EXPECT_EQ(EditHotKeyField(Key::Space, ctrlShift), (HotKey{Key::Space, ctrlShift}));
    // An empty HotKey is an answer, "clear the field", and differs from the nullopt below, which
    // means that the press is no key to take.
    EXPECT_EQ(EditHotKeyField(Key::Back, {}), HotKey{});
    EXPECT_EQ(EditHotKeyField(Key::Delete, {}), HotKey{});
    // With a modifier held, Delete is an ordinary key again, so Ctrl+Alt+Delete is taken and does
    // not empty the field.
    EXPECT_EQ(EditHotKeyField(Key::Delete, {.ctrl = true, .alt = true}), (HotKey{Key::Delete, {.ctrl = true, .alt = true}}));
    EXPECT_EQ(EditHotKeyField(Key::Control, {.ctrl = true}), std::nullopt);
}

TEST(ConfigDialog, AHotKeyFieldLeftWithModifiersAloneKeepsItsKeyAndAnEmptyOneHasNone) {
    // The key to fall back on when the field holds modifiers without a key. The rows that expect
    // it have modifiers set, or a modifier's own code as the key; an entirely empty field is kept
    // as a decision.
    const HotKey before{Key::Q, {.alt = true}};
    const struct {
        HotKey shown;
        HotKey settled;
    } cases[] = {
        {HotKey{Key::None, {.ctrl = true}}, before},               // Ctrl held, a page key on the way
        {HotKey{Key::None, {.shift = true, .alt = true}}, before},
        {HotKey{Key::Control, {}}, before},                         // a modifier reported as the key
        {HotKey{Key::LeftShift, {.shift = true}}, before},
        {HotKey{}, HotKey{}},                                       // emptied: no hot key
        {HotKey{Key::F2, {.ctrl = true}}, HotKey{Key::F2, {.ctrl = true}}},
        {HotKey{Key::A, {}}, HotKey{Key::A, {}}},                   // refused later, on OK
    };
    for (const auto& c : cases) {
        // A row that ends in an ordinary key passes through unchanged even if it is unfit as a hot
        // key, because refusing it is the task of another check.
        EXPECT_EQ(SettledHotKey(c.shown, before), c.settled) << KeyCode(c.shown.key);
    }
}

// Shift is tested with the bare key because Shift and a key still type or select in other
// programs. Ctrl, Alt or Win, one of them alone, is enough to lift the objection.
TEST(ConfigDialog, AKeyThatTypesOrMovesTheCaretNeedsCtrlAltOrWin) {
    const Modifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, alt{.alt = true}, win{.win = true};
    const struct {
        std::uint16_t code;
        const char* name;
    } everyProgramsKeys[] = {
        {'A', "A"},      {'Z', "Z"},     {'0', "0"},         {'9', "9"},          {0x20, "Space"},
        {0x0D, "Enter"}, {0x1B, "Esc"},  {0x09, "Tab"},      {0x08, "Backspace"}, {0x2E, "Delete"},
        {0x25, "Left"},  {0x24, "Home"}, {0x60, "keypad 0"}, {0x6B, "keypad +"},  {0xBA, "; :"},
        {0xC0, "` ~"},   {0xDB, "[ {"},  {0xDE, "' \""},     {0xDF, "OEM 8"},     {0xE2, "< >"},
    };
    for (const auto& k : everyProgramsKeys) {
        const Key key = static_cast<Key>(k.code);
        EXPECT_TRUE(TakesAKeyFromEveryProgram(HotKey{key, none})) << k.name;
        EXPECT_TRUE(TakesAKeyFromEveryProgram(HotKey{key, shift})) << "Shift+" << k.name;
        for (const Modifiers& with : {ctrl, alt, win})
            EXPECT_FALSE(TakesAKeyFromEveryProgram(HotKey{key, with})) << "Ctrl, Alt or Win+" << k.name;
    }
    const struct {
        std::uint16_t code;
        const char* name;
    } aloneIsFine[] = {
        {0, "no hot key"},
        {0x70, "F1"},
        {0x87, "F24"},
        {0x13, "Pause"},
        {0x91, "Scroll Lock"},
        {0x5D, "Apps"},
        {0xC1, "past the OEM keys"},
    };
    for (const auto& k : aloneIsFine) {
        const Key key = static_cast<Key>(k.code);
        EXPECT_FALSE(TakesAKeyFromEveryProgram(HotKey{key, none})) << k.name;
        // Shift changes nothing in this direction either: a key that is fine alone stays fine with
        // it.
        EXPECT_FALSE(TakesAKeyFromEveryProgram(HotKey{key, shift})) << "Shift+" << k.name;
    }
}

}  // namespace
}  // namespace tarbelo
