#include "ConfigDialog.h"

#include "DefaultFonts.h"

namespace tarbelo {

namespace {

// Keys that type a character, edit text or move the caret.
bool IsEveryProgramsKey(Key key) {
    // Both ends belong to the range, and the test relies on the numeric order of the Key values:
    // renumbering them changes which keys count.
    const auto in = [key](Key first, Key last) { return key >= first && key <= last; };
    return key == Key::Back || key == Key::Tab || key == Key::Return || key == Key::Escape ||
           in(Key::Space, Key::Down) ||  // Space, Page Up/Down, End, Home, the arrows
           in(Key::Insert, Key::Delete) || in(Key::D0, Key::D9) || in(Key::A, Key::Z) ||
           in(Key::Numpad0, Key::Divide) || in(Key::Oem1, Key::Oem3) ||
           in(Key::Oem4, KeyAfter(Key::Oem7, 1)) ||  // and OEM 8 after them
           key == Key::Oem102;
}

}  // namespace

// startWithSystem keeps its default of false here, since it does not come from the settings;
// ApplyTo leaves it out likewise.
ConfigValues FromSettings(const Settings& settings) {
    ConfigValues values;
    values.hotKey = settings.hotKey;
    values.digitFont = settings.digitFont;
    values.infoFont = settings.infoFont;
    values.baseFont = settings.baseFont;
    values.backColor = settings.backColor;
    values.noDirectEnter = settings.noDirectEnter;
    values.valueRecycle = settings.valueRecycle;
    values.showMemorySign = settings.showMemorySign;
    values.delivery = settings.delivery;
    return values;
}

void ApplyTo(const ConfigValues& values, Settings& settings) {
    settings.hotKey = values.hotKey;
    settings.digitFont = values.digitFont;
    settings.infoFont = values.infoFont;
    settings.baseFont = values.baseFont;
    settings.backColor = values.backColor;
    settings.noDirectEnter = values.noDirectEnter;
    settings.valueRecycle = values.valueRecycle;
    settings.showMemorySign = values.showMemorySign;
    settings.delivery = values.delivery;
}

void ResetHotKey(ConfigValues& values) { values.hotKey = kDefaultHotKey; }

void ResetDesign(ConfigValues& values) {
    values.backColor = kInfoBackground;
    values.digitFont = DefaultDigitFont();
    values.infoFont = DefaultInfoFont();
    values.baseFont = DefaultBaseFont();
}

// Shift is deliberately absent from the test: Shift+A gives true just as A does, while
// Ctrl+Shift+A gives false.
bool TakesAKeyFromEveryProgram(const HotKey& key) {
    return IsEveryProgramsKey(key.key) && !key.mods.ctrl && !key.mods.alt && !key.mods.win;
}

std::optional<HotKey> EditHotKeyField(Key key, Modifiers held) {
    if ((key == Key::Back || key == Key::Delete) && held == Modifiers{}) return HotKey{};
    return CaptureKey(key, held);
}

HotKey SettledHotKey(const HotKey& shown, const HotKey& before) {
    const bool modifiersAlone = IsModifierKey(shown.key) || (shown.key == Key::None && shown.mods != Modifiers{});
    return modifiersAlone ? before : shown;
}

std::optional<HotKey> CaptureKey(Key key, Modifiers held) {
    if (IsModifierKey(key)) return std::nullopt;
    return HotKey{key, held};
}

}  // namespace tarbelo
