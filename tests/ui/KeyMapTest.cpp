// The keyboard command map driven through the real engine and the US layout, with a window
// that records what the map asked of it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Calculator.h"
#include "EnginePrint.h"
#include "KeyMap.h"
#include "UsKeyboard.h"

namespace tarbelo {
namespace {

// One key stroke with the modifiers these tests use; Caps Lock is a state of the fixture and not
// of the press.
struct Press {
    Key key;
    bool shift = false;
    bool ctrl = false;
};

using Keys = std::vector<Press>;

// The US keys that type text, with Shift where the layout needs it.
Keys Text(std::string_view text) {
    Keys keys;
    for (const char c : text) {
        const std::optional<UsKeyStroke> stroke = UsKeyForCharacter(c);
        // A character without a US key fails the test but does not stop it, as ASSERT cannot be
        // used in a function that returns a value. The character is then left out of the sequence.
        EXPECT_TRUE(stroke.has_value()) << "no US key types " << c;
        if (stroke) keys.push_back({stroke->key, stroke->shift, false});
    }
    return keys;
}

Keys Named(Key key) { return {{key, false, false}}; }
Keys CtrlKey(Key key) { return {{key, false, true}}; }
// Takes a lower-case letter, as the key codes of letters are their capitals: 'x' is 120, less 97
// plus 65 gives 88, the code of X.
Keys Ctrl(char letter) { return CtrlKey(static_cast<Key>(letter - 'a' + 'A')); }

// Joins the sequences in the order given, so that typed text and named keys can be mixed in one
// table row.
Keys Then(std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The labels are copied from the calculator only in UpdateDisplay. A command that changes the
// engine but forgets to ask for a refresh therefore leaves the old text here, and the display
// checks fail.
class RecordingWindow final : public KeyMapHost {
public:
    // Keeps a reference, so the calculator must outlive the window.
    explicit RecordingWindow(Calculator& calc) : calc_(calc) {}

    void UpdateDisplay() override {
        calls.push_back("refresh");
        info = calc_.InfoText();
        base = calc_.BaseText();
        display = calc_.DisplayText();
    }
    void DeliverText(const std::string& text) override {
        // Logged even without a target, while typed grows only with one: the map asks for the
        // delivery either way, and the window decides whether there is somewhere to type.
        calls.push_back("deliver " + text);
        if (hasTarget) typed += text;
    }
    void CopyToClipboard() override {
        calls.push_back("copy");
        clipboard = calc_.CopyText();
    }
    void PasteFromClipboard() override {
        calls.push_back("paste");
        // An empty clipboard ends the paste without a refresh, so the log shows "paste" alone;
        // with text it shows "paste" and then "refresh".
        if (!clipboard) return;
        calc_.InputText(*clipboard);
        UpdateDisplay();
    }
    void Hide() override {
        calls.push_back("hide");
        visible = false;
    }

    std::string display, base;  // the labels as last refreshed
    InfoLines info;
    std::string typed;
    bool hasTarget = true;
    std::optional<std::string> clipboard;
    bool visible = true;
    std::vector<std::string> calls;

private:
    Calculator& calc_;
};

// As the window starts with the settings file's defaults.
class KeyMap_Press : public ::testing::Test {
protected:
    KeyMap_Press() {
        calc.SetValueRecycle(true);
        calc.SetShowMemorySign(true);
        // Fills the labels as they stand at the start; the call is then wiped so that the log
        // holds only what the keys cause.
        window.UpdateDisplay();
        window.calls.clear();
    }

    // The log and the calculator carry on from one run to the next. A test that wants only the
    // later calls must clear the log in between.
    void Run(const Keys& keys) {
        for (const Press& press : keys) {
            MapKeyPress(calc, window, UsKeyPress(press.key, {press.shift, press.ctrl, capsLock}), options);
        }
    }

    // Declared before the window, which is built with a reference to it; members are constructed
    // in the order of their declaration.
    Calculator calc;
    RecordingWindow window{calc};
    KeyMapOptions options;
    bool capsLock = false;
};

const std::string kPlus = "\xEF\xBC\x8B";  // full-width plus sign

struct DisplayCase {
    const char* what;
    Keys keys;
    std::string display;
    InfoLines info;
    std::string base;
};

// GoogleTest finds this overload by the type's namespace and names a failing row by its
// description instead of dumping its bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }

class KeyMap_Display : public KeyMap_Press, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(KeyMap_Display, LabelsShowTheEngineAfterTheKeys) {
    const DisplayCase& c = GetParam();
    Run(c.keys);
    EXPECT_EQ(window.display, c.display) << c.what;
    EXPECT_EQ(window.info, c.info) << c.what;
    EXPECT_EQ(window.base, c.base) << c.what;
}

// Operations run strictly from left to right: 2+3*4 is 5*4, so 20. The percent key divides the
// product by 100, 200*5/100 being 10. M to O type 0123456, of which the leading zero disappears.
// F11 with 5 and F10 with 7 leave -2 in the memory, hence the sign M-. In the bit operations C is
// 1100 and A is 1010, which gives 1000 or 8 for AND and 0110 or 6 for XOR; NOT of zero shows a
// width of 32 bits.
const DisplayCase kDisplayCases[] = {
    {"digits and the point", Text("1.5"), "1.5", {}, "DEC"},
    {"= evaluates", Text("2+3*4="), "20.", {}, "DEC"},
    {"the pending operator shows", Text("7+3"), "3.", {"", kPlus}, "DEC"},
    {"* and : multiply", Text("6:2="), "12.", {}, "DEC"},
    {"+ and ; add", Text("2;3="), "5.", {}, "DEC"},
    {"- subtracts", Text("9-4="), "5.", {}, "DEC"},
    {"/ divides", Text("8/2="), "4.", {}, "DEC"},
    {"% scales the second operand", Text("200*5%"), "10.", {}, "DEC"},
    {", changes the sign", Text("5,"), "-5.", {}, "DEC"},
    {"R takes the square root", Text("9r"), "3.", {}, "DEC"},
    {"Shift+R too: the key character ignores Shift", Text("9R"), "3.", {}, "DEC"},
    {"M J K L U I O are the keypad 0 to 6", Text("mjkluio"), "123456.", {}, "DEC"},
    {"[ adds to the memory", Text("5["), "5.", {"M+", ""}, "DEC"},
    {"] recalls the memory", Then({Text("5["), Named(Key::Delete), Text("]")}), "5.", {"M+", ""}, "DEC"},
    {"F11 adds and F10 subtracts",
     Then({Text("5"), Named(Key::F11), Text("7"), Named(Key::F10)}),
     "7.",
     {"M-", ""},
     "DEC"},
    {"F12 recalls", Then({Text("5"), Named(Key::F11), Named(Key::Delete), Named(Key::F12)}), "5.", {"M+", ""}, "DEC"},
    {"Ctrl+Enter recalls at once",
     Then({Text("4["), Named(Key::Delete), CtrlKey(Key::Return)}),
     "4.",
     {"M+", ""},
     "DEC"},
    {"Delete clears but keeps memory and radix",
     Then({Text("5["), Named(Key::PageUp), Text("7+"), Named(Key::Delete)}),
     "0.",
     {"M+", ""},
     "HEX"},
    {"Ctrl+Delete clears only the memory",
     Then({Text("5["), Text("7+"), CtrlKey(Key::Delete)}),
     "7.",
     {"", kPlus},
     "DEC"},
    {"F9 clears only the memory", Then({Text("5["), Named(Key::F9)}), "5.", {}, "DEC"},
    {"End clears the entry", Then({Text("7+12"), Named(Key::End)}), "0.", {"", kPlus}, "DEC"},
    {"Backspace removes the last digit", Then({Text("123"), Named(Key::Back)}), "12.", {}, "DEC"},
    {"Page Up shows a half-typed operand in hexadecimal", Then({Text("255"), Named(Key::PageUp)}), "FF.", {}, "HEX"},
    {"the operand is loaded: Backspace leaves it",
     Then({Text("255"), Named(Key::PageUp), Named(Key::Back)}),
     "FF.",
     {},
     "HEX"},
    {"Page Down returns to decimal", Then({Text("255"), Named(Key::PageUp), Named(Key::PageDown)}), "255.", {}, "DEC"},
    {"A to F are digits in hexadecimal", Then({Named(Key::PageUp), Text("aBc")}), "ABC.", {}, "HEX"},
    {"and refused in decimal", Text("1abc"), "1.", {}, "DEC"},
    {"Ctrl+A is the digit A too", Then({Named(Key::PageUp), Ctrl('a')}), "A.", {}, "HEX"},
    {"Ctrl+M is still the digit 0", Then({Text("5"), Ctrl('m')}), "50.", {}, "DEC"},
    {"| is OR", Then({Named(Key::PageUp), Text("F|A=")}), "F.", {}, "HEX"},
    {"& is AND", Then({Named(Key::PageUp), Text("C&A=")}), "8.", {}, "HEX"},
    {"^ is XOR", Then({Named(Key::PageUp), Text("C^A=")}), "6.", {}, "HEX"},
    {"~ is NOT", Then({Named(Key::PageUp), Text("~")}), "FFFFFFFF.", {}, "HEX"},
    {"an error shows until Delete", Text("1/0="), "- E -", {}, "DEC"},
    {"Delete leaves the error", Then({Text("1/0="), Named(Key::Delete)}), "0.", {}, "DEC"},
};

INSTANTIATE_TEST_SUITE_P(KeyMap, KeyMap_Display, ::testing::ValuesIn(kDisplayCases));

// Both the option and the target are set for each row, as together they decide whether Enter
// computes, types or does both.
struct DeliveryCase {
    const char* what;
    bool noDirectEnter;
    bool hasTarget;
    Keys keys;
    const char* typed;
    const char* display;
};

void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.what; }

class KeyMap_Delivery : public KeyMap_Press, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(KeyMap_Delivery, EnterAndSpaceTypeTheResult) {
    const DeliveryCase& c = GetParam();
    // Set before the keys run, since Run passes the options along with every press.
    options.noDirectEnter = c.noDirectEnter;
    window.hasTarget = c.hasTarget;
    Run(c.keys);
    EXPECT_EQ(window.typed, c.typed) << c.what;
    EXPECT_EQ(window.display, c.display) << c.what;
}

// Space types the result and a comma, so "12 34 " gives 12,34, with the second number starting
// afresh. With noDirectEnter the first Enter turns 7+3 into 10 and only the second types it;
// without it both type, giving 1010. The product of 100000000 and 10000000 is 10 to the 15th: the
// typed text carries E+015, the display only the digits. In the error state the result's text is
// empty, which leaves Space just its comma.
const DeliveryCase kDeliveryCases[] = {
    {"Space types a list", true, true, Text("12 34 "), "12,34,", "34."},
    {"Space after a result only types", true, true, Text("7+3= "), "10,", "10."},
    {"Enter types at once without NoDirectEnter", false, true, Then({Text("7+3"), Named(Key::Return)}), "10", "10."},
    {"a second Enter types again without computing", false, true,
     Then({Text("7+3"), Named(Key::Return), Named(Key::Return)}), "1010", "10."},
    {"with NoDirectEnter the first Enter only shows", true, true, Then({Text("7+3"), Named(Key::Return)}), "", "10."},
    {"and the second one types", true, true, Then({Text("7+3"), Named(Key::Return), Named(Key::Return)}), "10", "10."},
    {"= never types", false, true, Text("7+3="), "", "10."},
    {"no target: Enter computes and types nothing", false, false,
     Then({Text("7+3"), Named(Key::Return), Named(Key::Return)}), "", "10."},
    {"no target: Space computes and types nothing", true, false, Text("7+3 "), "", "10."},
    {"the typed text has no trailing point and keeps the sign", true, true, Text("1/2=, "), "-0.5,", "-0.5"},
    {"a hexadecimal result types its digits", true, true, Then({Named(Key::PageUp), Text("ff ")}), "FF,", "FF."},
    {"the scientific controller types its exponent", true, true, Text("100000000*10000000= "), "1.0000000000000E+015,",
     "1.0000000000000"},
    {"in the error state Space types a lone comma", true, true, Text("1/0= "), ",", "- E -"},
    {"and Enter types nothing", false, true, Then({Text("1/0="), Named(Key::Return)}), "", "- E -"},
    {"Ctrl+Space is Space", true, true, Then({Text("7+3"), CtrlKey(Key::Space)}), "10,", "10."},
};

INSTANTIATE_TEST_SUITE_P(KeyMap, KeyMap_Delivery, ::testing::ValuesIn(kDeliveryCases));

// Where the order of the window's calls is the behaviour.
struct CallCase {
    const char* what;
    // Brings the calculator into the state the row needs; the calls it causes are thrown away.
    Keys before;  // not recorded
    Keys keys;
    std::vector<std::string> calls;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.what; }

class KeyMap_Calls : public KeyMap_Press, public ::testing::WithParamInterface<CallCase> {};

TEST_P(KeyMap_Calls, TheWindowIsAskedInOrder) {
    const CallCase& c = GetParam();
    // Lets the Enter row deliver on its first press, and the empty clipboard below stops the
    // Ctrl+V row after "paste".
    options.noDirectEnter = false;
    window.clipboard = std::nullopt;
    Run(c.before);
    window.calls.clear();
    Run(c.keys);
    EXPECT_EQ(window.calls, c.calls) << c.what;
}

// Ctrl+C does two things in a fixed order: the key is first entered as the digit C, with a refresh
// even where decimal refuses it, and the copy follows, so in hexadecimal it includes the new
// digit. The copy of Ctrl+X has to come before the window hides. Shift+8 gives a single refresh,
// so the key does not act a second time as the digit 8.
const CallCase kCallCases[] = {
    {"Enter delivers, then refreshes", Text("7+3"), Named(Key::Return), {"deliver 10", "refresh"}},
    {"Space delivers with a comma", Text("7"), Named(Key::Space), {"deliver 7,", "refresh"}},
    {"Ctrl+X copies and hides without a refresh", Text("7"), Ctrl('x'), {"copy", "hide"}},
    {"Ctrl+V without text does nothing more", Text("7"), Ctrl('v'), {"paste"}},
    {"hexadecimal Ctrl+C enters C, then copies", Named(Key::PageUp), Ctrl('c'), {"refresh", "copy"}},
    {"decimal Ctrl+C refreshes for the refused C, then copies", {}, Ctrl('c'), {"refresh", "copy"}},
    {"Shift+8 acts through its typed * alone", Text("7"), Text("*"), {"refresh"}},
    {"Escape does nothing", Text("7+3"), Named(Key::Escape), {}},
    {"Tab does nothing", Text("7+3"), Named(Key::Tab), {}},
    {"the arrows and Home, Insert, F1 do nothing",
     Text("7+3"),
     Then({Named(Key::Left), Named(Key::Up), Named(Key::Right), Named(Key::Down), Named(Key::Home), Named(Key::Insert),
           Named(Key::F1)}),
     {}},
    {"Ctrl with a digit types nothing on the US layout", Text("7"), CtrlKey(Key::D1), {}},
};

INSTANTIATE_TEST_SUITE_P(KeyMap, KeyMap_Calls, ::testing::ValuesIn(kCallCases));

TEST_F(KeyMap_Press, CtrlCCopiesWithoutCompletingThePendingOperation) {
    Run(Then({Text("7+3"), Ctrl('c')}));
    // The copy takes the 7 held as the first operand, not the 3 on the display, and the pending
    // addition is still there afterwards.
    EXPECT_EQ(window.clipboard, "7");
    EXPECT_EQ(calc.PendingOperation(), Operation::Add);
    EXPECT_EQ(window.display, "3.");
}

TEST_F(KeyMap_Press, CtrlXLeavesTheLabelsAsTheyWere) {
    Run(Text("7+3"));
    Run(Ctrl('x'));
    EXPECT_FALSE(window.visible);
    // Here too the copied value is the first operand, while the labels keep showing the 3 and the
    // plus sign of the last refresh.
    EXPECT_EQ(window.clipboard, "7");
    EXPECT_EQ(window.display, "3.");
    EXPECT_EQ(window.info, (InfoLines{"", kPlus}));
}

TEST_F(KeyMap_Press, CopyInTheErrorStateLeavesAnEmptyText) {
    Run(Then({Text("1/0="), Ctrl('c')}));
    // The clipboard holds an empty text, which is not the same as holding none: an optional
    // without a value would not equal "".
    EXPECT_EQ(window.clipboard, "");
}

TEST_F(KeyMap_Press, CtrlVEntersTheClipboardAsALoadedOperand) {
    // Entry ends at the a, which is no decimal digit. Were it merely skipped, the 5 would follow
    // and the display would read 125.
    window.clipboard = "12a5";
    Run(Ctrl('v'));
    EXPECT_EQ(window.display, "12.");
    Run(Text("3"));  // the pasted number is finished: the digit starts a new one
    EXPECT_EQ(window.display, "3.");
}

TEST_F(KeyMap_Press, CtrlVWithoutTextChangesNothing) {
    // The fixture's clipboard starts without text, so the paste below has nothing to enter.
    Run(Text("42"));
    Run(Ctrl('v'));
    EXPECT_EQ(window.display, "42.");
    Run(Text("1"));  // the entry goes on
    EXPECT_EQ(window.display, "421.");
}

TEST_F(KeyMap_Press, CapsLockDoesNotChangeTheKeyCharacter) {
    // The letters are still taken as hexadecimal digits, with and without Shift, and R still takes
    // the root of 9.
    capsLock = true;
    Run(Then({Named(Key::PageUp), Text("a"), Text("B")}));
    EXPECT_EQ(window.display, "AB.");
    // Delete keeps the radix, so Page Down is needed to get back to decimal before the 9 is typed.
    Run(Then({Named(Key::Delete), Named(Key::PageDown), Text("9r")}));
    EXPECT_EQ(window.display, "3.");
}

// A press that types whatever it is told, for the rows the US layout cannot reach: there Ctrl
// with + ; - = types nothing.
KeyPress Typing(std::optional<char> typed, bool ctrl) {
    // The key and its key character keep their defaults, which leaves the typed character as the
    // only thing the map can act on.
    KeyPress press;
    press.mods.ctrl = ctrl;
    press.typed = typed;
    return press;
}

struct CtrlCase {
    char typed;
    bool ctrl;
    std::string display;
    InfoLines info;
};

TEST_F(KeyMap_Press, CtrlTurnsTheArithmeticSignsIntoMemoryKeys) {
    const std::string minus = "\xEF\xBC\x8D";  // full-width hyphen-minus
    // Each row starts from a 5. Without Ctrl a sign becomes the pending operator; with Ctrl the 5
    // goes into the memory, added for + and ; and subtracted for -, which shows as M+ or M-.
    const CtrlCase cases[] = {
        {'+', false, "5.", {"", kPlus}}, {'+', true, "5.", {"M+", ""}},   {';', false, "5.", {"", kPlus}},
        {';', true, "5.", {"M+", ""}},   {'-', false, "5.", {"", minus}}, {'-', true, "5.", {"M-", ""}},
        {'=', false, "5.", {}},          {'=', true, "0.", {}},  // recalls the empty memory
    };
    for (const CtrlCase& c : cases) {
        // A new calculator for each row, as a pending operator or a filled memory left by the row
        // before would change the labels.
        Calculator fresh;
        fresh.SetShowMemorySign(true);
        RecordingWindow host(fresh);
        // Entered straight into the engine, so the host's labels are still blank. The checks below
        // pass only if the press itself brings a refresh.
        fresh.InputChar('5');
        MapKeyPress(fresh, host, Typing(c.typed, c.ctrl), options);
        EXPECT_EQ(host.display, c.display) << c.typed << (c.ctrl ? " with Ctrl" : "");
        EXPECT_EQ(host.info, c.info) << c.typed << (c.ctrl ? " with Ctrl" : "");
    }
}

TEST_F(KeyMap_Press, AStageWithoutATypedCharacterDoesNothing) {
    Run(Text("7"));
    window.calls.clear();
    MapKeyPress(calc, window, Typing(std::nullopt, false), options);
    // Not even a refresh is asked for, and the 1 typed next joins the 7, so the entry was not
    // closed either.
    EXPECT_TRUE(window.calls.empty());
    Run(Text("1"));  // the entry goes on
    EXPECT_EQ(window.display, "71.");
}

}  // namespace
}  // namespace tarbelo
