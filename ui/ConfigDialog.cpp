#include "ConfigDialog.h"

#include "DefaultFonts.h"

namespace tarbelo {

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
}

void ResetHotKey(ConfigValues& values) { values.hotKey = kDefaultHotKey; }

void ResetDesign(ConfigValues& values) {
    values.backColor = kInfoBackground;
    values.digitFont = DefaultDigitFont();
    values.infoFont = DefaultInfoFont();
    values.baseFont = DefaultBaseFont();
}

std::optional<HotKey> CaptureKey(Key key, Modifiers held) {
    if (IsModifierKey(key)) return std::nullopt;
    return HotKey{key, held};
}

}  // namespace tarbelo
