/*
 * Translates between X keysyms and the program's keys by scanning one table of rows in order, so
 * recognising a press, choosing the keysym to grab and naming a key draw on the same data. KeyOf
 * narrows a press down in steps: the keypad's current keysym, then the keysym without modifiers,
 * then the key's place on the keyboard. TranslateKeyPress builds on KeyOf and on AsciiOf to fill a
 * KeyPress with key, modifiers and characters. Nothing here keeps state between calls, but the
 * order of the rows carries meaning.
 */
#include "X11Keys.h"

#include <X11/keysym.h>

#include <cstdio>

namespace tarbelo::x11 {

namespace {

// Order matters: FirstRowOf stops at the first row of a key, so the row with the preferred keysym
// and the name must come before the key's nullptr rows. Letters are listed by their lower-case
// keysym because KeyOfKeysym folds capitals to it.
constexpr KeyRow kRows[] = {
    // Letters, digits, function keys and the keypad's digits (with Num Lock).
    {Key::A, XK_a, "A"},
    {Key::B, XK_b, "B"},
    {Key::C, XK_c, "C"},
    {Key::D, XK_d, "D"},
    {Key::E, XK_e, "E"},
    {Key::F, XK_f, "F"},
    {Key::G, XK_g, "G"},
    {Key::H, XK_h, "H"},
    {Key::I, XK_i, "I"},
    {Key::J, XK_j, "J"},
    {Key::K, XK_k, "K"},
    {Key::L, XK_l, "L"},
    {Key::M, XK_m, "M"},
    {Key::N, XK_n, "N"},
    {Key::O, XK_o, "O"},
    {Key::P, XK_p, "P"},
    {Key::Q, XK_q, "Q"},
    {Key::R, XK_r, "R"},
    {Key::S, XK_s, "S"},
    {Key::T, XK_t, "T"},
    {Key::U, XK_u, "U"},
    {Key::V, XK_v, "V"},
    {Key::W, XK_w, "W"},
    {Key::X, XK_x, "X"},
    {Key::Y, XK_y, "Y"},
    {Key::Z, XK_z, "Z"},
    {Key::D0, XK_0, "0"},
    {Key::D1, XK_1, "1"},
    {Key::D2, XK_2, "2"},
    {Key::D3, XK_3, "3"},
    {Key::D4, XK_4, "4"},
    {Key::D5, XK_5, "5"},
    {Key::D6, XK_6, "6"},
    {Key::D7, XK_7, "7"},
    {Key::D8, XK_8, "8"},
    {Key::D9, XK_9, "9"},
    {Key::F1, XK_F1, "F1"},
    {Key::F2, XK_F2, "F2"},
    {Key::F3, XK_F3, "F3"},
    {Key::F4, XK_F4, "F4"},
    {Key::F5, XK_F5, "F5"},
    {Key::F6, XK_F6, "F6"},
    {Key::F7, XK_F7, "F7"},
    {Key::F8, XK_F8, "F8"},
    {Key::F9, XK_F9, "F9"},
    {Key::F10, XK_F10, "F10"},
    {Key::F11, XK_F11, "F11"},
    {Key::F12, XK_F12, "F12"},
    {Key::F13, XK_F13, "F13"},
    {Key::F14, XK_F14, "F14"},
    {Key::F15, XK_F15, "F15"},
    {Key::F16, XK_F16, "F16"},
    {Key::F17, XK_F17, "F17"},
    {Key::F18, XK_F18, "F18"},
    {Key::F19, XK_F19, "F19"},
    {Key::F20, XK_F20, "F20"},
    {Key::F21, XK_F21, "F21"},
    {Key::F22, XK_F22, "F22"},
    {Key::F23, XK_F23, "F23"},
    {Key::F24, XK_F24, "F24"},
    {Key::Numpad0, XK_KP_0, "Num 0"},
    {Key::Numpad1, XK_KP_1, "Num 1"},
    {Key::Numpad2, XK_KP_2, "Num 2"},
    {Key::Numpad3, XK_KP_3, "Num 3"},
    {Key::Numpad4, XK_KP_4, "Num 4"},
    {Key::Numpad5, XK_KP_5, "Num 5"},
    {Key::Numpad6, XK_KP_6, "Num 6"},
    {Key::Numpad7, XK_KP_7, "Num 7"},
    {Key::Numpad8, XK_KP_8, "Num 8"},
    {Key::Numpad9, XK_KP_9, "Num 9"},
    // Keys named by their keysym, whatever the layout.
    {Key::Back, XK_BackSpace, "Backspace"},
    {Key::Tab, XK_Tab, "Tab"},
    {Key::Tab, XK_ISO_Left_Tab, nullptr},  // Shift+Tab
    {Key::Clear, XK_KP_Begin, "Clear"},    // the keypad's 5 without Num Lock: PC keyboards have no Clear
    {Key::Clear, XK_Clear, nullptr},
    {Key::Return, XK_Return, "Enter"},
    {Key::Pause, XK_Pause, "Pause"},
    {Key::CapsLock, XK_Caps_Lock, "Caps Lock"},
    {Key::Escape, XK_Escape, "Esc"},
    {Key::Space, XK_space, "Space"},
    {Key::PageUp, XK_Prior, "Page Up"},
    {Key::PageDown, XK_Next, "Page Down"},
    {Key::End, XK_End, "End"},
    {Key::Home, XK_Home, "Home"},
    {Key::Left, XK_Left, "Left"},
    {Key::Up, XK_Up, "Up"},
    {Key::Right, XK_Right, "Right"},
    {Key::Down, XK_Down, "Down"},
    {Key::PrintScreen, XK_Print, "Print Screen"},
    {Key::Insert, XK_Insert, "Insert"},
    {Key::Delete, XK_Delete, "Delete"},
    {Key::LeftWin, XK_Super_L, "Left Windows"},
    {Key::RightWin, XK_Super_R, "Right Windows"},
    {Key::Apps, XK_Menu, "Application"},
    {Key::NumLock, XK_Num_Lock, "Num Lock"},
    {Key::ScrollLock, XK_Scroll_Lock, "Scroll Lock"},
    {Key::Convert, XK_Henkan_Mode, "変換"},
    {Key::NonConvert, XK_Muhenkan, "無変換"},
    // Shift, Ctrl and Alt are one key each on Windows, whichever side; AltGr and Meta are Alt.
    {Key::Shift, XK_Shift_L, "Shift"},
    {Key::Shift, XK_Shift_R, nullptr},
    {Key::Control, XK_Control_L, "Ctrl"},
    {Key::Control, XK_Control_R, nullptr},
    {Key::Menu, XK_Alt_L, "Alt"},
    {Key::Menu, XK_Alt_R, nullptr},
    {Key::Menu, XK_ISO_Level3_Shift, nullptr},
    {Key::Menu, XK_Meta_L, nullptr},
    {Key::Menu, XK_Meta_R, nullptr},
    // The keypad's operators, and its other keys without Num Lock.
    {Key::Multiply, XK_KP_Multiply, "Num *"},
    {Key::Add, XK_KP_Add, "Num +"},
    {Key::Separator, XK_KP_Separator, "Separator"},
    {Key::Subtract, XK_KP_Subtract, "Num -"},
    {Key::Decimal, XK_KP_Decimal, "Num Del"},
    {Key::Divide, XK_KP_Divide, "Num /"},
    {Key::Return, XK_KP_Enter, nullptr},
    {Key::Delete, XK_KP_Delete, nullptr},
    {Key::Insert, XK_KP_Insert, nullptr},
    {Key::Home, XK_KP_Home, nullptr},
    {Key::End, XK_KP_End, nullptr},
    {Key::PageUp, XK_KP_Prior, nullptr},
    {Key::PageDown, XK_KP_Next, nullptr},
    {Key::Left, XK_KP_Left, nullptr},
    {Key::Up, XK_KP_Up, nullptr},
    {Key::Right, XK_KP_Right, nullptr},
    {Key::Down, XK_KP_Down, nullptr},
    // Punctuation of the US layout; other layouts' punctuation is read by its place.
    {Key::Oem1, XK_semicolon, ";"},
    {Key::OemPlus, XK_equal, "="},
    {Key::OemComma, XK_comma, ","},
    {Key::OemMinus, XK_minus, "-"},
    {Key::OemPeriod, XK_period, "."},
    {Key::Oem2, XK_slash, "/"},
    {Key::Oem3, XK_grave, "`"},
    {Key::Oem4, XK_bracketleft, "["},
    {Key::Oem5, XK_backslash, "\\"},
    {Key::Oem6, XK_bracketright, "]"},
    {Key::Oem7, XK_apostrophe, "'"},
    {Key::Oem102, XK_less, "\\ (102)"},
};

// The punctuation keys by their place (evdev keycodes + 8), for layouts that print other
// characters on them.
constexpr struct {
    // For example, the US semicolon key is evdev code 39, so X reports 39 + 8 = 47.
    std::uint32_t keycode;
    Key key;
} kPlacedKeys[] = {
    {47, Key::Oem1},      {21, Key::OemPlus}, {59, Key::OemComma}, {20, Key::OemMinus},
    {60, Key::OemPeriod}, {61, Key::Oem2},    {49, Key::Oem3},     {34, Key::Oem4},
    {51, Key::Oem5},      {35, Key::Oem6},    {48, Key::Oem7},     {94, Key::Oem102},
};

// The range takes in the keypad's movement keys as well as its digits and operators, so KeyOf can
// use it for either Num Lock state.
constexpr bool IsKeypad(std::uint32_t keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }
constexpr bool IsKeypadDigit(std::uint32_t keysym) { return keysym >= XK_KP_0 && keysym <= XK_KP_9; }

// Capitals are shifted onto the lower-case rows first: XK_A (0x41) becomes XK_a (0x61). Key::None
// means that no row has the keysym, which lets KeyOf go on to its next step.
Key KeyOfKeysym(std::uint32_t keysym) {
    if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
    for (const KeyRow& row : kRows) {
        if (row.keysym == keysym) return row.key;
    }
    return Key::None;
}

// The pointer leads into the static table, so it stays valid; null for a key without a row, and
// both callers test for that.
const KeyRow* FirstRowOf(Key key) {
    for (const KeyRow& row : kRows) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// The ASCII character of a keysym; Latin-1 keysyms equal their code point.
unsigned char AsciiOf(std::uint32_t keysym) {
    // The range is 0x20 to 0x7E, so a Latin-1 letter such as ü (0xFC) falls through to 0.
    if (keysym >= XK_space && keysym <= XK_asciitilde) return static_cast<unsigned char>(keysym);
    // XK_KP_7 gives '0' + 7, that is '7'.
    if (IsKeypadDigit(keysym)) return static_cast<unsigned char>('0' + keysym - XK_KP_0);
    switch (keysym) {
        case XK_BackSpace:
            return '\b';
        case XK_Tab:
            return '\t';
        case XK_Return:
        case XK_KP_Enter:
            return '\r';
        case XK_Escape:
            return 0x1B;
        case XK_KP_Multiply:
            return '*';
        case XK_KP_Add:
            return '+';
        case XK_KP_Subtract:
            return '-';
        case XK_KP_Decimal:
            return '.';
        case XK_KP_Divide:
            return '/';
        // 0 stands for no ASCII character; TranslateKeyPress tests for it before using the result
        // as typed text.
        default:
            return 0;
    }
}

}  // namespace

std::span<const KeyRow> KeyRows() { return kRows; }

// The order of the steps decides the key. The keypad's 7 has the base keysym XK_KP_Home, so with
// Num Lock on the base alone would read as Home; looking at the current keysym XK_KP_7 first gives
// Numpad7.
Key KeyOf(std::uint32_t baseKeysym, std::uint32_t keysym, std::uint32_t keycode) {
    // The keypad as it types now: digits with Num Lock, movement keys without.
    if (IsKeypad(keysym)) {
        // A keypad keysym without a row, such as XK_KP_Equal, goes on to the steps below.
        if (const Key key = KeyOfKeysym(keysym); key != Key::None) return key;
    }
    // The keysym without modifiers keeps Shift from hiding the key: Shift+1 on a US layout gives
    // XK_exclam, which has no row, while its base XK_1 gives D1.
    if (const Key key = KeyOfKeysym(baseKeysym); key != Key::None) return key;
    // Place comes last, so a key whose base keysym has a row keeps that meaning even on a listed
    // place. A German ü has no row and sits on keycode 34, which makes it Oem4.
    for (const auto& placed : kPlacedKeys) {
        if (placed.keycode == keycode) return placed.key;
    }
    return Key::None;
}

// The first row decides, so Return yields XK_Return and not XK_KP_Enter.
std::uint32_t KeysymOfKey(Key key) {
    const KeyRow* row = FirstRowOf(key);
    return row ? row->keysym : 0;
}

// Building the string from row->name needs a name that is not null, which holds as long as the
// first row of each key in the table has one.
std::string KeyName(Key key) {
    if (const KeyRow* row = FirstRowOf(key)) return row->name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", KeyCode(key));
    return hex;
}

// Ctrl+A arrives with base and current keysym XK_a and leaves as key A, keyCharacter 'A' and typed
// character 1.
KeyPress TranslateKeyPress(const XKeyFacts& facts) {
    KeyPress press;
    press.key = KeyOf(facts.baseKeysym, facts.keysym, facts.keycode);
    press.mods = Modifiers{facts.shift, facts.ctrl, facts.alt, facts.win};
    const unsigned char base = AsciiOf(facts.baseKeysym);
    // Only a to z are raised to capitals; digits and punctuation stay as they are, and 0 stays 0
    // for a key without an ASCII character.
    press.keyCharacter = static_cast<char>(base >= 'a' && base <= 'z' ? base - 'a' + 'A' : base);

    // What Windows' ToAscii gives: the control character of a letter (and of [ \ ]) with Ctrl,
    // else the one ASCII character typed.
    unsigned char typed = AsciiOf(facts.keysym);
    // The text steps in only when the keysym has no ASCII character. It must be one byte below
    // 0x80, so ü, two bytes in UTF-8, leaves typed at 0.
    if (typed == 0 && facts.text.size() == 1 && static_cast<unsigned char>(facts.text[0]) < 0x80) {
        typed = static_cast<unsigned char>(facts.text[0]);
    }
    if (facts.ctrl && typed != 0) {
        // Folding to a capital makes Ctrl+a and Ctrl+Shift+A give the same control character.
        const unsigned char upper =
            typed >= 'a' && typed <= 'z' ? static_cast<unsigned char>(typed - 'a' + 'A') : typed;
        // '@' to '_' is 0x40 to 0x5F, which maps onto 0 to 0x1F: '[' (0x5B) becomes 0x1B.
        if (upper >= '@' && upper <= '_') {
            press.typed = static_cast<char>(upper - '@');
        } else if (upper == '\r') {
            // Ctrl+Enter types a line feed where Enter alone types a carriage return.
            press.typed = '\n';
        } else if (upper == ' ' || upper == '\b' || upper == 0x1B) {
            // Space and Esc keep their character with Ctrl, and Backspace turns into 0x7F. Other
            // characters, such as digits, match no branch and leave press.typed at its initial
            // value.
            press.typed = static_cast<char>(upper == '\b' ? 0x7F : upper);
        }
        return press;
    }
    if (typed != 0) press.typed = static_cast<char>(typed);
    return press;
}

}  // namespace tarbelo::x11
