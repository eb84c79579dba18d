#include "LinuxKeys.h"

#include <array>
#include <cstdio>

#include "ExternalNames.h"

namespace tarbelo {

namespace {

struct KeysymKey {
    std::uint32_t keysym;
    std::uint16_t vk;
};

// Keys named by their keysym, whatever the layout (X11/keysymdef.h values).
constexpr KeysymKey kNamedKeys[] = {
    {0xFF08, 0x08},
    {0xFF09, 0x09},
    {0xFE20, 0x09},  // BackSpace, Tab, ISO_Left_Tab (Shift+Tab)
    {0xFF0B, 0x0C},
    {0xFF0D, 0x0D},
    {0xFF13, 0x13},  // Clear, Return, Pause
    {0xFF1B, 0x1B},
    {0x0020, 0x20},  // Escape, space
    {0xFF55, 0x21},
    {0xFF56, 0x22},
    {0xFF57, 0x23},
    {0xFF50, 0x24},  // Prior, Next, End, Home
    {0xFF51, 0x25},
    {0xFF52, 0x26},
    {0xFF53, 0x27},
    {0xFF54, 0x28},  // Left, Up, Right, Down
    {0xFF61, 0x2A},
    {0xFF63, 0x2D},
    {0xFFFF, 0x2E},  // Print, Insert, Delete
    {0xFFE1, 0x10},
    {0xFFE2, 0x10},  // Shift_L, Shift_R: one key on Windows
    {0xFFE3, 0x11},
    {0xFFE4, 0x11},  // Control_L, Control_R
    {0xFFE9, 0x12},
    {0xFFEA, 0x12},
    {0xFE03, 0x12},  // Alt_L, Alt_R, ISO_Level3_Shift (AltGr)
    {0xFFE7, 0x12},
    {0xFFE8, 0x12},  // Meta_L, Meta_R
    {0xFFEB, 0x5B},
    {0xFFEC, 0x5C},
    {0xFF67, 0x5D},  // Super_L, Super_R, Menu
    {0xFFE5, 0x14},
    {0xFF7F, 0x90},
    {0xFF14, 0x91},  // Caps_Lock, Num_Lock, Scroll_Lock
    // The keypad as it types now: digits with Num Lock, movement keys without.
    {0xFF8D, 0x0D},
    {0xFFAA, 0x6A},
    {0xFFAB, 0x6B},
    {0xFFAC, 0x6C},  // KP_Enter, * + separator
    {0xFFAD, 0x6D},
    {0xFFAE, 0x6E},
    {0xFFAF, 0x6F},
    {0xFF9F, 0x2E},  // - . / KP_Delete
    {0xFF95, 0x24},
    {0xFF96, 0x25},
    {0xFF97, 0x26},
    {0xFF98, 0x27},  // KP_Home Left Up Right
    {0xFF99, 0x28},
    {0xFF9A, 0x21},
    {0xFF9B, 0x22},
    {0xFF9C, 0x23},  // KP_Down Prior Next End
    {0xFF9D, 0x0C},
    {0xFF9E, 0x2D},  // KP_Begin, KP_Insert
    // Punctuation of the US layout.
    {0x003B, 0xBA},
    {0x003D, 0xBB},
    {0x002C, 0xBC},
    {0x002D, 0xBD},
    {0x002E, 0xBE},
    {0x002F, 0xBF},
    {0x0060, 0xC0},
    {0x005B, 0xDB},
    {0x005C, 0xDC},
    {0x005D, 0xDD},
    {0x0027, 0xDE},
    {0x003C, 0xE2},
};

// The punctuation keys by their place (evdev keycodes + 8), for layouts that print other
// characters on them.
constexpr KeysymKey kPlacedKeys[] = {
    {47, 0xBA}, {21, 0xBB}, {59, 0xBC}, {20, 0xBD}, {60, 0xBE}, {61, 0xBF},
    {49, 0xC0}, {34, 0xDB}, {51, 0xDC}, {35, 0xDD}, {48, 0xDE}, {94, 0xE2},
};

constexpr bool IsKeypadDigit(std::uint32_t keysym) { return keysym >= 0xFFB0 && keysym <= 0xFFB9; }

std::uint16_t Find(const auto& table, std::uint32_t key) {
    for (const KeysymKey& entry : table) {
        if (entry.keysym == key) return entry.vk;
    }
    return 0;
}

// The ASCII character of a keysym; Latin-1 keysyms equal their code point.
unsigned char AsciiOf(std::uint32_t keysym) {
    if (keysym >= 0x20 && keysym <= 0x7E) return static_cast<unsigned char>(keysym);
    if (IsKeypadDigit(keysym)) return static_cast<unsigned char>('0' + keysym - 0xFFB0);
    switch (keysym) {
        case 0xFF08:
            return '\b';
        case 0xFF09:
            return '\t';
        case 0xFF0D:
        case 0xFF8D:
            return '\r';
        case 0xFF1B:
            return 0x1B;
        case 0xFFAA:
            return '*';
        case 0xFFAB:
            return '+';
        case 0xFFAD:
            return '-';
        case 0xFFAE:
            return '.';
        case 0xFFAF:
            return '/';
        default:
            return 0;
    }
}

}  // namespace

namespace {

std::uint16_t VirtualKeyOf(std::uint32_t baseKeysym, std::uint32_t keysym, std::uint32_t keycode) {
    // The keypad digits only exist with Num Lock on; without it the key is a movement key.
    if (IsKeypadDigit(keysym)) return static_cast<std::uint16_t>(0x60 + keysym - 0xFFB0);
    if (keysym >= 0xFF80 && keysym <= 0xFFBD) {
        if (const std::uint16_t vk = Find(kNamedKeys, keysym)) return vk;
    }
    if (baseKeysym >= 'a' && baseKeysym <= 'z') return static_cast<std::uint16_t>(baseKeysym - 'a' + 'A');
    if ((baseKeysym >= 'A' && baseKeysym <= 'Z') || (baseKeysym >= '0' && baseKeysym <= '9')) {
        return static_cast<std::uint16_t>(baseKeysym);
    }
    if (baseKeysym >= 0xFFBE && baseKeysym <= 0xFFD5) return static_cast<std::uint16_t>(0x70 + baseKeysym - 0xFFBE);
    if (const std::uint16_t vk = Find(kNamedKeys, baseKeysym)) return vk;
    return Find(kPlacedKeys, keycode);
}

}  // namespace

Key KeyOf(std::uint32_t baseKeysym, std::uint32_t keysym, std::uint32_t keycode) {
    return static_cast<Key>(VirtualKeyOf(baseKeysym, keysym, keycode));
}

KeyPress TranslateKeyPress(const XKeyFacts& facts) {
    KeyPress press;
    press.key = KeyOf(facts.baseKeysym, facts.keysym, facts.keycode);
    press.mods = Modifiers{facts.shift, facts.ctrl, facts.alt, facts.win};
    const unsigned char base = AsciiOf(facts.baseKeysym);
    press.keyCharacter = static_cast<char>(base >= 'a' && base <= 'z' ? base - 'a' + 'A' : base);

    // What Windows' ToAscii gives: the control character of a letter (and of [ \ ]) with Ctrl,
    // else the one ASCII character typed.
    unsigned char typed = AsciiOf(facts.keysym);
    if (typed == 0 && facts.text.size() == 1 && static_cast<unsigned char>(facts.text[0]) < 0x80) {
        typed = static_cast<unsigned char>(facts.text[0]);
    }
    if (facts.ctrl && typed != 0) {
        const unsigned char upper =
            typed >= 'a' && typed <= 'z' ? static_cast<unsigned char>(typed - 'a' + 'A') : typed;
        if (upper >= '@' && upper <= '_') {
            press.typed = static_cast<char>(upper - '@');
        } else if (upper == '\r') {
            press.typed = '\n';
        } else if (upper == ' ' || upper == '\b' || upper == 0x1B) {
            press.typed = static_cast<char>(upper == '\b' ? 0x7F : upper);
        }
        return press;
    }
    if (typed != 0) press.typed = static_cast<char>(typed);
    return press;
}

std::string KeyName(Key key) {
    const std::uint16_t vk = KeyCode(key);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    if (vk >= 0x60 && vk <= 0x69) return "Num " + std::string(1, static_cast<char>('0' + vk - 0x60));
    if (vk >= 0x70 && vk <= 0x87) return "F" + std::to_string(vk - 0x70 + 1);
    static constexpr std::pair<std::uint16_t, const char*> kNames[] = {
        {0x08, "Backspace"},
        {0x09, "Tab"},
        {0x0C, "Clear"},
        {0x0D, "Enter"},
        {0x13, "Pause"},
        {0x14, "Caps Lock"},
        {0x1B, "Esc"},
        {0x20, "Space"},
        {0x21, "Page Up"},
        {0x22, "Page Down"},
        {0x23, "End"},
        {0x24, "Home"},
        {0x25, "Left"},
        {0x26, "Up"},
        {0x27, "Right"},
        {0x28, "Down"},
        {0x2A, "Print"},
        {0x2D, "Insert"},
        {0x2E, "Delete"},
        {0x5B, "Left Windows"},
        {0x5C, "Right Windows"},
        {0x5D, "Application"},
        {0x6A, "Num *"},
        {0x6B, "Num +"},
        {0x6C, "Separator"},
        {0x6D, "Num -"},
        {0x6E, "Num Del"},
        {0x6F, "Num /"},
        {0x90, "Num Lock"},
        {0x91, "Scroll Lock"},
        {0xBA, ";"},
        {0xBB, "="},
        {0xBC, ","},
        {0xBD, "-"},
        {0xBE, "."},
        {0xBF, "/"},
        {0xC0, "`"},
        {0xDB, "["},
        {0xDC, "\\"},
        {0xDD, "]"},
        {0xDE, "'"},
        {0xE2, "\\ (102)"},
    };
    for (const auto& [key, name] : kNames) {
        if (key == vk) return name;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", vk);
    return hex;
}

std::string HotKeyText(const HotKey& hotKey) {
    if (hotKey.key == Key::None) return names::config::kNoHotKey;
    std::string text;
    if (hotKey.mods.win) text += "Win + ";
    if (hotKey.mods.ctrl) text += "Ctrl + ";
    if (hotKey.mods.shift) text += "Shift + ";
    if (hotKey.mods.alt) text += "Alt + ";
    return text + KeyName(hotKey.key);
}

}  // namespace tarbelo
