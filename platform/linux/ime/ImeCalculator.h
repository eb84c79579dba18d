// The pop-up's own window logic run inside an input method: the pop-up window is the input panel
// at the caret of the focused text field, its posted characters are the text committed to that
// field. No input-method type here: the addon hands in a field and portable key presses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "NullShell.h"
#include "PopupController.h"
#include "PopupView.h"
#include "SettingsStore.h"
#include "WindowSystem.h"

namespace tarbelo {

// What the panel shows: the value on its first line; the base, the memory and operator signs
// and a notice (a key that cannot do its work here) on the second.
struct PanelLines {
    std::string value;
    std::string status;
    friend bool operator==(const PanelLines&, const PanelLines&) = default;
};

// The focused text field as the calculator uses it.
class InputField {
public:
    virtual ~InputField() = default;
    virtual void Commit(std::string_view utf8) = 0;
    virtual void ShowPanel(const PanelLines& lines) = 0;
    // What the field's input method showed before comes back.
    virtual void HidePanel() = 0;
    // The clipboard's text as the input method last saw it; none when it cannot see it.
    virtual std::optional<std::string> ClipboardText() = 0;
    // The text on the clipboard of the field's display; false where it cannot be put there.
    virtual bool SetClipboardText(const std::string& text) = 0;
};

// The settings file an input method reads: the user's own, as an installed program's is.
std::string InputMethodSettingsFile();

// The second line of the panel, from the labels of the pop-up.
std::string StatusLine(const std::string& base, const InfoLines& info, const std::string& notice);

// Read only: the input method never writes the program's settings file (its first-run mark
// belongs to the program itself).
class ReadOnlySettings final : public SettingsStore {
public:
    explicit ReadOnlySettings(std::string fileName) : file_(std::move(fileName)) {}
    Settings Load() override { return file_.Load(); }
    void SaveConfiguration(const Settings&) override {}
    void WriteVersion() override {}
    void WriteTrayIconVisible(bool) override {}

private:
    IniSettingsStore file_;
};

class ImeCalculator final : private WindowSystem, private PopupView, private NullShell {
public:
    // The store outlives the calculator; it is read now and at each Reload.
    explicit ImeCalculator(SettingsStore& store);
    ~ImeCalculator() override;

    // The settings read again (the hot key and the options); an open calculator closes first.
    void Reload();

    bool IsOpen() const { return field_ != nullptr; }
    // The field the calculator is open in; null when closed.
    const InputField* Field() const { return field_; }
    // The settings' hot key, whatever the input method would make of it.
    bool IsHotKey(const KeyPress& press) const;
    // Opens in the field, which outlives the opening (Close before it goes).
    void Open(InputField& field);
    // A key while open: the calculator's, the hot key closing it again.
    void OnKeyDown(const KeyPress& press);
    // Closed without committing (the field lost the focus, or it goes).
    void Close();

    const Settings& CurrentSettings() const { return controller_->CurrentSettings(); }

    // The platform boundary as the controller sees it, for the contract suites.
    WindowSystem& Windows() { return *this; }
    PopupView& View() { return *this; }

private:
    // WindowSystem: one field, nothing else on the desktop.
    WindowRef ForegroundWindow() override;
    bool SetForegroundWindow(WindowRef) override { return true; }
    FocusAndCaret FindFocusAndCaret(WindowRef) override;
    Rect MonitorRectAt(Point) override { return Rect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}; }
    Rect WorkAreaAt(Point p) override { return MonitorRectAt(p); }
    // The key is seen before any input method: nothing to grab, nobody to refuse it.
    bool RegisterHotKey(const HotKey&) override { return true; }
    bool UnregisterHotKey() override { return true; }
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override;
    // A commit is a posted character: it arrives as typed, and the panel stays open.
    TargetDescription DescribeTarget(TargetRef) override {
        return TargetDescription{.takesPostedCharacters = true, .postable = true, .elevated = false};
    }
    std::optional<Rect> FindCaret(TargetRef, CaretSource) override { return std::nullopt; }
    // Committed text is no keyboard input: the focus never left and held keys do not matter.
    bool ReturnFocus(WindowRef, TargetRef, std::chrono::milliseconds) override { return field_ != nullptr; }
    bool WaitKeysReleased(std::span<const Key>, std::chrono::milliseconds) override { return true; }
    bool SendKeyboardText(std::string_view utf8) override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<std::string> ClipboardText() override;
    void EndProgram() override {}
    void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;

    // PopupView: fcitx5 places and draws the panel; fonts and sizes are its own.
    WindowRef Handle() override { return kPanel; }
    void SetBackground(Color) override {}
    void SetLabelFont(LabelId, const Font&) override {}
    Size MeasureM(LabelId) override { return Size{8, 16}; }
    void ApplyLayout(const PopupLayout& layout) override { size_ = layout.client; }
    void SetLabelText(LabelId label, const std::string& text) override;
    void SetInfoText(const InfoLines& info) override;
    void SetAccessibleName(const std::string&) override {}
    Size WindowSize() override { return size_; }
    void MoveTo(Point) override {}
    bool UseDpiOfMonitorAt(Point) override { return false; }
    void ShowInFront() override;
    void Hide() override;
    bool Visible() override { return shown_; }
    void SetContextMenu(MenuId) override {}

    // The panel as the controller left it: drawn while shown, else given back to the field and
    // the calculator closed.
    void Settle();

    static constexpr WindowRef kPanel{1};
    static constexpr WindowRef kFieldWindow{2};
    static constexpr TargetRef kFieldTarget{3};

    SettingsStore& store_;
    std::unique_ptr<PopupController> controller_;
    InputField* field_ = nullptr;
    bool shown_ = false;
    std::string digit_;
    std::string base_;
    InfoLines info_;
    // Said on the panel until the next key.
    std::string notice_;
    Size size_;
};

}  // namespace tarbelo
