// Every key of the settings file by name, with its default: the window code reads and saves
// settings through this and never spells a section or key itself.
#pragma once

#include <cstdint>

#include "common/DataUnit.h"
#include "common/Font.h"

namespace tarbelo {

class TIniFile;

// major * 1000000 + minor * 10000 + stage * 100 + build: 1.2.24.0.
inline constexpr std::int32_t ProgramVersion = 1022400;

// The values as stored; the hot key is masked to what RegisterHotKey takes only when it is
// registered.
struct Settings {
    std::int32_t hotKeyVK = 32;        // HotKey/VKCode, VK_SPACE
    std::int32_t hotKeyModifiers = 6;  // HotKey/Modifier, MOD_CONTROL + MOD_SHIFT
    std::int32_t version = 0;          // System/Version, 0 before the first start
    TColor backColor = clInfoBk;       // Design/BackColor
    bool noDirectEnter = true;         // Function/NoDirectEnter
    bool valueRecycle = true;          // Function/ValueRecycle
    bool showMemorySign = true;        // Function/ShowMemorySign
    bool trayIconVisible = true;       // Design/TrayIconVisible
    TFont digitFont = DefaultDigitFont();  // Design/DigitFont*
    TFont infoFont = DefaultInfoFont();    // Design/InfoFont*
    TFont baseFont = DefaultBaseFont();    // Design/BaseFont*
};

// In start-up's order; a missing or unreadable key gives the default above.
Settings ReadSettings(const TIniFile& file);

// The configuration dialog's OK: 30 keys, everything but Version and TrayIconVisible. The
// first refused write throws IniWriteError and the later keys are not written.
void SaveConfiguration(TIniFile& file, const Settings& settings);

// System/Version := ProgramVersion, after start-up noticed another version.
void WriteVersion(TIniFile& file);

// Design/TrayIconVisible, after the icon was hidden or shown.
void WriteTrayIconVisible(TIniFile& file, bool visible);

}  // namespace tarbelo
