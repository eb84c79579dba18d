/*
 * Runs the pop-up's controller against one text field instead of a desktop. Open, OnKeyDown and
 * Close pass the event to the controller, which answers through the overrides further down; these
 * mostly just record labels, the notice and whether the panel is shown. Settle then turns that
 * state into one ShowPanel, or into HidePanel and a closed calculator, so it has to come after the
 * controller call.
 */
#include "ImeCalculator.h"

#include "ExternalNames.h"
#include "LinuxPaths.h"

namespace tarbelo {

std::string InputMethodSettingsFile() {
    const std::string folder = UserSettingsFolder();
    // Without a folder the result stays empty, not a bare file name.
    return folder.empty() ? std::string() : folder + names::kUserSettingsFile;
}

std::string StatusLine(const std::string& base, const InfoLines& info, const std::string& notice) {
    std::string line = base;
    // Empty parts take their separator with them: base "DEC", memory sign "M", no operator sign
    // and notice "x" give "DEC  M  x".
    for (const std::string* part : {&info.memorySign, &info.operatorSign, &notice}) {
        if (part->empty()) continue;
        line += "  ";
        line += *part;
    }
    return line;
}

ImeCalculator::ImeCalculator(SettingsStore& store) : store_(store) {
    // Made in the body because the label members are declared after controller_ and must exist
    // before it can call back.
    controller_ = std::make_unique<PopupController>(PopupPlatform{*this, *this, *this, TrayIcons(), *this, *this}, store_);
    controller_->Start();
}

ImeCalculator::~ImeCalculator() { Close(); }

void ImeCalculator::Reload() {
    Close();
    controller_->Apply(store_.Load());
}

bool ImeCalculator::IsHotKey(const KeyPress& press) const {
    const HotKey& hotKey = controller_->CurrentSettings().hotKey;
    return hotKey.key != Key::None && HotKey{press.key, press.mods} == hotKey;
}

void ImeCalculator::Open(InputField& field) {
    if (field_ && field_ != &field) Close();
    // Set before OnHotKey, since FindFocusAndCaret offers a target only while field_ is set.
    field_ = &field;
    notice_.clear();
    controller_->OnHotKey();
    Settle();
}

void ImeCalculator::OnKeyDown(const KeyPress& press) {
    if (!field_) return;
    // Cleared before the key is handled, so a notice this key raises lasts until Settle draws it.
    notice_.clear();
    controller_->OnKeyDown(press);
    Settle();
}

void ImeCalculator::Close() {
    if (!field_) return;
    controller_->OnDeactivated();
    Settle();
}

void ImeCalculator::Settle() {
    if (!field_) return;
    if (shown_) {
        field_->ShowPanel(PanelLines{digit_, StatusLine(base_, info_, notice_)});
        return;
    }
    InputField* field = field_;
    // Cleared before HidePanel, so a Close made from inside that call finds nothing open and
    // returns.
    field_ = nullptr;
    notice_.clear();
    field->HidePanel();
}

WindowRef ImeCalculator::ForegroundWindow() { return shown_ ? kPanel : kFieldWindow; }

FocusAndCaret ImeCalculator::FindFocusAndCaret(WindowRef foreground) {
    FocusAndCaret found;
    found.reached = true;
    // The panel (or nothing) in front is no field to commit to.
    if (foreground != kFieldWindow) {
        found.programInFront = true;
        return found;
    }
    // The input method places the panel at the caret itself.
    found.target = field_ ? kFieldTarget : TargetRef::None;
    return found;
}

DeliveryResult ImeCalculator::DeliverText(TargetRef target, std::string_view utf8) {
    // A target kept from before the field closed is refused here.
    if (target != kFieldTarget || !field_) return DeliveryResult::Refused;
    field_->Commit(utf8);
    return DeliveryResult::Delivered;
}

bool ImeCalculator::SendKeyboardText(std::string_view utf8) {
    return DeliverText(field_ ? kFieldTarget : TargetRef::None, utf8) == DeliveryResult::Delivered;
}

bool ImeCalculator::SetClipboardText(const std::string& text) {
    if (field_ && field_->SetClipboardText(text)) return true;
    notice_ = names::text::kImeClipboardOutOfReach;
    return false;
}

std::optional<std::string> ImeCalculator::ClipboardText() {
    std::optional<std::string> text = field_ ? field_->ClipboardText() : std::nullopt;
    if (!text) notice_ = names::text::kImeClipboardUnseen;
    return text;
}

void ImeCalculator::ShowMessage(const std::string& text, const std::string&, MessageKind) {
    // One line on the panel: a message box would take the focus from the field.
    notice_ = text;
    for (char& c : notice_) {
        if (c == '\n') c = ' ';
    }
}

void ImeCalculator::SetLabelText(LabelId label, const std::string& text) {
    switch (label) {
        case LabelId::Digit:
            digit_ = text;
            break;
        case LabelId::Base:
            base_ = text;
            break;
        case LabelId::Info:
            // Replaces both signs, so none from an earlier SetInfoText lingers.
            info_ = InfoLines{text, {}};
            break;
    }
}

void ImeCalculator::SetInfoText(const InfoLines& info) { info_ = info; }

void ImeCalculator::ShowInFront() { shown_ = true; }

void ImeCalculator::Hide() { shown_ = false; }

}  // namespace tarbelo
