// Key lines of the headless driver: which presses a line stands for, and which lines are refused.
#include <gtest/gtest.h>

#include "KeyScript.h"

namespace tarbelo::cli {
namespace {

// A line and the presses it must give, in order. In a KeyStroke the flag after the key is Shift
// and the last is the one that ^ sets; left out, both are false.
struct ParseCase {
    const char* line;
    std::vector<KeyStroke> presses;
};

TEST(Cli_KeyScript, CharactersPressTheirUsKeysWithShiftWhereNeeded) {
    // ^ reaches only the next key: "^+1" gives OemPlus with both flags, then a plain D1. A brace
    // or ^ meant as a character stands inside braces, so "{{}" is one press of Oem4 with Shift.
    const ParseCase cases[] = {
        {"a", {{Key::A, false, false}}},
        {"A", {{Key::A, true, false}}},
        {"*", {{Key::D8, true, false}}},
        {"+=", {{Key::OemPlus, true, false}, {Key::OemPlus, false, false}}},
        {" ", {{Key::Space, false, false}}},
        {"^c", {{Key::C, false, true}}},
        {"^C", {{Key::C, true, true}}},
        {"^+1", {{Key::OemPlus, true, true}, {Key::D1, false, false}}},
        {"^{Enter}", {{Key::Return, false, true}}},
        {"^ ", {{Key::Space, false, true}}},
        {"{{}", {{Key::Oem4, true, false}}},
        {"{}}", {{Key::Oem6, true, false}}},
        {"{^}", {{Key::D6, true, false}}},
        {"^{^}", {{Key::D6, true, true}}},
        {"1{{}2{}}3", {{Key::D1}, {Key::Oem4, true}, {Key::D2}, {Key::Oem6, true}, {Key::D3}}},
        {"{Enter}{Space}{Back}{Tab}{Esc}", {{Key::Return}, {Key::Space}, {Key::Back}, {Key::Tab}, {Key::Escape}}},
        {"{PgUp}{PgDn}{End}{Home}{Ins}{Del}",
         {{Key::PageUp}, {Key::PageDown}, {Key::End}, {Key::Home}, {Key::Insert}, {Key::Delete}}},
        {"{Up}{Down}{Left}{Right}", {{Key::Up}, {Key::Down}, {Key::Left}, {Key::Right}}},
        {"{F1}{F8}{F9}{F12}", {{Key::F1}, {Key::F8}, {Key::F9}, {Key::F12}}},
    };
    for (const ParseCase& c : cases) {
        const KeyScript script = ParseKeyLine(c.line);
        EXPECT_FALSE(script.invalid.has_value()) << c.line << ": " << script.invalid.value_or("");
        EXPECT_EQ(script.presses, c.presses) << c.line;
    }
}

// One bad spot drops the whole line: "12{Foo}" yields no presses at all, although 1 and 2 are fine
// by themselves. In "{{}}" the first three characters already form a complete key, which leaves
// the last } without a partner.
TEST(Cli_KeyScript, MalformedLinesAreRefusedWhole) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"12{Foo}", "unknown key name {Foo}"},
        {"{enter}", "unknown key name {enter}"},
        {"{F13}", "unknown key name {F13}"},
        {"{}", "unknown key name {}"},
        {"12{Enter", "unbalanced braces: { without }"},
        {"1}", "unbalanced braces: } without {"},
        {"{{}}", "unbalanced braces: } without {"},
        {"5^", "^ at end of line"},
        {"^^c", "^ must be followed by a key, not by ^"},
        {"1\t2", "not a printable ASCII character"},
        {"2\xC3\x97"
         "3",
         "not a printable ASCII character"},
    };
    for (const auto& c : cases) {
        const KeyScript script = ParseKeyLine(c.line);
        // invalid is an optional, and an empty one never equals a text, so a line that was
        // accepted by mistake fails here too.
        EXPECT_EQ(script.invalid, c.reason) << c.line;
        EXPECT_TRUE(script.presses.empty()) << c.line;
    }
}

// The driver parses every line into the same script: nothing of an earlier line may stay.
TEST(Cli_KeyScript, AScriptKeptFromLineToLineHoldsOnlyItsLastLine) {
    // Good, bad, good and empty lines follow each other on purpose: each step would show presses
    // or a reason carried over from the one before.
    KeyScript kept;
    ParseKeyLine("12{Enter}", kept);
    EXPECT_EQ(kept.presses, (std::vector<KeyStroke>{{Key::D1}, {Key::D2}, {Key::Return}}));
    ParseKeyLine("3{Foo}", kept);
    EXPECT_EQ(kept.invalid, "unknown key name {Foo}");
    EXPECT_TRUE(kept.presses.empty());
    ParseKeyLine("^c", kept);
    EXPECT_FALSE(kept.invalid.has_value());
    EXPECT_EQ(kept.presses, (std::vector<KeyStroke>{{Key::C, false, true}}));
    ParseKeyLine("", kept);
    EXPECT_TRUE(kept.presses.empty());
}

}  // namespace
}  // namespace tarbelo::cli
