// The desktop and the pop-up window for fuzz targets: answers from the fuzz input where it
// has any (plain defaults once it is used up, or when there is none), and a record of what
// the window logic decided.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "NullShell.h"
#include "PopupController.h"
#include "PopupView.h"
#include "WindowSystem.h"

namespace tarbelo::test {

// Answers the window logic's questions about the desktop and records its orders to the window, so
// that a target can check them afterwards. Answers are read from one shared input, so the order of
// calls decides which bytes each answer gets. Foreground window, visibility, clipboard text and
// window size carry over between calls. MeasureM gathers a verdict on the glyph sizes it hands
// out, and ApplyLayout publishes that verdict beside the layout, then starts a new one.
class FuzzPlatform final : public WindowSystem, public PopupView, public NullShell {
public:
    static constexpr WindowRef kPopup{1};

    // Keeps a plain pointer, so the input must outlive this object. The placement target takes its
    // own steps from the same input, so both use up the same bytes.
    explicit FuzzPlatform(FuzzInput* answers = nullptr) : answers_(answers) {}

    // What was decided.
    std::optional<PopupLayout> layout;
    // The last layout came from glyph sizes that a font can have (none negative).
    bool layoutFromSoundGlyphs = true;
    // Empty until MoveTo. The placement target resets both edges and lastMonitor before each step,
    // so a leftover cannot pass for a new placement.
    std::optional<std::int32_t> left;
    std::optional<std::int32_t> top;
    std::optional<Rect> lastMonitor;
    std::vector<std::string> messages;
    // Indexed by LabelId cast to int, as labels is, so the label values must stay within 0..2.
    std::optional<Font> fonts[3];
    std::optional<Color> background;
    bool visible = false;
    // Differs from kPopup, so the pop-up does not start in front.
    WindowRef foreground{100};
    std::string labels[3];
    InfoLines info;
    int registered = 0;

    // WindowSystem
    WindowRef ForegroundWindow() override {
        // Now and then the pop-up itself is in front, so that the hot key hides it.
        if (answers_ != nullptr && (answers_->Byte() & 7) == 0) return kPopup;
        return foreground;
    }
    bool SetForegroundWindow(WindowRef window) override {
        foreground = window;
        return true;
    }
    FocusAndCaret FindFocusAndCaret(WindowRef) override {
        FocusAndCaret found{true, TargetRef{200}, Point{100, 100}, false};
        if (answers_ == nullptr) return found;
        // Each bit turns one answer away from its default. For example, 10 (8 + 2) gives no target
        // and no caret but still counts as reached.
        const std::uint8_t kind = answers_->Byte();
        found.reached = (kind & 1) == 0;
        found.target = (kind & 2) ? TargetRef::None : TargetRef{200};
        found.releaseFailed = (kind & 4) != 0;
        found.programInFront = (kind & 16) != 0;
        if (kind & 8) {
            found.caret = std::nullopt;
        } else {
            const std::int32_t x = answers_->Coordinate();
            found.caret = Point{x, answers_->Coordinate()};
        }
        return found;
    }
    Rect MonitorRectAt(Point) override {
        Rect r{0, 0, 1920, 1080};
        // Without the Empty() test a used-up input would read as zeros and give a monitor of zero
        // size instead of 1920 x 1080.
        if (answers_ != nullptr && !answers_->Empty()) {
            r.left = answers_->Coordinate();
            r.top = answers_->Coordinate();
            // Mostly a sound rectangle of a random size; sometimes any four numbers.
            if (answers_->Byte() & 1) {
                r.right = answers_->Coordinate();
                r.bottom = answers_->Coordinate();
            } else {
                // The shift of 0..31 spreads sizes over all magnitudes: 0x80000000 shifted by 20
                // gives 2048. Unshifted values would nearly all be huge.
                const auto extent = [this] {
                    const std::uint32_t n = answers_->Uint32();
                    return n >> (answers_->Byte() & 31);
                };
                // Added in 64 bits, because left plus an extent can pass the 32-bit range: 100 +
                // 4294967295 is capped to 2147483647 below. Extents are never negative, so right
                // stays at or beyond left.
                const std::int64_t right = std::int64_t{r.left} + extent();
                const std::int64_t bottom = std::int64_t{r.top} + extent();
                r.right = static_cast<std::int32_t>(std::min<std::int64_t>(right, INT32_MAX));
                r.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, INT32_MAX));
            }
        }
        // WorkAreaAt comes through here too, so this is the latest rectangle given out by either
        // call, the one CheckPlacement measures against.
        lastMonitor = r;
        return r;
    }
    // Any rectangle, as a monitor's: the placement must hold to whichever it is given.
    Rect WorkAreaAt(Point p) override { return MonitorRectAt(p); }
    bool RegisterHotKey(const HotKey&) override {
        // Counts attempts, refused ones included.
        ++registered;
        return answers_ == nullptr || (answers_->Byte() & 15) != 0;
    }
    bool UnregisterHotKey() override { return answers_ == nullptr || (answers_->Byte() & 15) != 0; }
    DeliveryResult DeliverText(TargetRef, std::string_view) override { return DeliveryResult::Unconfirmed; }
    TargetDescription DescribeTarget(TargetRef) override {
        if (answers_ == nullptr) return TargetDescription{true, true, false};
        const std::uint8_t kind = answers_->Byte();
        return TargetDescription{(kind & 1) != 0, (kind & 4) != 0, (kind & 2) != 0};
    }
    // Any four numbers now and then, a caret or window far off every screen included.
    std::optional<Rect> FindCaret(TargetRef, CaretSource) override {
        if (answers_ == nullptr || !answers_->Bool()) return std::nullopt;
        Rect r;
        r.left = answers_->Coordinate();
        r.top = answers_->Coordinate();
        r.right = answers_->Coordinate();
        r.bottom = answers_->Coordinate();
        return r;
    }
    bool ReturnFocus(WindowRef window, TargetRef, std::chrono::milliseconds) override {
        // A refusal leaves the foreground window unchanged.
        if (answers_ != nullptr && !answers_->Bool()) return false;
        foreground = window;
        return true;
    }
    bool WaitKeysReleased(std::span<const Key>, std::chrono::milliseconds) override {
        return answers_ == nullptr || answers_->Bool();
    }
    bool SendKeyboardText(std::string_view) override { return answers_ == nullptr || answers_->Bool(); }
    bool SetClipboardText(const std::string& text) override {
        clipboard_ = text;
        return true;
    }
    std::optional<std::string> ClipboardText() override {
        // An odd byte answers with text from the input, possibly empty, and leaves the stored text
        // as it was.
        if (answers_ != nullptr && (answers_->Byte() & 1)) return answers_->Piece();
        return clipboard_;
    }
    void ShowMessage(const std::string& text, const std::string&, MessageKind) override { messages.push_back(text); }

    // PopupView
    WindowRef Handle() override { return kPopup; }
    void SetBackground(Color color) override { background = color; }
    void SetLabelFont(LabelId label, const Font& font) override { fonts[static_cast<int>(label)] = font; }
    Size MeasureM(LabelId) override {
        Size m{8, 16};
        if (answers_ != nullptr && !answers_->Empty()) {
            const std::uint8_t kind = answers_->Byte();
            if (kind & 1) {
                m = Size{answers_->Byte(), answers_->Byte()};  // a real font's range
            } else {
                const std::int32_t cx = answers_->Coordinate();
                m = Size{cx, answers_->Coordinate()};
            }
        }
        // One negative size spoils the verdict for the whole layout: after -16 x 16 for one label,
        // sound sizes for the others do not restore it.
        glyphsSound_ = glyphsSound_ && m.cx >= 0 && m.cy >= 0;
        return m;
    }
    void ApplyLayout(const PopupLayout& applied) override {
        layout = applied;
        layoutFromSoundGlyphs = glyphsSound_;
        // Without this reset, one negative size would exempt all later layouts from CheckLayout's
        // panel and label checks.
        glyphsSound_ = true;
        size_ = applied.client;  // no border: the window is its client area
    }
    void SetLabelText(LabelId label, const std::string& text) override { labels[static_cast<int>(label)] = text; }
    void SetInfoText(const InfoLines& lines) override { info = lines; }
    void SetAccessibleName(const std::string&) override {}
    Size WindowSize() override { return size_; }
    void MoveTo(Point topLeft) override {
        top = topLeft.y;
        left = topLeft.x;
    }
    bool UseDpiOfMonitorAt(Point) override { return answers_ != nullptr && (answers_->Byte() & 3) == 0; }
    void ShowInFront() override {
        visible = true;
        // ForegroundWindow can then report the pop-up from this field as well as from an input
        // byte. Hide does not change it back.
        foreground = kPopup;
    }
    void SetContextMenu(MenuId) override {}
    void EndProgram() override {}

    PopupPlatform Platform() { return {*this, *this, *this, TrayIcons(), *this, *this}; }
    void Hide() override { visible = false; }
    bool Visible() override { return visible; }

private:
    FuzzInput* answers_;
    // Empty until the first SetClipboardText, which ClipboardText passes on as no text.
    std::optional<std::string> clipboard_;
    Size size_;
    bool glyphsSound_ = true;
};

}  // namespace tarbelo::test
