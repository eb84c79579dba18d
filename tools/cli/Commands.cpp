/*
 * Splits a ':' line into a name and an optional argument and looks the name up in a table of
 * handlers. The handlers that change or report the session answer with its StateJson, while format
 * and parse answer with a result of their own and leave the session alone. Arguments are checked
 * before anything is changed, and a refusal comes back as InvalidJson.
 */
#include "Commands.h"

#include <optional>

#include "FormatDecimal.h"
#include "Extended.h"
#include "Calculator.h"
#include "CliSession.h"
#include "Json.h"

namespace tarbelo::cli {
namespace {

// What follows the command name's blank; none when the line has no blank.
using Argument = std::optional<std::string_view>;
using Handler = std::string (*)(CliSession&, Argument);

struct NamedOption {
    std::string_view name;
    CliOption option;
};

constexpr NamedOption kOptions[] = {
    {"NoDirectEnter", CliOption::NoDirectEnter},
    {"ValueRecycle", CliOption::ValueRecycle},
    {"ShowMemorySign", CliOption::ShowMemorySign},
    {"Target", CliOption::Target},
};

// For "ValueRecycle=1", equals is 12, the name is "ValueRecycle" and the value "1". The split is
// at the first '=', so "Target=1=1" gives the value "1=1" and is refused. Names must match in
// case.
std::string Set(CliSession& session, Argument argument) {
    if (!argument) return InvalidJson(":set needs NAME=0 or NAME=1");
    const std::size_t equals = argument->find('=');
    if (equals == std::string_view::npos) return InvalidJson(":set needs NAME=0 or NAME=1");
    const std::string_view name = argument->substr(0, equals);
    const std::string_view value = argument->substr(equals + 1);
    const NamedOption* found = nullptr;
    for (const NamedOption& option : kOptions) {
        if (option.name == name) found = &option;
    }
    if (found == nullptr) return InvalidJson("unknown option " + std::string(name));
    if (value != "0" && value != "1") return InvalidJson("the value must be 0 or 1");
    session.SetOption(found->option, value == "1");
    return session.StateJson();
}

// A missing argument sets an empty text, which still counts as text; only :clip-none takes the
// text away. The view is copied into a string because it points into the input line.
std::string Clip(CliSession& session, Argument argument) {
    session.SetClipboard(std::string(argument.value_or("")));
    return session.StateJson();
}

std::string ClipNone(CliSession& session, Argument argument) {
    // Even a trailing blank counts as an argument, an empty one, and is refused.
    if (argument) return InvalidJson(":clip-none takes no argument");
    session.SetClipboard(std::nullopt);
    return session.StateJson();
}

std::string Reset(CliSession& session, Argument argument) {
    if (argument) return InvalidJson(":reset takes no argument");
    session.ResetCalculator();
    return session.StateJson();
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Registers hold finite values only; the formatter is not asked about anything else.
bool IsFiniteExtended(Extended x) {
    const ExtendedBits bits = BitsOf(x);
    // The mask drops the sign bit. With exponent 0x3FFF, the significand 0x8000000000000000 is 1.0
    // and passes; the same exponent with significand 0 lacks the integer bit and is refused.
    // Exponent 0 passes without that bit, because zero and denormals do not have it.
    const unsigned exponent = bits.signExponent & 0x7FFFu;
    const bool integerBit = (bits.significand >> 63) != 0;
    return exponent != 0x7FFFu && (exponent == 0 || integerBit);
}

constexpr std::string_view kNotFinite = "not a finite value: infinities, NaNs and unnormals have no decimal form";

std::string Format(CliSession&, Argument argument) {
    const std::string_view hex = argument.value_or("");
    // A missing argument becomes an empty text and fails this length check too.
    if (hex.size() != 20) return InvalidJson("bad hex: :format needs 20 hexadecimal digits");
    std::string upper;
    for (const char c : hex) {
        if (!IsHexDigit(c)) return InvalidJson("bad hex: :format needs 20 hexadecimal digits");
        // Lower-case digits are accepted here by raising them before FromHex20 sees them.
        upper += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::optional<Extended> value = FromHex20(upper);
    if (!value) return InvalidJson("bad hex: :format needs 20 hexadecimal digits");
    if (!IsFiniteExtended(*value)) return InvalidJson(kNotFinite);
    const DecimalText decimal = FormatDecimal(*value);
    return JsonObject().AddString("text", decimal.text).AddInt("exponent", decimal.exponent).Text();
}

std::string Parse(CliSession&, Argument argument) {
    // A separate engine does the parsing, so neither the value nor an error reaches the session's
    // calculator.
    Calculator scratch;
    const Extended value = scratch.ParseEntry(Radix::Dec, std::string(argument.value_or("")));
    return JsonObject().AddString("bits", ToHex20(value)).AddBool("error", scratch.HasError()).Text();
}

struct Command {
    std::string_view name;
    Handler run;
};

constexpr Command kCommands[] = {
    {"set", Set}, {"clip", Clip}, {"clip-none", ClipNone}, {"reset", Reset}, {"format", Format}, {"parse", Parse},
};

}  // namespace

// The line must not be empty, since its first character is removed unchecked; RunLine sees to
// that. ":set Target=0" becomes "set Target=0", blank is 3, and the argument is "Target=0".
// Further blanks stay in the argument, so :clip can set a text that begins with one.
std::string RunCommand(CliSession& session, std::string_view line) {
    line.remove_prefix(1);  // the ':'
    const std::size_t blank = line.find(' ');
    // Without a blank this is substr(0, npos), the whole rest of the line.
    const std::string_view name = line.substr(0, blank);
    const Argument argument = blank == std::string_view::npos ? Argument{} : Argument{line.substr(blank + 1)};
    for (const Command& command : kCommands) {
        if (command.name == name) return command.run(session, argument);
    }
    return InvalidJson("unknown command :" + std::string(name));
}

}  // namespace tarbelo::cli
