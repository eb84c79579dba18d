// Every key of the settings file by name, with its default: the window code reads and saves
// settings through this and never spells a section or key itself.
#pragma once

#include <cstdint>

#include "DefaultFonts.h"
#include "Font.h"
#include "Keys.h"

namespace tarbelo {

class IniFile;

// Function/Delivery: how a result reaches the window it is typed into. The numbers are stored.
enum class DeliveryOption : std::int32_t {
    Automatic = 0,  // posted characters for a classic edit control, keyboard input for the rest
    Posted = 1,     // always posted characters
    Keyboard = 2,   // always keyboard input
};

inline constexpr HotKey kDefaultHotKey{Key::Space, Modifiers{.shift = true, .ctrl = true}};

// The file's encoding of a hot key: a virtual-key number and RegisterHotKey's MOD_ bits (Alt 1,
// Ctrl 2, Shift 4). A stored number may hold more than one key and those three modifiers: the
// rest means nothing to the program and is dropped.
HotKey HotKeyFromStored(std::int32_t keyCode, std::int32_t modifiers);
std::int32_t StoredKeyCode(const HotKey& hotKey);
std::int32_t StoredModifiers(const Modifiers& modifiers);

// The values as the program uses them; the file's encodings of the hot key, the colours and the
// scripts stay in settings/.
struct Settings {
    HotKey hotKey = kDefaultHotKey;                       // HotKey/VKCode and HotKey/Modifier
    std::int32_t version = 0;                             // System/Version, 0 before the first start
    Color backColor = kInfoBackground;                    // Design/BackColor
    bool noDirectEnter = true;                            // Function/NoDirectEnter
    bool valueRecycle = true;                             // Function/ValueRecycle: 3 x = gives 9
    bool showMemorySign = true;                           // Function/ShowMemorySign
    DeliveryOption delivery = DeliveryOption::Automatic;  // Function/Delivery; unknown numbers read as this
    bool trayIconVisible = true;                          // Design/TrayIconVisible
    // Function/Accessibility, on Linux only: set in the file by hand, read at start-up.
    bool accessibility = true;
    Font digitFont = DefaultDigitFont();                  // Design/DigitFont*
    Font infoFont = DefaultInfoFont();                    // Design/InfoFont*
    Font baseFont = DefaultBaseFont();                    // Design/BaseFont*
};

// In start-up's order; a missing or unreadable key gives the default above. Removes first what
// a save killed before its end left beside the file.
Settings ReadSettings(const IniFile& file);

// The configuration dialog's OK: 31 keys, everything but Version and TrayIconVisible, in one
// replace of the file. A refused save throws IniWriteError and leaves the file as it was.
void SaveConfiguration(IniFile& file, const Settings& settings);

// System/Version := names::kProgramVersion, after start-up noticed another version.
void WriteVersion(IniFile& file);

// Design/TrayIconVisible, after the icon was hidden or shown.
void WriteTrayIconVisible(IniFile& file, bool visible);

}  // namespace tarbelo
