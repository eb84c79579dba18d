/*
 * Runs one input line against a PopupController on the headless platform and renders the result as
 * a JSON line. Each line first goes through PopUp, then is answered as a state request, handed to
 * RunCommand, or parsed into key strokes that reach the controller as one batch. What the
 * controller types collects in the platform and moves to typed_ before the state is written. The
 * strokes, presses and output buffer are members reused from line to line, so one session serves
 * one call at a time.
 */
#include "CliSession.h"

#include <array>
#include <cstring>

#include "Commands.h"
#include "Extended.h"
#include "Json.h"
#include "KeyScript.h"

namespace tarbelo::cli {

CliSession::CliSession() { ResetCalculator(); }

void CliSession::ResetCalculator() {
    // No settings file: the defaults, and nothing is written.
    controller_.reset();  // its tray icon id goes back first
    controller_ = std::make_unique<PopupController>(platform_.Platform(), store_);
    controller_->Start();
    controller_->Apply(settings_);
    PopUp();
}

// The editor must be in front before the hot key, because showing the pop-up leaves the pop-up
// itself as the foreground window. Clearing both the platform's text and typed_ keeps "typed" to
// what the current line produced.
void CliSession::PopUp() {
    platform_.EditorInFront(target_);
    controller_->OnHotKey();
    platform_.DropTyped();
    typed_.clear();
}

void CliSession::SetOption(CliOption option, bool on) {
    switch (option) {
        case CliOption::NoDirectEnter:
            settings_.noDirectEnter = on;
            break;
        case CliOption::ValueRecycle:
            settings_.valueRecycle = on;
            break;
        case CliOption::ShowMemorySign:
            settings_.showMemorySign = on;
            break;
        // Not part of settings_, so there is nothing to apply: PopUp passes the new value to the
        // platform.
        case CliOption::Target:
            target_ = on;
            PopUp();
            return;
    }
    controller_->Apply(settings_);
}

std::string CliSession::RunLine(std::string_view line) {
    std::string out;
    RunLine(line, out);
    return out;
}

void CliSession::RunLine(std::string_view line, std::string& out) {
    PopUp();
    if (line.empty()) return AppendStateJson(out);
    if (line.front() == ':') {
        out += RunCommand(*this, line);
        return;
    }

    ParseKeyLine(line, script_);
    // An invalid line presses none of its keys, though PopUp has already run.
    if (script_.invalid) {
        out += InvalidJson(*script_.invalid);
        return;
    }
    // The labels are read once, after the line.
    pressed_.clear();
    // Copied, since Press may return other_, which a later stroke overwrites.
    for (const KeyStroke& stroke : script_.presses) pressed_.push_back(Press(stroke));
    controller_->OnKeysDown(pressed_);
    platform_.MoveTypedTo(typed_);
    AppendStateJson(out);
}

const KeyPress& CliSession::Press(const KeyStroke& stroke) {
    const std::size_t code = KeyCode(stroke.key);
    if (code >= kPressCodes) {
        other_ = UsKeyPress(stroke.key, {stroke.shift, stroke.ctrl, false});
        return other_;
    }
    // Four slots per key code: shift adds 2, ctrl adds 1. Code 65 with shift alone is slot 262;
    // the highest, 255 with both, is 1023, the last in the array.
    std::optional<KeyPress>& press = presses_[code * 4 + (stroke.shift ? 2 : 0) + (stroke.ctrl ? 1 : 0)];
    if (!press) press = UsKeyPress(stroke.key, {stroke.shift, stroke.ctrl, false});
    return *press;
}

std::string CliSession::StateJson() const {
    std::string out;
    AppendStateJson(out);
    return out;
}

namespace {

// N counts the literal's closing NUL, which is not copied: "true" has N = 5 and advances by 4.
// Nothing checks the room here.
template <std::size_t N>
char* Put(char* to, const char (&literal)[N]) {
    std::memcpy(to, literal, N - 1);
    return to + N - 1;
}

// Takes 22 characters: 20 digits and two quotes.
char* PutHex20(char* to, Extended x) {
    const std::array<char, 20> hex = Hex20Digits(x);
    *to++ = '"';
    std::memcpy(to, hex.data(), hex.size());
    to += hex.size();
    *to++ = '"';
    return to;
}

}  // namespace

// Written straight into the line, in room made for the longest it can be: a JsonObject would
// quote the same keys on every line and grow the line piece by piece.
void CliSession::AppendStateJson(std::string& out) const {
    const Calculator& calc = controller_->Engine();
    const InfoLines& info = platform_.Info();
    const std::optional<std::string>& clipboard = platform_.Clipboard();
    const std::string_view display = platform_.Label(LabelId::Digit);
    const std::string_view base = platform_.Label(LabelId::Base);
    const std::string_view copy = calc.CopyText();
    const std::string_view clip = clipboard ? std::string_view(*clipboard) : std::string_view();
    constexpr std::size_t kFixed = 512;  // the keys, the flags, null and the registers
    const std::size_t texts = display.size() + info.memorySign.size() + info.operatorSign.size() + base.size() +
                              copy.size() + typed_.size() + clip.size();
    // The room is kept, and filled once: out grows by the line alone.
    const std::size_t room = kFixed + JsonEscapedBound(texts);
    // Must precede data(), as resizing can move the buffer. A new field has to be counted in
    // kFixed or texts, because the writers below do not check bounds.
    if (scratch_.size() < room) scratch_.resize(room);

    char* to = scratch_.data();
    const auto text = [&to](std::string_view value) {
        *to++ = '"';
        to = WriteJsonEscaped(to, value);
        *to++ = '"';
    };
    const auto flag = [&to](bool value) { to = value ? Put(to, "true") : Put(to, "false"); };
    to = Put(to, R"({"display": )");
    text(display);
    // The two lines as one text, as the driver has always printed them.
    to = Put(to, R"(, "info": ")");
    to = WriteJsonEscaped(to, info.memorySign);
    // A raw literal, so these are the four characters of the JSON escapes, not real line ends.
    to = Put(to, R"(\r\n)");
    to = WriteJsonEscaped(to, info.operatorSign);
    to = Put(to, R"(", "base": )");
    text(base);
    to = Put(to, R"(, "copy": )");
    text(copy);
    to = Put(to, R"(, "error": )");
    flag(calc.HasError());
    to = Put(to, R"(, "typed": )");
    text(typed_);
    to = Put(to, R"(, "clipboard": )");
    // Keeps a clipboard without text (null) apart from one holding an empty string ("").
    if (clipboard) {
        text(clip);
    } else {
        to = Put(to, "null");
    }
    to = Put(to, R"(, "visible": )");
    flag(platform_.Shown());
    to = Put(to, R"(, "value": )");
    to = PutHex20(to, calc.Value());
    to = Put(to, R"(, "input": )");
    to = PutHex20(to, calc.Input());
    to = Put(to, R"(, "memory": )");
    to = PutHex20(to, calc.Memory());
    *to++ = '}';
    // Only the part just written; the buffer may hold remains of a longer line beyond it.
    out.append(scratch_.data(), static_cast<std::size_t>(to - scratch_.data()));
}

}  // namespace tarbelo::cli
