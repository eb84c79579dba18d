#include "Settings.h"

#include "FontSettings.h"
#include "ExternalNames.h"
#include "IniFile.h"
#include "SystemFiles.h"

namespace tarbelo {

using namespace names::ini;

namespace {

constexpr std::int32_t kModAlt = 1;
constexpr std::int32_t kModControl = 2;
constexpr std::int32_t kModShift = 4;
constexpr std::int32_t kKeyCodeMask = 0xFF;

// The enum has a fixed underlying type, so casting an arbitrary stored number is well defined; the
// switch then lets through only the named values. A stored 7 matches no case and gives the
// fallback.
DeliveryOption ReadDelivery(const IniFile& file, DeliveryOption fallback) {
    const std::int32_t stored = file.ReadInteger(kFunction, kDelivery, static_cast<std::int32_t>(fallback));
    switch (static_cast<DeliveryOption>(stored)) {
        case DeliveryOption::Automatic:
        case DeliveryOption::Posted:
        case DeliveryOption::Keyboard:
            return static_cast<DeliveryOption>(stored);
    }
    return fallback;
}

}  // namespace

// The masks drop whatever the program does not use: key code 288 (0x120) becomes 0x20, Space, and
// modifiers 14 (8 + 4 + 2) become Ctrl and Shift. The win flag stays false whatever is stored.
HotKey HotKeyFromStored(std::int32_t keyCode, std::int32_t modifiers) {
    HotKey hotKey;
    hotKey.key = static_cast<Key>(keyCode & kKeyCodeMask);
    hotKey.mods.alt = (modifiers & kModAlt) != 0;
    hotKey.mods.ctrl = (modifiers & kModControl) != 0;
    hotKey.mods.shift = (modifiers & kModShift) != 0;
    return hotKey;
}

std::int32_t StoredKeyCode(const HotKey& hotKey) { return KeyCode(hotKey.key); }

// Each modifier has its own bit, so the sum equals a bitwise or: the default Ctrl+Shift gives 2 +
// 4 = 6. The win flag has no number here and is not saved.
std::int32_t StoredModifiers(const Modifiers& modifiers) {
    return (modifiers.alt ? kModAlt : 0) + (modifiers.ctrl ? kModControl : 0) + (modifiers.shift ? kModShift : 0);
}

Settings ReadSettings(const IniFile& file) {
    sys::RemoveReplaceLeftover(file.FileName());
    const Settings defaults;
    Settings s;
    s.hotKey = HotKeyFromStored(file.ReadInteger(kHotKey, kVKCode, StoredKeyCode(defaults.hotKey)),
                                file.ReadInteger(kHotKey, kModifier, StoredModifiers(defaults.hotKey.mods)));
    s.version = file.ReadInteger(kSystem, kVersion, defaults.version);
    s.backColor = ColorFromStored(file.ReadInteger(kDesign, kBackColor, StoredColor(defaults.backColor)));
    s.noDirectEnter = file.ReadBool(kFunction, kNoDirectEnter, defaults.noDirectEnter);
    s.valueRecycle = file.ReadBool(kFunction, kValueRecycle, defaults.valueRecycle);
    s.showMemorySign = file.ReadBool(kFunction, kShowMemorySign, defaults.showMemorySign);
    s.delivery = ReadDelivery(file, defaults.delivery);
    s.trayIconVisible = file.ReadBool(kDesign, kTrayIconVisible, defaults.trayIconVisible);
    s.accessibility = file.ReadBool(kFunction, kAccessibility, defaults.accessibility);
    s.digitFont = ReadFont(file, kDesign, kDigitFont, defaults.digitFont);
    s.infoFont = ReadFont(file, kDesign, kInfoFont, defaults.infoFont);
    s.baseFont = ReadFont(file, kDesign, kBaseFont, defaults.baseFont);
    return s;
}

void SaveConfiguration(IniFile& file, const Settings& s) {
    IniFile::Batch save(file);
    file.WriteInteger(kHotKey, kVKCode, StoredKeyCode(s.hotKey));
    file.WriteInteger(kHotKey, kModifier, StoredModifiers(s.hotKey.mods));
    file.WriteInteger(kDesign, kBackColor, StoredColor(s.backColor));
    file.WriteBool(kFunction, kNoDirectEnter, s.noDirectEnter);
    file.WriteBool(kFunction, kValueRecycle, s.valueRecycle);
    file.WriteBool(kFunction, kShowMemorySign, s.showMemorySign);
    file.WriteInteger(kFunction, kDelivery, static_cast<std::int32_t>(s.delivery));
    WriteFont(file, kDesign, kDigitFont, s.digitFont);
    WriteFont(file, kDesign, kInfoFont, s.infoFont);
    WriteFont(file, kDesign, kBaseFont, s.baseFont);
    // Must stay after the last write: until here the new values exist only in the object, and an
    // exception on the way drops them all.
    save.Commit();
}

void WriteVersion(IniFile& file) { file.WriteInteger(kSystem, kVersion, names::kProgramVersion); }

void WriteTrayIconVisible(IniFile& file, bool visible) { file.WriteBool(kDesign, kTrayIconVisible, visible); }

}  // namespace tarbelo
