#include "KeyMap.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "Calculator.h"

namespace tarbelo {
namespace {

// One key press as the rows' actions see it.
struct Press {
    Calculator& calc;
    KeyMapHost& host;
    const KeyMapOptions& options;
    unsigned char character;  // the character the stage looked up
};

using Action = void (*)(Press&);

enum class CtrlIs : std::uint8_t { Any, Up, Down };

constexpr bool Matches(CtrlIs condition, bool ctrl) { return condition == CtrlIs::Any || (condition == CtrlIs::Down) == ctrl; }

template <Operation op>
void Operate(Press& p) {
    p.calc.Operate(op);
}

template <Radix radix>
void SetRadix(Press& p) {
    p.calc.SetRadix(radix);
}

template <char digit>
void InputDigit(Press& p) {
    p.calc.InputChar(digit);
}

void InputLooked(Press& p) { p.calc.InputChar(static_cast<char>(p.character)); }
void Backspace(Press& p) { p.calc.Backspace(); }
void ClearEntry(Press& p) { p.calc.ClearEntry(); }
void Clear(Press& p) { p.calc.Clear(); }
void MemoryClear(Press& p) { p.calc.MemoryClear(); }
void MemoryRecall(Press& p) { p.calc.MemoryRecall(); }
void Copy(Press& p) { p.host.CopyToClipboard(); }
void Paste(Press& p) { p.host.PasteFromClipboard(); }

void CopyAndHide(Press& p) {
    p.host.CopyToClipboard();
    p.host.Hide();
}

// With a result shown Enter only types it; otherwise it computes first and types only when
// NoDirectEnter is off, so by default the first Enter shows and the second one types.
void Enter(Press& p) {
    if (p.calc.ShowsResult()) {
        p.host.DeliverText(p.calc.CopyText());
        return;
    }
    p.calc.Operate(Operation::Equal);
    if (!p.options.noDirectEnter) p.host.DeliverText(p.calc.CopyText());
}

// Space always types, with a comma, so numbers ended by Space arrive as a list.
void SpaceBar(Press& p) {
    if (!p.calc.ShowsResult()) p.calc.Operate(Operation::Equal);
    p.host.DeliverText(p.calc.CopyText() + ",");
}

// Stage 1: every row refreshes.
struct VirtualKeyRow {
    Key key;
    CtrlIs ctrl;
    Action action;
};

constexpr VirtualKeyRow kVirtualKeyRows[] = {
    {Key::Back, CtrlIs::Any, Backspace},
    {Key::Return, CtrlIs::Up, Enter},
    {Key::Return, CtrlIs::Down, MemoryRecall},
    {Key::Space, CtrlIs::Any, SpaceBar},
    {Key::PageUp, CtrlIs::Any, SetRadix<Radix::Hex>},
    {Key::PageDown, CtrlIs::Any, SetRadix<Radix::Dec>},
    {Key::End, CtrlIs::Any, ClearEntry},
    {Key::Delete, CtrlIs::Up, Clear},
    {Key::Delete, CtrlIs::Down, MemoryClear},
    {Key::F9, CtrlIs::Any, MemoryClear},
    {Key::F10, CtrlIs::Any, Operate<Operation::MemSub>},
    {Key::F11, CtrlIs::Any, Operate<Operation::MemAdd>},
    {Key::F12, CtrlIs::Any, MemoryRecall},
};

// Stages 2 and 3: rows over a range of characters.
struct CharacterRow {
    unsigned char first;
    unsigned char last;
    CtrlIs ctrl;
    Action action;
    bool refresh;
};

// Stage 2, whatever the modifiers. M J K L / U I O lie like a keypad's 0 1 2 3 / 4 5 6.
constexpr CharacterRow kKeyCharacterRows[] = {
    {'A', 'F', CtrlIs::Any, InputLooked, true},  // the engine refuses them unless hexadecimal
    {'M', 'M', CtrlIs::Any, InputDigit<'0'>, true}, {'J', 'J', CtrlIs::Any, InputDigit<'1'>, true},
    {'K', 'K', CtrlIs::Any, InputDigit<'2'>, true}, {'L', 'L', CtrlIs::Any, InputDigit<'3'>, true},
    {'U', 'U', CtrlIs::Any, InputDigit<'4'>, true}, {'I', 'I', CtrlIs::Any, InputDigit<'5'>, true},
    {'O', 'O', CtrlIs::Any, InputDigit<'6'>, true}, {'R', 'R', CtrlIs::Any, Operate<Operation::Sqrt>, true},
};

// The character that Ctrl with a letter types (Ctrl+C is 3).
constexpr unsigned char ControlCharacter(char letter) { return static_cast<unsigned char>(letter - '@'); }
constexpr unsigned char kCtrlC = ControlCharacter('C');
constexpr unsigned char kCtrlV = ControlCharacter('V');
constexpr unsigned char kCtrlX = ControlCharacter('X');

// Stage 3. Copy and hide leave the labels alone; paste refreshes by itself when it pasted.
constexpr CharacterRow kTypedCharacterRows[] = {
    {kCtrlC, kCtrlC, CtrlIs::Any, Copy, false},
    {kCtrlV, kCtrlV, CtrlIs::Any, Paste, false},
    {kCtrlX, kCtrlX, CtrlIs::Any, CopyAndHide, false},
    {'%', '%', CtrlIs::Any, Operate<Operation::Percent>, true},
    {'&', '&', CtrlIs::Any, Operate<Operation::And>, true},
    {'*', '*', CtrlIs::Any, Operate<Operation::Mul>, true},
    {':', ':', CtrlIs::Any, Operate<Operation::Mul>, true},
    {'+', '+', CtrlIs::Up, Operate<Operation::Add>, true},
    {'+', '+', CtrlIs::Down, Operate<Operation::MemAdd>, true},
    {';', ';', CtrlIs::Up, Operate<Operation::Add>, true},
    {';', ';', CtrlIs::Down, Operate<Operation::MemAdd>, true},
    {',', ',', CtrlIs::Any, Operate<Operation::Neg>, true},
    {'-', '-', CtrlIs::Up, Operate<Operation::Sub>, true},
    {'-', '-', CtrlIs::Down, Operate<Operation::MemSub>, true},
    {'.', '.', CtrlIs::Any, InputLooked, true},
    {'0', '9', CtrlIs::Any, InputLooked, true},
    {'/', '/', CtrlIs::Any, Operate<Operation::Div>, true},
    {'=', '=', CtrlIs::Up, Operate<Operation::Equal>, true},
    {'=', '=', CtrlIs::Down, MemoryRecall, true},
    {'[', '[', CtrlIs::Any, Operate<Operation::MemAdd>, true},
    {']', ']', CtrlIs::Any, MemoryRecall, true},
    {'^', '^', CtrlIs::Any, Operate<Operation::Xor>, true},
    {'|', '|', CtrlIs::Any, Operate<Operation::Or>, true},
    {'~', '~', CtrlIs::Any, Operate<Operation::Not>, true},
};

// Each stage's first matching row by key code or character and Ctrl, found at compile time:
// the map runs for every key press, and a scan of the rows cost more than the action.
constexpr std::uint8_t kNoRow = 0xFF;
using RowIndex = std::array<std::array<std::uint8_t, 2>, 256>;  // [code][ctrl]

// The codes a row answers: one key, or a range of characters.
constexpr std::pair<unsigned, unsigned> Codes(const VirtualKeyRow& row) { return {KeyCode(row.key), KeyCode(row.key)}; }
constexpr std::pair<unsigned, unsigned> Codes(const CharacterRow& row) { return {row.first, row.last}; }

template <typename Row, std::size_t N>
constexpr RowIndex IndexRows(const Row (&rows)[N]) {
    static_assert(N < kNoRow);
    RowIndex index{};
    for (auto& entry : index) entry = {kNoRow, kNoRow};
    // From the last row up, so that the first match stays.
    for (std::size_t i = N; i-- > 0;) {
        const auto [first, last] = Codes(rows[i]);
        for (unsigned c = first; c <= last; ++c) {
            for (const bool ctrl : {false, true}) {
                if (Matches(rows[i].ctrl, ctrl)) index[c][ctrl] = static_cast<std::uint8_t>(i);
            }
        }
    }
    return index;
}

constexpr RowIndex kVirtualKeyIndex = IndexRows(kVirtualKeyRows);
constexpr RowIndex kKeyCharacterIndex = IndexRows(kKeyCharacterRows);
constexpr RowIndex kTypedCharacterIndex = IndexRows(kTypedCharacterRows);

void RunVirtualKeyStage(Press& p, Key key, bool ctrl) {
    const std::uint16_t code = KeyCode(key);
    if (code >= kVirtualKeyIndex.size()) return;
    const std::uint8_t row = kVirtualKeyIndex[code][ctrl];
    if (row == kNoRow) return;
    kVirtualKeyRows[row].action(p);
    p.host.UpdateDisplay();
}

void RunCharacterStage(Press& p, std::span<const CharacterRow> rows, const RowIndex& index, bool ctrl) {
    const std::uint8_t row = index[p.character][ctrl];
    if (row == kNoRow) return;
    rows[row].action(p);
    if (rows[row].refresh) p.host.UpdateDisplay();
}

}  // namespace

void MapKeyPress(Calculator& calc, KeyMapHost& host, const KeyPress& key, const KeyMapOptions& options) {
    const bool ctrl = key.mods.ctrl;
    Press press{calc, host, options, 0};
    RunVirtualKeyStage(press, key.key, ctrl);

    press.character = static_cast<unsigned char>(key.keyCharacter);
    RunCharacterStage(press, kKeyCharacterRows, kKeyCharacterIndex, ctrl);

    if (key.typed) {
        press.character = static_cast<unsigned char>(*key.typed);
        RunCharacterStage(press, kTypedCharacterRows, kTypedCharacterIndex, ctrl);
    }
}

}  // namespace tarbelo
