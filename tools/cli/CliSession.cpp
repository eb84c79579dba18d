#include "CliSession.h"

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
    if (script_.invalid) {
        out += InvalidJson(*script_.invalid);
        return;
    }
    // The labels are read once, after the line.
    pressed_.clear();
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
    std::optional<KeyPress>& press = presses_[code * 4 + (stroke.shift ? 2 : 0) + (stroke.ctrl ? 1 : 0)];
    if (!press) press = UsKeyPress(stroke.key, {stroke.shift, stroke.ctrl, false});
    return *press;
}

std::string CliSession::StateJson() const {
    std::string out;
    AppendStateJson(out);
    return out;
}

// Written straight into the line: a JsonObject would quote the same keys on every line.
void CliSession::AppendStateJson(std::string& out) const {
    const Calculator& calc = controller_->Engine();
    const auto text = [&out](std::string_view key, std::string_view value) {
        out += key;
        AppendJsonQuoted(out, value);
    };
    const auto flag = [&out](std::string_view key, bool value) {
        out += key;
        out += value ? "true" : "false";
    };
    const auto hex = [&out](std::string_view key, Extended value) {
        out += key;
        out += '"';
        AppendHex20(out, value);
        out += '"';
    };
    text(R"({"display": )", platform_.Label(LabelId::Digit));
    // The two lines as one text, as the driver has always printed them.
    out += R"(, "info": ")";
    AppendJsonEscaped(out, platform_.Info().memorySign);
    out += R"(\r\n)";
    AppendJsonEscaped(out, platform_.Info().operatorSign);
    out += '"';
    text(R"(, "base": )", platform_.Label(LabelId::Base));
    text(R"(, "copy": )", calc.CopyText());
    flag(R"(, "error": )", calc.HasError());
    text(R"(, "typed": )", typed_);
    if (platform_.Clipboard()) {
        text(R"(, "clipboard": )", *platform_.Clipboard());
    } else {
        out += R"(, "clipboard": null)";
    }
    flag(R"(, "visible": )", platform_.Shown());
    hex(R"(, "value": )", calc.Value());
    hex(R"(, "input": )", calc.Input());
    hex(R"(, "memory": )", calc.Memory());
    out += '}';
}

}  // namespace tarbelo::cli
