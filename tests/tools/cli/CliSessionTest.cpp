// The headless driver's protocol: script lines in, exact JSON lines out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CliSession.h"

namespace tarbelo::cli {
namespace {

// 20 hex digits for the ten bytes of an x87 extended value, highest first: four for sign and
// exponent, sixteen for the significand.
const std::string kZero = "00000000000000000000";

// The expected state line, written out by hand; the texts are already JSON.
struct State {
    std::string display = "0.";
    // A raw string: it holds backslashes and letters, the JSON escapes of a line end, because
    // Json() puts the texts in unchanged.
    std::string info = R"(\r\n)";
    std::string base = "DEC";
    std::string copy = "0";
    bool error = false;
    std::string typed;
    // Unset is printed as null, meaning no text on the clipboard; an empty string is printed as
    // "".
    std::optional<std::string> clipboard;
    bool visible = true;
    std::string value = kZero;
    // The operand being entered. Pasting 12 changes this one and leaves value at zero until
    // something is calculated.
    std::string input = kZero;
    std::string memory = kZero;

    // Lines are compared as whole strings, so the order of the keys and the blanks are part of
    // what is checked.
    std::string Json() const {
        const auto text = [](const std::string& s) { return "\"" + s + "\""; };
        const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
        return "{\"display\": " + text(display) + ", \"info\": " + text(info) + ", \"base\": " + text(base) +
               ", \"copy\": " + text(copy) + ", \"error\": " + flag(error) + ", \"typed\": " + text(typed) +
               ", \"clipboard\": " + (clipboard ? text(*clipboard) : "null") + ", \"visible\": " + flag(visible) +
               ", \"value\": " + text(value) + ", \"input\": " + text(input) + ", \"memory\": " + text(memory) + "}";
    }
};

struct Step {
    std::string line;
    std::string output;
};

// All steps run in one session, so each starts from what the steps before it left, and moving one
// changes what the later ones must expect.
void ExpectSteps(const std::vector<Step>& steps) {
    CliSession session;
    for (const Step& step : steps) EXPECT_EQ(session.RunLine(step.line), step.output) << step.line;
}

// Register contents of the values the scripts meet.
const std::string kOne = "3FFF8000000000000000";
// 4001 is an exponent of 4001 - 3FFF = 2, and A000... is 1.25, so 1.25 * 4 = 5.
const std::string kFive = "4001A000000000000000";
const std::string kTen = "4002A000000000000000";
const std::string kTwelve = "4002C000000000000000";
// Exponent 4004 - 3FFF = 5 and significand 9000... = 1.125, so 1.125 * 32 = 36.
const std::string kThirtySix = "40049000000000000000";

// The state after a finished calculation: the operand and the rest keep their starting values. The
// copy text is passed separately, as it lacks the point that the display shows.
State Result(std::string display, std::string copy, std::string value) {
    State s;
    s.display = std::move(display);
    s.copy = std::move(copy);
    s.value = std::move(value);
    return s;
}

TEST(Cli_Session, StartsAsTheProgramsFirstStart) {
    CliSession session;
    EXPECT_EQ(session.RunLine(""), State().Json());
}

// By default the first Enter only calculates and the second types the result. The typed text and
// the hiding last for one output line, but the clipboard keeps its text, which is why the later
// states are built from copied.
TEST(Cli_Session, EnterShowsThenTypesAndCtrlXHidesForOneLine) {
    State shown = Result("36.", "36", kThirtySix);
    State typed = shown;
    typed.typed = "36";
    State copied = shown;
    copied.clipboard = "36";
    State hidden = copied;
    hidden.visible = false;
    ExpectSteps({
        {"12*3{Enter}", shown.Json()},
        {"{Enter}", typed.Json()},
        {"", shown.Json()},  // typed counts for its own line only
        {"^c", copied.Json()},
        {"^x", hidden.Json()},
        {"", copied.Json()},  // shown again, as after the hot key
    });
}

// With NoDirectEnter=0 a single Enter calculates and types. With Target=0 nothing is typed, though
// the state still changes as before. In the last line each blank sends the number before it with a
// comma, and the three are collected into 1,2,5, for that line.
TEST(Cli_Session, OptionsAndTheTargetDecideWhatIsTyped) {
    State ten = Result("10.", "10", kTen);
    State tenTyped = ten;
    tenTyped.typed = "10";
    State list = Result("5.", "5", kFive);
    list.typed = "1,2,5,";
    ExpectSteps({
        {":set NoDirectEnter=0", State().Json()},
        {"7+3{Enter}", tenTyped.Json()},
        {"{Enter}", tenTyped.Json()},
        {":set Target=0", ten.Json()},
        {"{Enter} ", ten.Json()},
        {":set Target=1", ten.Json()},
        {"1 2 5 ", list.Json()},
    });
}

// 5*= has no second operand. With the option on the 5 is used again, giving 25; with it off the 5
// stays as it is.
TEST(Cli_Session, ValueRecycleIsOnAtStartAndCanBeSwitchedOff) {
    State squared = Result("25.", "25", "4003C800000000000000");
    State five = Result("5.", "5", kFive);
    ExpectSteps({
        {"5*=", squared.Json()},
        {":set ValueRecycle=0", squared.Json()},
        {"5*=", five.Json()},
    });
}

// The key [ puts 5 into the memory, and the option decides whether the sign appears beside the M.
// The second 5[ gives 5 and not 10 because the reset emptied the memory, and it shows the bare M
// because the reset kept the option. Ctrl+Del clears the memory but not the value.
TEST(Cli_Session, ShowMemorySignAndResetRefreshTheLabelsAndResetKeepsTheOptions) {
    State plus = Result("5.", "5", kFive);
    plus.info = R"(M+\r\n)";
    plus.memory = kFive;
    State bare = plus;
    bare.info = R"(M\r\n)";
    State cleared = plus;
    cleared.info = R"(\r\n)";
    cleared.memory = kZero;
    ExpectSteps({
        {"5[", plus.Json()},
        {":set ShowMemorySign=0", bare.Json()},
        {":reset", State().Json()},
        {"5[", bare.Json()},
        {":set ShowMemorySign=1", plus.Json()},
        {"^{Del}", cleared.Json()},
    });
}

// Pasting 12a5 enters 12; the 5 behind the letter is not taken. The next digit starts a new
// operand, so the display shows 3. and not 123. With no text on the clipboard a paste changes
// nothing. Only one blank separates :clip from its text, so a second one belongs to the text.
TEST(Cli_Session, TheClipboardHoldsTextOrNothing) {
    State held;
    held.clipboard = "12a5";
    State pasted = held;
    pasted.display = "12.";
    pasted.input = kTwelve;
    State typedOver = held;
    typedOver.display = "3.";
    typedOver.input = "4000C000000000000000";
    State none = typedOver;
    none.clipboard = std::nullopt;
    State empty = typedOver;
    empty.clipboard = "";
    State blanks = typedOver;
    blanks.clipboard = " two blanks";
    ExpectSteps({
        {":clip 12a5", held.Json()},
        {"^v", pasted.Json()},
        {"3", typedOver.Json()},  // the pasted operand is finished
        {":clip-none", none.Json()},
        {"^v", none.Json()},
        {":clip", empty.Json()},
        {":clip  two blanks", blanks.Json()},
    });
}

// The copy does take place and leaves "", not null. The value stays at the dividend 1.
TEST(Cli_Session, CopyInTheErrorStateLeavesAnEmptyText) {
    State failed;
    failed.display = "- E -";
    failed.copy = "";
    failed.error = true;
    failed.clipboard = "";
    failed.value = kOne;
    ExpectSteps({{"1/0=^c", failed.Json()}});
}

// The hex digits may be in either case, and negative zero is written without its sign. The third
// value is 1E20, shown with 14 digits and the exponent apart. 0.1 has no exact binary form, so its
// last digit is rounded up from C to D. The empty line at the end shows that the session is still
// as at the start.
TEST(Cli_Session, FormatAndParseAnswerWithoutChangingTheState) {
    ExpectSteps({
        {":format 3FFF8000000000000000", R"({"text": "1", "exponent": 0})"},
        {":format 3fff8000000000000000", R"({"text": "1", "exponent": 0})"},
        {":format 4041AD78EBC5AC620000", R"({"text": "1.0000000000000", "exponent": 20})"},
        {":format 80000000000000000000", R"({"text": "0", "exponent": 0})"},
        {":parse 12.", R"({"bits": "4002C000000000000000", "error": false})"},
        {":parse 0.1", R"({"bits": "3FFBCCCCCCCCCCCCCCCD", "error": false})"},
        {":parse", R"({"bits": "00000000000000000000", "error": false})"},
        {":parse abc", R"({"bits": "00000000000000000000", "error": true})"},
        {"", State().Json()},
    });
}

TEST(Cli_Session, MalformedLinesChangeNothing) {
    State before;
    before.display = "7.";
    // An ordinary literal with doubled backslashes, since a raw one would not turn \xEF into a
    // byte.
    before.info = "\\r\\n\xEF\xBC\x8B";  // the full-width plus passes through as UTF-8
    before.copy = "7";
    before.value = "4001E000000000000000";
    before.clipboard = "x";
    const char* const malformed[][2] = {
        {"12{Foo}", "unknown key name {Foo}"},
        {"3{Enter", "unbalanced braces: { without }"},
        {"3^", "^ at end of line"},
        {":", "unknown command :"},
        {":bogus", "unknown command :bogus"},
        {":set", ":set needs NAME=0 or NAME=1"},
        {":set Target", ":set needs NAME=0 or NAME=1"},
        {":set Foo=1", "unknown option Foo"},
        {":set Target=2", "the value must be 0 or 1"},
        {":set Target=", "the value must be 0 or 1"},
        {":reset now", ":reset takes no argument"},
        {":clip-none x", ":clip-none takes no argument"},
        {":format 3FFF80000000000000", "bad hex: :format needs 20 hexadecimal digits"},
        {":format 3FFF800000000000000G", "bad hex: :format needs 20 hexadecimal digits"},
        {":format 7FFF8000000000000000", "not a finite value: infinities, NaNs and unnormals have no decimal form"},
        {":format 3FFF0000000000000000", "not a finite value: infinities, NaNs and unnormals have no decimal form"},
    };
    CliSession session;
    // The clipboard text and the waiting addition give the session something to lose, so that a
    // bad line with a side effect would show.
    session.RunLine(":clip x");
    ASSERT_EQ(session.RunLine("7+"), before.Json());
    // The empty line after each bad one prints the state again: in 12{Foo} the valid 1 and 2 must
    // not have been pressed either.
    for (const auto& [line, reason] : malformed) {
        EXPECT_EQ(session.RunLine(line), std::string(R"({"invalid": ")") + reason + "\"}") << line;
        EXPECT_EQ(session.RunLine(""), before.Json()) << line;
    }
}

TEST(Cli_Session, StringsEscapeQuotesBackslashesAndControlCharacters) {
    State odd;
    odd.clipboard = R"(a\"b\\c\u0001\u001f\t\b\f\r\n)"
                    "\xC3\x97";
    ExpectSteps({{":clip a\"b\\c\x01\x1f\t\b\f\r\n\xC3\x97", odd.Json()}});
}

}  // namespace
}  // namespace tarbelo::cli
