/*
 * Answers from one constant table what a US keyboard types. TypedCharacter turns a virtual key
 * into a character by choosing one of four columns from the stored modifiers, which must therefore
 * be set before the call. KeyCharacter ignores the modifiers, and UsKeyForCharacter searches the
 * same table backwards for a key and its Shift state.
 */
#include "UsKeyboard.h"

#include <array>

namespace tarbelo {
namespace {

// Negative because 0 is a real character here: Shift+Ctrl+2 types it.
constexpr int kNone = -1;

// One key of the layout: its characters without modifiers, with Shift, with Ctrl and with
// Shift+Ctrl, kNone where the layout has none. Caps Lock swaps the first two columns of the
// keys marked for it (the letters).
struct LayoutKey {
    std::uint16_t vk;
    bool capsLock;
    // The index is 1 for Shift plus 2 for Ctrl.
    std::array<int, 4> chars;
};

// A letter's virtual key is the ASCII code of its capital. The small letter is found by offset:
// 'C' - 'A' + 'a' is 'c'. The Ctrl columns stay empty because TypedCharacter computes those
// characters.
constexpr LayoutKey Letter(char capital) {
    return {static_cast<std::uint16_t>(capital), true,
            {capital - 'A' + 'a', capital, kNone, kNone}};
}

// For keys that Caps Lock leaves alone; the Ctrl columns are empty unless given.
constexpr LayoutKey Key(std::uint16_t vk, int plain, int shifted, int ctrl = kNone,
                        int shiftCtrl = kNone) {
    return {vk, false, {plain, shifted, ctrl, shiftCtrl}};
}

constexpr std::uint16_t kOem1 = 0xBA;       // ; :
constexpr std::uint16_t kOemPlus = 0xBB;    // = +
constexpr std::uint16_t kOemComma = 0xBC;   // , <
constexpr std::uint16_t kOemMinus = 0xBD;   // - _
constexpr std::uint16_t kOemPeriod = 0xBE;  // . >
constexpr std::uint16_t kOem2 = 0xBF;       // / ?
constexpr std::uint16_t kOem3 = 0xC0;       // ` ~
constexpr std::uint16_t kOem4 = 0xDB;       // [ {
constexpr std::uint16_t kOem5 = 0xDC;       // \ |
constexpr std::uint16_t kOem6 = 0xDD;       // ] }
constexpr std::uint16_t kOem7 = 0xDE;       // ' "
constexpr std::uint16_t kOem102 = 0xE2;     // \ | beside the left Shift of 102-key boards
constexpr std::uint16_t kCancel = 0x03;     // Ctrl+Break
// The keypad digits follow one another from here, so 7 is 0x67.
constexpr std::uint16_t kNumpad0 = 0x60;
constexpr std::uint16_t kMultiply = 0x6A;
constexpr std::uint16_t kAdd = 0x6B;
constexpr std::uint16_t kSubtract = 0x6D;
constexpr std::uint16_t kDecimal = 0x6E;
constexpr std::uint16_t kDivide = 0x6F;

constexpr int kEsc = 0x1B;

// The main block comes first: the reverse lookup takes the first key that types a character.
constexpr LayoutKey kLayout[] = {
    Letter('A'), Letter('B'), Letter('C'), Letter('D'), Letter('E'), Letter('F'), Letter('G'),
    Letter('H'), Letter('I'), Letter('J'), Letter('K'), Letter('L'), Letter('M'), Letter('N'),
    Letter('O'), Letter('P'), Letter('Q'), Letter('R'), Letter('S'), Letter('T'), Letter('U'),
    Letter('V'), Letter('W'), Letter('X'), Letter('Y'), Letter('Z'),
    Key('1', '1', '!'),
    Key('2', '2', '@', kNone, 0x00),
    Key('3', '3', '#'),
    Key('4', '4', '$'),
    Key('5', '5', '%'),
    Key('6', '6', '^', kNone, 0x1E),
    Key('7', '7', '&'),
    Key('8', '8', '*'),
    Key('9', '9', '('),
    Key('0', '0', ')'),
    Key(kOemMinus, '-', '_', kNone, 0x1F),
    Key(kOemPlus, '=', '+'),
    Key(kOem4, '[', '{', 0x1B),
    Key(kOem6, ']', '}', 0x1D),
    Key(kOem5, '\\', '|', 0x1C),
    Key(kOem1, ';', ':'),
    Key(kOem7, '\'', '"'),
    Key(kOem3, '`', '~'),
    Key(kOemComma, ',', '<'),
    Key(kOemPeriod, '.', '>'),
    Key(kOem2, '/', '?'),
    Key(vk::Space, ' ', ' ', ' '),
    Key(vk::Tab, '\t', '\t'),
    Key(vk::Return, '\r', '\r', '\n'),
    Key(vk::Back, '\b', '\b', 0x7F),
    Key(vk::Escape, kEsc, kEsc, kEsc),
    Key(kOem102, '\\', '|', 0x1C),
    Key(kCancel, 0x03, 0x03, 0x03),
    Key(kMultiply, '*', '*'),
    Key(kAdd, '+', '+'),
    Key(kSubtract, '-', '-'),
    Key(kDecimal, '.', '.'),
    Key(kDivide, '/', '/'),
    Key(kNumpad0 + 0, '0', kNone), Key(kNumpad0 + 1, '1', kNone), Key(kNumpad0 + 2, '2', kNone),
    Key(kNumpad0 + 3, '3', kNone), Key(kNumpad0 + 4, '4', kNone), Key(kNumpad0 + 5, '5', kNone),
    Key(kNumpad0 + 6, '6', kNone), Key(kNumpad0 + 7, '7', kNone), Key(kNumpad0 + 8, '8', kNone),
    Key(kNumpad0 + 9, '9', kNone),
};

// Null for a key outside the table; otherwise a pointer into constant data, which stays valid.
const LayoutKey* Find(std::uint16_t vk) {
    for (const LayoutKey& key : kLayout) {
        if (key.vk == vk) return &key;
    }
    return nullptr;
}

// Only capitals count: the code of 'a', 0x61, is the keypad's 1.
bool IsLetterKey(std::uint16_t vk) { return vk >= 'A' && vk <= 'Z'; }

}  // namespace

unsigned char UsKeyboard::KeyCharacter(std::uint16_t vk) {
    // Letters are answered as capitals before the table is asked, since its first column holds the
    // small ones.
    if (IsLetterKey(vk)) return static_cast<unsigned char>(vk);
    const LayoutKey* key = Find(vk);
    if (key == nullptr || key->chars[0] == kNone) return 0;
    return static_cast<unsigned char>(key->chars[0]);
}

std::optional<unsigned char> UsKeyboard::TypedCharacter(std::uint16_t vk) {
    if (const LayoutKey* key = Find(vk)) {
        bool shift = modifiers_.shift;
        // Caps Lock inverts Shift, so both together give 'a' on the A key; the 1 key still gives
        // '!' with Shift.
        if (key->capsLock && modifiers_.capsLock) shift = !shift;
        // Shift+Ctrl+6 gives 1 + 2 = 3, the column that holds 0x1E.
        const int column = (shift ? 1 : 0) + (modifiers_.ctrl ? 2 : 0);
        // An empty column falls through, so that Ctrl with a letter reaches the rule below.
        if (key->chars[column] != kNone) return static_cast<unsigned char>(key->chars[column]);
    }
    // The letters' control characters are not in the layout's table; Windows adds them for
    // Ctrl with or without Shift.
    if (IsLetterKey(vk) && modifiers_.ctrl) return static_cast<unsigned char>(vk - 'A' + 1);
    // Reached by Ctrl+1, by Shift with a keypad digit and by keys outside the table.
    return std::nullopt;
}

std::optional<UsKeyStroke> UsKeyForCharacter(char c) {
    // Bytes from 0x80 fail here whether char is signed or not: they are either negative or above
    // 0x7E.
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    for (const LayoutKey& key : kLayout) {
        // Table order decides between keys: '*' is found as Shift on the 8 key before the keypad's
        // multiply key is reached. The plain column is tested first, so a space needs no Shift.
        if (key.chars[0] == c) return UsKeyStroke{key.vk, false};
        if (key.chars[1] == c) return UsKeyStroke{key.vk, true};
    }
    return std::nullopt;
}

}  // namespace tarbelo
