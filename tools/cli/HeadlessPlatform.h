// The desktop and the pop-up window as plain values, for the headless driver: an editor in
// front whose focused window takes typed characters, a clipboard, the three labels.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "NullShell.h"
#include "PopupController.h"
#include "PopupView.h"
#include "WindowSystem.h"

namespace tarbelo::cli {

class HeadlessPlatform final : public WindowSystem, public PopupView, public NullShell {
public:
    static constexpr WindowRef kPopup{1};
    static constexpr WindowRef kEditor{2};
    // The one target that accepts text; DeliverText refuses others.
    static constexpr TargetRef kEditorFocus{3};

    // The editor is in front again, its focus taking characters or not (none: no target).
    void EditorInFront(bool hasFocus) {
        foreground_ = kEditor;
        editorHasFocus_ = hasFocus;
    }
    void SetClipboard(std::optional<std::string> text) { clipboard_ = std::move(text); }
    const std::optional<std::string>& Clipboard() const { return clipboard_; }
    // What reached the editor's focused window since the last call.
    std::string TakeTyped() { return std::exchange(typed_, std::string()); }
    // The same appended to out.
    void MoveTypedTo(std::string& out) {
        out += typed_;
        typed_.clear();
    }
    void DropTyped() { typed_.clear(); }
    const std::string& Label(LabelId id) const { return labels_[static_cast<int>(id)]; }
    const InfoLines& Info() const { return info_; }
    bool Shown() const { return visible_; }

    // WindowSystem
    WindowRef ForegroundWindow() override { return foreground_; }
    bool SetForegroundWindow(WindowRef window) override {
        foreground_ = window;
        return true;
    }
    FocusAndCaret FindFocusAndCaret(WindowRef foreground) override {
        if (foreground != kEditor) {
            // The pop-up, or nothing at all: no application in front.
            FocusAndCaret none;
            none.programInFront = true;
            return none;
        }
        return FocusAndCaret{true, editorHasFocus_ ? kEditorFocus : TargetRef::None, std::nullopt, false};
    }
    Rect MonitorRectAt(Point) override { return Rect{0, 0, 1920, 1080}; }
    // A taskbar 40 pixels high along the bottom, as Windows puts it.
    Rect WorkAreaAt(Point) override { return Rect{0, 0, 1920, 1040}; }
    bool RegisterHotKey(const HotKey&) override { return !std::exchange(hotKeyRegistered_, true); }
    bool UnregisterHotKey() override { return std::exchange(hotKeyRegistered_, false); }
    DeliveryResult DeliverText(TargetRef target, std::string_view utf8) override {
        if (target != kEditorFocus) return DeliveryResult::Refused;
        typed_ += utf8;
        return DeliveryResult::Delivered;
    }
    // The editor's focus is a classic edit control: posted characters, the pop-up stays in front.
    TargetDescription DescribeTarget(TargetRef) override {
        return TargetDescription{.takesPostedCharacters = true, .postable = true};
    }
    std::optional<Rect> FindCaret(TargetRef, CaretSource) override { return std::nullopt; }
    bool ReturnFocus(WindowRef window, TargetRef, std::chrono::milliseconds) override {
        foreground_ = window;
        return true;
    }
    bool WaitKeysReleased(std::span<const Key>, std::chrono::milliseconds) override { return true; }
    bool SendKeyboardText(std::string_view utf8) override {
        if (foreground_ != kEditor || !editorHasFocus_) return false;
        typed_ += utf8;
        return true;
    }
    bool SetClipboardText(const std::string& text) override {
        clipboard_ = text;
        return true;
    }
    std::optional<std::string> ClipboardText() override { return clipboard_; }
    void EndProgram() override {}
    void ShowMessage(const std::string&, const std::string&, MessageKind) override {}

    // PopupView
    WindowRef Handle() override { return kPopup; }
    void SetBackground(Color) override {}
    void SetLabelFont(LabelId, const Font&) override {}
    Size MeasureM(LabelId) override { return Size{8, 16}; }
    // Only the client size is kept; WindowSize reports it unchanged, with no frame added.
    void ApplyLayout(const PopupLayout& layout) override { size_ = layout.client; }
    void SetLabelText(LabelId id, const std::string& text) override {
        // Plain text for the Info label fills the first of its two lines and clears the second.
        if (id == LabelId::Info) return SetInfoText(InfoLines{text, {}});
        labels_[static_cast<int>(id)] = text;
    }
    void SetInfoText(const InfoLines& info) override { info_ = info; }
    void SetAccessibleName(const std::string&) override {}
    Size WindowSize() override { return size_; }
    void MoveTo(Point) override {}
    bool UseDpiOfMonitorAt(Point) override { return false; }
    // Showing takes the foreground from the editor, and Hide does not give it back: kPopup stays
    // in front until SetForegroundWindow, ReturnFocus or EditorInFront changes it.
    void ShowInFront() override {
        visible_ = true;
        foreground_ = kPopup;
    }
    void Hide() override { visible_ = false; }
    bool Visible() override { return visible_; }
    void SetContextMenu(MenuId) override {}

    // The same object fills several roles, and its abstract bases can only be passed by reference,
    // so it must outlive the controller that uses it. CliSession declares platform_ before
    // controller_, which destroys them in the right order.
    PopupPlatform Platform() { return {*this, *this, *this, TrayIcons(), *this, *this}; }

private:
    WindowRef foreground_ = kEditor;
    bool editorHasFocus_ = true;
    bool hotKeyRegistered_ = false;
    std::optional<std::string> clipboard_;
    std::string typed_;
    std::string labels_[3];  // the digit and base labels'
    InfoLines info_;
    Size size_;
    bool visible_ = false;
};

}  // namespace tarbelo::cli
