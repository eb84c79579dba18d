// Key lines of the headless driver: which presses a line stands for, and which lines are refused.
#include <gtest/gtest.h>

#include "KeyScript.h"
#include "KeyMap.h"

namespace tarbelo::cli {
namespace {

constexpr std::uint16_t kOem4 = 0xDB;  // [ {
constexpr std::uint16_t kOem6 = 0xDD;  // ] }

struct ParseCase {
    const char* line;
    std::vector<KeyPress> presses;
};

TEST(Cli_KeyScript, CharactersPressTheirUsKeysWithShiftWhereNeeded) {
    const ParseCase cases[] = {
        {"a", {{'A', false, false}}},
        {"A", {{'A', true, false}}},
        {"*", {{'8', true, false}}},
        {"+=", {{0xBB, true, false}, {0xBB, false, false}}},
        {" ", {{vk::Space, false, false}}},
        {"^c", {{'C', false, true}}},
        {"^C", {{'C', true, true}}},
        {"^+1", {{0xBB, true, true}, {'1', false, false}}},
        {"^{Enter}", {{vk::Return, false, true}}},
        {"^ ", {{vk::Space, false, true}}},
        {"{{}", {{kOem4, true, false}}},
        {"{}}", {{kOem6, true, false}}},
        {"{^}", {{'6', true, false}}},
        {"^{^}", {{'6', true, true}}},
        {"1{{}2{}}3", {{'1'}, {kOem4, true}, {'2'}, {kOem6, true}, {'3'}}},
        {"{Enter}{Space}{Back}{Tab}{Esc}",
         {{vk::Return}, {vk::Space}, {vk::Back}, {vk::Tab}, {vk::Escape}}},
        {"{PgUp}{PgDn}{End}{Home}{Ins}{Del}",
         {{vk::Prior}, {vk::Next}, {vk::End}, {vk::Home}, {vk::Insert}, {vk::Delete}}},
        {"{Up}{Down}{Left}{Right}", {{vk::Up}, {vk::Down}, {vk::Left}, {vk::Right}}},
        {"{F1}{F8}{F9}{F12}", {{0x70}, {0x77}, {vk::F9}, {vk::F12}}},
    };
    for (const ParseCase& c : cases) {
        const KeyScript script = ParseKeyLine(c.line);
        EXPECT_FALSE(script.invalid.has_value()) << c.line << ": " << script.invalid.value_or("");
        EXPECT_EQ(script.presses, c.presses) << c.line;
    }
}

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
        {"2\xC3\x97" "3", "not a printable ASCII character"},
    };
    for (const auto& c : cases) {
        const KeyScript script = ParseKeyLine(c.line);
        EXPECT_EQ(script.invalid, c.reason) << c.line;
        EXPECT_TRUE(script.presses.empty()) << c.line;
    }
}

}  // namespace
}  // namespace tarbelo::cli
