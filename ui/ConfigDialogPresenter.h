// What the configuration dialog does, portable: a front end draws the pages, the controls and
// the preview, and reports the user's requests; the presenter decides what each one changes.
#pragma once

#include <optional>
#include <string>

#include "ConfigDialog.h"
#include "Font.h"
#include "Help.h"
#include "Keys.h"
#include "PopupLayout.h"

namespace tarbelo {

enum class ConfigPage { HotKey, Design, Function };
inline constexpr int kConfigPageCount = 3;

// The help page of each page.
HelpTopic HelpTopicOf(ConfigPage page);

enum class ConfigButton {
    Ok,
    Cancel,  // also Esc and the close box
    Help,
    DefaultHotKey,
    CaptureHotKey,
    InfoFont,
    DigitFont,
    BaseFont,
    BackColor,
    DefaultDesign,
};

// The check boxes of the function page, and its choice of delivery.
struct ConfigChecks {
    bool valueRecycle = true;
    bool noDirectEnter = true;
    bool showMemorySign = true;
    bool startWithSystem = false;
    DeliveryOption delivery = DeliveryOption::Automatic;
    friend bool operator==(const ConfigChecks&, const ConfigChecks&) = default;
};

// The dialog as the presenter drives it. The hot-key control and the check boxes hold what the
// user edits until OK reads them back.
class ConfigDialogView {
public:
    virtual ~ConfigDialogView() = default;
    virtual void SetHotKey(const HotKey& hotKey) = 0;
    // What the hot-key field shows; modifiers held while their key is awaited are a key of None
    // with those modifiers.
    virtual HotKey ShownHotKey() = 0;
    virtual void SetChecks(const ConfigChecks& checks) = 0;
    virtual ConfigChecks ShownChecks() = 0;
    virtual void ShowPage(ConfigPage page) = 0;
    virtual ConfigPage ShownPage() = 0;
    // The preview's label fonts made anew from the values, and "M" measured in one of them.
    virtual void SetPreviewFonts(const Font& info, const Font& digit, const Font& base) = 0;
    virtual Size PreviewM(LabelId label) = 0;
    virtual Size PreviewFrame() = 0;
    // The preview drawn again with this layout and the presenter's values (tooltips follow).
    virtual void RefreshPreview(const PreviewLayout& layout) = 0;
    // The platform's choosers; none when the user cancelled.
    virtual std::optional<Font> PickFont(const Font& font) = 0;
    virtual std::optional<Color> PickColor(Color color) = 0;
    // A key press taken as the hot key: never a modifier alone, nor a key TakesAKeyFromEveryProgram
    // refuses (the capture warns and waits for another); none when the user closed it.
    virtual std::optional<HotKey> CaptureHotKey() = 0;
    // The message of a refused hot key over the dialog, modal; then the hot key takes the focus.
    virtual void RefuseHotKey(const std::string& message) = 0;
    // A yes-or-no question over the dialog, modal; true for yes. On no the hot key takes the
    // focus.
    virtual bool ConfirmNoHotKey(const std::string& message) = 0;
    virtual void OpenHelp(HelpTopic topic) = 0;
    // Ends the dialog; the presenter holds the result.
    virtual void Close() = 0;
};

class ConfigDialogPresenter {
public:
    ConfigDialogPresenter(ConfigDialogView& view, ConfigValues values);

    // Loads the view: the hot key, the checks, the first page and the preview.
    void Open();
    void OnButton(ConfigButton button);
    // Ctrl+Tab and Ctrl+Shift+Tab; the hot-key field settles first.
    void OnNextPage(bool backwards);
    // The hot-key field took a key, had its modifiers released or lost the focus: a new hot key
    // is kept, modifiers alone go back to the hot key it had.
    void OnHotKeyFieldEdited();
    // The preview's fonts or frame changed size (another DPI).
    void OnPreviewResized();
    // A click in the preview: pressed and released on the same part chooses what it shows.
    void OnPreviewClick(Point pressed, Point released);

    const ConfigValues& Values() const { return values_; }
    const PreviewLayout& Preview() const { return preview_; }
    bool Closed() const { return closed_; }
    // After the dialog closed: the values on OK, none on Cancel.
    const std::optional<ConfigValues>& Result() const { return result_; }

private:
    Font& FontOf(LabelId label);
    void ChooseLabelFont(LabelId label);
    void ChooseBackColor();
    void RebuildPreview();
    void SetFieldHotKey(const HotKey& hotKey);
    HotKey SettleHotKeyField();
    void Finish(bool ok);

    ConfigDialogView& view_;
    ConfigValues values_;
    PreviewLayout preview_;
    HotKey fieldHotKey_;  // what the hot-key field stands for while it shows modifiers alone
    bool closed_ = false;
    std::optional<ConfigValues> result_;
};

}  // namespace tarbelo
