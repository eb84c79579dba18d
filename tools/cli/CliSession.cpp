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
    platform_.TakeTyped();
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
    PopUp();
    if (line.empty()) return StateJson();
    if (line.front() == ':') return RunCommand(*this, line);

    const KeyScript script = ParseKeyLine(line);
    if (script.invalid) return InvalidJson(*script.invalid);
    for (const KeyStroke& stroke : script.presses) {
        controller_->OnKeyDown(UsKeyPress(stroke.key, {stroke.shift, stroke.ctrl, false}));
        typed_ += platform_.TakeTyped();
    }
    return StateJson();
}

std::string CliSession::StateJson() const {
    const Calculator& calc = controller_->Engine();
    JsonObject json;
    json.AddString("display", platform_.Label(LabelId::Digit))
        // The two lines as one text, as the driver has always printed them.
        .AddString("info", platform_.Info().memorySign + "\r\n" + platform_.Info().operatorSign)
        .AddString("base", platform_.Label(LabelId::Base))
        .AddString("copy", calc.CopyText())
        .AddBool("error", calc.HasError())
        .AddString("typed", typed_);
    if (platform_.Clipboard()) {
        json.AddString("clipboard", *platform_.Clipboard());
    } else {
        json.AddNull("clipboard");
    }
    json.AddBool("visible", platform_.Shown())
        .AddString("value", ToHex20(calc.Value()))
        .AddString("input", ToHex20(calc.Input()))
        .AddString("memory", ToHex20(calc.Memory()));
    return std::move(json).Text();
}

}  // namespace tarbelo::cli
