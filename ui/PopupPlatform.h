// What the pop-up window's logic needs from the platform, in plain values: no native handles.
// The Win32 front end implements these with the real API; tests use a recording fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/CommonUnit.h"
#include "common/Font.h"

namespace tarbelo {

// Opaque window and thread identities; 0 means none.
using WindowRef = std::uintptr_t;
using ThreadRef = std::uint32_t;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class MessageKind { Info, Error };

// The desktop around the pop-up: other applications, input threads, hot keys, clipboard.
class WindowSystem : public CharPoster {
public:
    // Foreground and focus.
    virtual WindowRef ForegroundWindow() = 0;
    virtual bool SetForegroundWindow(WindowRef window) = 0;
    virtual ThreadRef CurrentThread() = 0;
    virtual ThreadRef WindowThread(WindowRef window) = 0;
    virtual bool AttachThreadInput(ThreadRef own, ThreadRef other, bool attach) = 0;
    virtual WindowRef FocusWindow() = 0;
    // Caret of the (attached) input state, in client coordinates of its window.
    virtual std::optional<Point> CaretPos() = 0;
    virtual std::optional<Point> ClientToScreen(WindowRef window, Point p) = 0;
    // Full rectangle of the monitor that holds the point (the nearest one when none does).
    virtual Rect MonitorRectAt(Point p) = 0;

    // Global hot key registered to the pop-up window.
    virtual bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) = 0;
    virtual bool UnregisterHotKey(int id) = 0;

    // Clipboard text, UTF-8.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;

    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageKind kind) = 0;
};

enum class LabelId { Info, Digit, Base };

// Sizes that AdjustLayout decides, in pixels.
struct PopupLayout {
    Size client;
    std::int32_t infoPanelWidth = 0;
    std::int32_t basePanelWidth = 0;
    std::int32_t digitPanelWidth = 0;
    std::int32_t infoLabelHeight = 0;
    std::int32_t digitLabelHeight = 0;
    std::int32_t baseLabelHeight = 0;
    friend bool operator==(const PopupLayout&, const PopupLayout&) = default;
};

// The pop-up window itself.
class PopupView {
public:
    virtual ~PopupView() = default;
    virtual WindowRef Handle() = 0;
    virtual void SetBackground(TColor color) = 0;
    virtual void SetLabelFont(LabelId label, const TFont& font) = 0;
    // Width and height of "M" in the label's font, at the DPI of the window's monitor.
    virtual Size MeasureM(LabelId label) = 0;
    virtual void ApplyLayout(const PopupLayout& layout) = 0;
    virtual void SetLabelText(LabelId label, const std::string& text) = 0;
    virtual Size WindowSize() = 0;
    virtual void SetTop(std::int32_t y) = 0;
    virtual void SetLeft(std::int32_t x) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() = 0;
};

}  // namespace tarbelo
