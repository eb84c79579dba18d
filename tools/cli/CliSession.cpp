#include "tools/cli/CliSession.h"

#include "common/Extended.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Json.h"
#include "tools/cli/KeyScript.h"

namespace tarbelo::cli {

CliSession::CliSession() { ResetCalculator(); }

void CliSession::ResetCalculator() {
    Calculator_ = std::make_unique<TCalculator>();
    Calculator_->ValueRecycle = ValueRecycle_;
    Calculator_->SetShowMemorySign(ShowMemorySign_);
    UpdateDisplay();
}

void CliSession::SetOption(CliOption option, bool on) {
    switch (option) {
        case CliOption::NoDirectEnter: NoDirectEnter_ = on; break;
        case CliOption::ValueRecycle:
            ValueRecycle_ = on;
            Calculator_->ValueRecycle = on;
            break;
        case CliOption::ShowMemorySign:
            // The marker's form changes, and the window refreshes after such a change.
            ShowMemorySign_ = on;
            Calculator_->SetShowMemorySign(on);
            UpdateDisplay();
            break;
        case CliOption::Target: Target_ = on; break;
    }
}

std::string CliSession::RunLine(std::string_view line) {
    // Every line starts as after a hot-key press: the window shown, nothing typed yet.
    Visible_ = true;
    Typed_.clear();
    if (line.empty()) return StateJson();
    if (line.front() == ':') return RunCommand(*this, line);

    const KeyScript script = ParseKeyLine(line);
    if (script.invalid) return InvalidJson(*script.invalid);
    const KeyMapOptions options{NoDirectEnter_};
    for (const KeyPress& press : script.presses) {
        Keys_.SetModifiers({press.shift, press.ctrl, false});
        FormKeyDown(*Calculator_, *this, Keys_, press.vk, press.ctrl, options);
    }
    return StateJson();
}

std::string CliSession::StateJson() const {
    JsonObject json;
    json.AddString("display", DigitLabel_)
        .AddString("info", InfoLabel_)
        .AddString("base", BaseLabel_)
        .AddString("copy", Calculator_->CopyText)
        .AddBool("error", Calculator_->Error)
        .AddString("typed", Typed_);
    if (Clipboard_) {
        json.AddString("clipboard", *Clipboard_);
    } else {
        json.AddNull("clipboard");
    }
    json.AddBool("visible", Visible_)
        .AddString("value", ToHex20(Calculator_->Value))
        .AddString("input", ToHex20(Calculator_->Input))
        .AddString("memory", ToHex20(Calculator_->Memory));
    return json.Text();
}

void CliSession::UpdateDisplay() {
    InfoLabel_ = Calculator_->GetInfoText();
    BaseLabel_ = Calculator_->GetBaseText();
    DigitLabel_ = Calculator_->DisplayText;
}

void CliSession::DeliverText(const std::string& text) {
    if (Target_) Typed_ += text;
}

void CliSession::CopyToClipboard() { Clipboard_ = Calculator_->CopyText; }

void CliSession::PasteFromClipboard() {
    if (!Clipboard_) return;
    Calculator_->InputText(*Clipboard_);
    UpdateDisplay();
}

void CliSession::Hide() { Visible_ = false; }

}  // namespace tarbelo::cli
