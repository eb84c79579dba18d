#include "Settings.h"

#include "FontSettings.h"
#include "ExternalNames.h"
#include "IniFile.h"
#include "SystemFiles.h"

namespace tarbelo {

using namespace names::ini;

Settings ReadSettings(const IniFile& file) {
    sys::RemoveReplaceLeftover(file.FileName());
    const Settings defaults;
    Settings s;
    s.hotKeyVK = file.ReadInteger(kHotKey, kVKCode, defaults.hotKeyVK);
    s.hotKeyModifiers = file.ReadInteger(kHotKey, kModifier, defaults.hotKeyModifiers);
    s.version = file.ReadInteger(kSystem, kVersion, defaults.version);
    s.backColor = file.ReadInteger(kDesign, kBackColor, defaults.backColor);
    s.noDirectEnter = file.ReadBool(kFunction, kNoDirectEnter, defaults.noDirectEnter);
    s.valueRecycle = file.ReadBool(kFunction, kValueRecycle, defaults.valueRecycle);
    s.showMemorySign = file.ReadBool(kFunction, kShowMemorySign, defaults.showMemorySign);
    s.trayIconVisible = file.ReadBool(kDesign, kTrayIconVisible, defaults.trayIconVisible);
    s.digitFont = ReadFont(file, kDesign, kDigitFont, defaults.digitFont);
    s.infoFont = ReadFont(file, kDesign, kInfoFont, defaults.infoFont);
    s.baseFont = ReadFont(file, kDesign, kBaseFont, defaults.baseFont);
    return s;
}

void SaveConfiguration(IniFile& file, const Settings& s) {
    IniFile::Batch save(file);
    file.WriteInteger(kHotKey, kVKCode, s.hotKeyVK);
    file.WriteInteger(kHotKey, kModifier, s.hotKeyModifiers);
    file.WriteInteger(kDesign, kBackColor, s.backColor);
    file.WriteBool(kFunction, kNoDirectEnter, s.noDirectEnter);
    file.WriteBool(kFunction, kValueRecycle, s.valueRecycle);
    file.WriteBool(kFunction, kShowMemorySign, s.showMemorySign);
    WriteFont(file, kDesign, kDigitFont, s.digitFont);
    WriteFont(file, kDesign, kInfoFont, s.infoFont);
    WriteFont(file, kDesign, kBaseFont, s.baseFont);
    save.Commit();
}

void WriteVersion(IniFile& file) { file.WriteInteger(kSystem, kVersion, names::kProgramVersion); }

void WriteTrayIconVisible(IniFile& file, bool visible) { file.WriteBool(kDesign, kTrayIconVisible, visible); }

}  // namespace tarbelo
