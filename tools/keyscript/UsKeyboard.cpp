#include "UsKeyboard.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace tarbelo {
namespace {

// Lies outside the character codes because 0 is a real entry: Shift+Ctrl+2 types character 0.
constexpr int kNone = -1;

// One key of the layout: its characters without modifiers, with Shift, with Ctrl and with
// Shift+Ctrl, kNone where the layout has none. Caps Lock swaps the first two columns of the
// keys marked for it (the letters).
struct LayoutKey {
    Key key;
    bool capsLock;
    std::array<int, 4> chars;
};

// Relies on a letter's Key value being its capital's ASCII code. 'C' gives the columns 'c', 'C',
// none, none.
constexpr LayoutKey Letter(char capital) {
    return {static_cast<Key>(capital), true, {capital - 'A' + 'a', capital, kNone, kNone}};
}

constexpr LayoutKey Row(Key key, int plain, int shifted, int ctrl = kNone, int shiftCtrl = kNone) {
    return {key, false, {plain, shifted, ctrl, shiftCtrl}};
}

// Digits type nothing with Ctrl alone, so the last argument goes to the fourth column: Digit('6',
// '^', 0x1E) gives '6', '^', none, 0x1E.
constexpr LayoutKey Digit(char digit, int shifted, int shiftCtrl = kNone) {
    return Row(static_cast<Key>(digit), digit, shifted, kNone, shiftCtrl);
}

constexpr int kEsc = 0x1B;

// The main block comes first: the reverse lookup takes the first key that types a character.
constexpr LayoutKey kLayout[] = {
    Letter('A'),
    Letter('B'),
    Letter('C'),
    Letter('D'),
    Letter('E'),
    Letter('F'),
    Letter('G'),
    Letter('H'),
    Letter('I'),
    Letter('J'),
    Letter('K'),
    Letter('L'),
    Letter('M'),
    Letter('N'),
    Letter('O'),
    Letter('P'),
    Letter('Q'),
    Letter('R'),
    Letter('S'),
    Letter('T'),
    Letter('U'),
    Letter('V'),
    Letter('W'),
    Letter('X'),
    Letter('Y'),
    Letter('Z'),
    Digit('1', '!'),
    Digit('2', '@', 0x00),
    Digit('3', '#'),
    Digit('4', '$'),
    Digit('5', '%'),
    Digit('6', '^', 0x1E),
    Digit('7', '&'),
    Digit('8', '*'),
    Digit('9', '('),
    Digit('0', ')'),
    Row(Key::OemMinus, '-', '_', kNone, 0x1F),
    Row(Key::OemPlus, '=', '+'),
    Row(Key::Oem4, '[', '{', 0x1B),
    Row(Key::Oem6, ']', '}', 0x1D),
    Row(Key::Oem5, '\\', '|', 0x1C),
    Row(Key::Oem1, ';', ':'),
    Row(Key::Oem7, '\'', '"'),
    Row(Key::Oem3, '`', '~'),
    Row(Key::OemComma, ',', '<'),
    Row(Key::OemPeriod, '.', '>'),
    Row(Key::Oem2, '/', '?'),
    Row(Key::Space, ' ', ' ', ' '),
    Row(Key::Tab, '\t', '\t'),
    Row(Key::Return, '\r', '\r', '\n'),
    Row(Key::Back, '\b', '\b', 0x7F),
    Row(Key::Escape, kEsc, kEsc, kEsc),
    Row(Key::Oem102, '\\', '|', 0x1C),
    Row(Key::Cancel, 0x03, 0x03, 0x03),
    Row(Key::Multiply, '*', '*'),
    Row(Key::Add, '+', '+'),
    Row(Key::Subtract, '-', '-'),
    Row(Key::Decimal, '.', '.'),
    Row(Key::Divide, '/', '/'),
    Row(Key::Numpad0, '0', kNone),
    Row(Key::Numpad1, '1', kNone),
    Row(Key::Numpad2, '2', kNone),
    Row(Key::Numpad3, '3', kNone),
    Row(Key::Numpad4, '4', kNone),
    Row(Key::Numpad5, '5', kNone),
    Row(Key::Numpad6, '6', kNone),
    Row(Key::Numpad7, '7', kNone),
    Row(Key::Numpad8, '8', kNone),
    Row(Key::Numpad9, '9', kNone),
};

// The look-ups by key code and by character, made at compile time: a driver asks for every
// key of every line.
constexpr std::size_t kKeyCodes = 256;
constexpr std::uint8_t kNoRow = 0xFF;
static_assert(std::size(kLayout) < kNoRow);

constexpr std::array<std::uint8_t, kKeyCodes> MakeRowsByKey() {
    std::array<std::uint8_t, kKeyCodes> rows{};
    rows.fill(kNoRow);
    for (std::size_t i = std::size(kLayout); i-- > 0;) rows[KeyCode(kLayout[i].key)] = static_cast<std::uint8_t>(i);
    return rows;
}
constexpr auto kRowsByKey = MakeRowsByKey();

// Printable ASCII from 0x20: the first key that types it, and whether with Shift.
struct CharacterKey {
    std::uint8_t row = kNoRow;
    bool shift = false;
};
constexpr std::array<CharacterKey, 0x7F - 0x20> MakeKeysByCharacter() {
    std::array<CharacterKey, 0x7F - 0x20> keys{};
    for (std::size_t i = std::size(kLayout); i-- > 0;) {
        for (const int column : {1, 0}) {
            const int c = kLayout[i].chars[static_cast<std::size_t>(column)];
            if (c >= 0x20 && c <= 0x7E) keys[static_cast<std::size_t>(c - 0x20)] = {static_cast<std::uint8_t>(i), column == 1};
        }
    }
    return keys;
}
constexpr auto kKeysByCharacter = MakeKeysByCharacter();

const LayoutKey* Find(Key wanted) {
    const std::uint16_t code = KeyCode(wanted);
    if (code >= kKeyCodes || kRowsByKey[code] == kNoRow) return nullptr;
    return &kLayout[kRowsByKey[code]];
}

bool IsLetterKey(Key key) { return key >= Key::A && key <= Key::Z; }

// A letter key gives its capital, not the small letter of its first column: Key::A gives 'A'. The
// result is 0 for a key that has no character.
char KeyCharacter(Key key) {
    if (IsLetterKey(key)) return static_cast<char>(KeyCode(key));
    const LayoutKey* row = Find(key);
    if (row == nullptr || row->chars[0] == kNone) return 0;
    return static_cast<char>(row->chars[0]);
}

std::optional<char> TypedCharacter(Key key, UsModifiers modifiers) {
    if (const LayoutKey* row = Find(key)) {
        bool shift = modifiers.shift;
        // Shift and Caps Lock cancel out on letters, so both together type 'a'. Other rows ignore
        // Caps Lock.
        if (row->capsLock && modifiers.capsLock) shift = !shift;
        // Shift counts 1 and Ctrl 2, matching the order of chars: Shift+Ctrl with the minus key
        // reads column 3, 0x1F.
        const int column = (shift ? 1 : 0) + (modifiers.ctrl ? 2 : 0);
        if (row->chars[column] != kNone) return static_cast<char>(row->chars[column]);
    }
    // The letters' control characters are not in the layout's table; Windows adds them for
    // Ctrl with or without Shift.
    if (IsLetterKey(key) && modifiers.ctrl) return static_cast<char>(KeyCode(key) - 'A' + 1);
    return std::nullopt;
}

}  // namespace

// The two characters can differ: Shift+8 has keyCharacter '8' and typed '*'.
KeyPress UsKeyPress(Key key, UsModifiers modifiers) {
    KeyPress press;
    press.key = key;
    press.mods.shift = modifiers.shift;
    press.mods.ctrl = modifiers.ctrl;
    press.keyCharacter = KeyCharacter(key);
    press.typed = TypedCharacter(key, modifiers);
    return press;
}

namespace {

// The answers themselves, copied out whole: one put together per call waited on its own stores.
constexpr std::array<std::optional<UsKeyStroke>, 0x7F - 0x20> MakeStrokesByCharacter() {
    std::array<std::optional<UsKeyStroke>, 0x7F - 0x20> strokes{};
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const CharacterKey found = kKeysByCharacter[i];
        if (found.row != kNoRow) strokes[i] = UsKeyStroke{kLayout[found.row].key, found.shift};
    }
    return strokes;
}
constexpr auto kStrokesByCharacter = MakeStrokesByCharacter();

}  // namespace

std::optional<UsKeyStroke> UsKeyForCharacter(char c) {
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    return kStrokesByCharacter[static_cast<std::size_t>(c - 0x20)];
}

}  // namespace tarbelo
