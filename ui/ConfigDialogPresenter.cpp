#include "ConfigDialogPresenter.h"

#include <utility>

#include "ExternalNames.h"

namespace tarbelo {

HelpTopic HelpTopicOf(ConfigPage page) {
    switch (page) {
        case ConfigPage::HotKey:
            return HelpTopic::HotKey;
        case ConfigPage::Design:
            return HelpTopic::Design;
        case ConfigPage::Function:
            return HelpTopic::Function;
    }
    // Reached only by a value that is none of the enumerators above.
    return HelpTopic::HotKey;
}

ConfigDialogPresenter::ConfigDialogPresenter(ConfigDialogView& view, ConfigValues values)
    : view_(view), values_(std::move(values)) {}

void ConfigDialogPresenter::Open() {
    SetFieldHotKey(values_.hotKey);
    view_.SetChecks(ConfigChecks{values_.valueRecycle, values_.noDirectEnter, values_.showMemorySign,
                                 values_.startWithSystem, values_.delivery});
    view_.ShowPage(ConfigPage::HotKey);
    RebuildPreview();
}

void ConfigDialogPresenter::OnButton(ConfigButton button) {
    if (closed_) return;
    switch (button) {
        case ConfigButton::Ok:
            Finish(true);
            break;
        case ConfigButton::Cancel:
            Finish(false);
            break;
        case ConfigButton::Help:
            view_.OpenHelp(HelpTopicOf(view_.ShownPage()));
            break;
        case ConfigButton::DefaultHotKey: {
            // Only the control changes: Cancel still keeps the hot key as it was.
            ConfigValues defaults;
            ResetHotKey(defaults);
            SetFieldHotKey(defaults.hotKey);
            break;
        }
        case ConfigButton::CaptureHotKey:
            if (const std::optional<HotKey> captured = view_.CaptureHotKey()) SetFieldHotKey(*captured);
            break;
        case ConfigButton::InfoFont:
            ChooseLabelFont(LabelId::Info);
            break;
        case ConfigButton::DigitFont:
            ChooseLabelFont(LabelId::Digit);
            break;
        case ConfigButton::BaseFont:
            ChooseLabelFont(LabelId::Base);
            break;
        case ConfigButton::BackColor:
            ChooseBackColor();
            break;
        case ConfigButton::DefaultDesign:
            ResetDesign(values_);
            RebuildPreview();
            break;
    }
}

void ConfigDialogPresenter::OnNextPage(bool backwards) {
    // The page key's modifier reached the field first, and the page takes the focus from it.
    SettleHotKeyField();
    const int step = backwards ? kConfigPageCount - 1 : 1;
    view_.ShowPage(static_cast<ConfigPage>((static_cast<int>(view_.ShownPage()) + step) % kConfigPageCount));
}

void ConfigDialogPresenter::OnHotKeyFieldEdited() {
    if (!closed_) SettleHotKeyField();
}

void ConfigDialogPresenter::OnPreviewResized() { RebuildPreview(); }

void ConfigDialogPresenter::OnPreviewClick(Point pressed, Point released) {
    const PreviewPart part = HitPreview(preview_, released);
    // A press on one part that is released on another chooses nothing; both points are tested
    // against the same layout.
    if (HitPreview(preview_, pressed) != part) return;
    switch (part) {
        case PreviewPart::Info:
            ChooseLabelFont(LabelId::Info);
            break;
        case PreviewPart::Digit:
            ChooseLabelFont(LabelId::Digit);
            break;
        case PreviewPart::Base:
            ChooseLabelFont(LabelId::Base);
            break;
        case PreviewPart::Back:
            ChooseBackColor();
            break;
        case PreviewPart::None:
            break;
    }
}

// Returns a reference into values_, so that ChooseLabelFont can offer the current font and then
// assign the chosen one through it.
Font& ConfigDialogPresenter::FontOf(LabelId label) {
    switch (label) {
        case LabelId::Info:
            return values_.infoFont;
        case LabelId::Base:
            return values_.baseFont;
        case LabelId::Digit:
            break;
    }
    return values_.digitFont;
}

void ConfigDialogPresenter::ChooseLabelFont(LabelId label) {
    const std::optional<Font> chosen = view_.PickFont(FontOf(label));
    if (!chosen) return;
    FontOf(label) = *chosen;
    RebuildPreview();
}

void ConfigDialogPresenter::ChooseBackColor() {
    const std::optional<Color> chosen = view_.PickColor(values_.backColor);
    if (!chosen) return;
    // The sizes stay: only the colours are drawn again.
    values_.backColor = *chosen;
    view_.RefreshPreview(preview_);
}

void ConfigDialogPresenter::RebuildPreview() {
    // The fonts go to the view before the measuring, because PreviewM measures in them; the layout
    // then follows from the three sizes and the frame.
    view_.SetPreviewFonts(values_.infoFont, values_.digitFont, values_.baseFont);
    LabelMSizes m;
    m.info = view_.PreviewM(LabelId::Info);
    m.digit = view_.PreviewM(LabelId::Digit);
    m.base = view_.PreviewM(LabelId::Base);
    preview_ = AdjustPreview(m, view_.PreviewFrame());
    view_.RefreshPreview(preview_);
}

void ConfigDialogPresenter::SetFieldHotKey(const HotKey& hotKey) {
    fieldHotKey_ = hotKey;
    view_.SetHotKey(hotKey);
}

HotKey ConfigDialogPresenter::SettleHotKeyField() {
    const HotKey shown = view_.ShownHotKey();
    fieldHotKey_ = SettledHotKey(shown, fieldHotKey_);
    if (shown != fieldHotKey_) view_.SetHotKey(fieldHotKey_);
    return fieldHotKey_;
}

void ConfigDialogPresenter::Finish(bool ok) {
    if (ok) {
        const HotKey hotKey = SettleHotKeyField();
        if (TakesAKeyFromEveryProgram(hotKey)) {
            // The dialog stays open on that key, for another choice.
            view_.ShowPage(ConfigPage::HotKey);
            view_.RefuseHotKey(names::config::kPlainHotKeyRefused);
            return;
        }
        if (hotKey.key == Key::None) {
            view_.ShowPage(ConfigPage::HotKey);
            if (!view_.ConfirmNoHotKey(names::config::kNoHotKeyQuestion)) return;
        }
        values_.hotKey = hotKey;
        const ConfigChecks checks = view_.ShownChecks();
        values_.valueRecycle = checks.valueRecycle;
        values_.noDirectEnter = checks.noDirectEnter;
        values_.showMemorySign = checks.showMemorySign;
        values_.startWithSystem = checks.startWithSystem;
        values_.delivery = checks.delivery;
        result_ = values_;
    }
    closed_ = true;
    view_.Close();
}

}  // namespace tarbelo
