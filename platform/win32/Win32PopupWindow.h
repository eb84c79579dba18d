// The pop-up window on Win32: a bare, topmost tool window that paints its three labels with GDI
// and hands its messages to the window logic.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "ScopedWin.h"
#include "PopupView.h"
#include "Win32Menus.h"
#include "Win32PopupPainter.h"
#include "Win32Window.h"

namespace tarbelo {

// A second start of the program: asks the running instance's pop-up window to show itself; true
// when it answered.
bool AskPopupToShow();

class Win32PopupWindow final : public PopupView, public Win32Window {
public:
    // Creates the window hidden, owned by owner (a hidden top-level window that outlives it) or,
    // without one, by a hidden window of its own; throws std::system_error when Windows refuses.
    // The events and the menus a right click opens outlive the window.
    Win32PopupWindow(HINSTANCE instance, const std::string& caption, HWND owner = nullptr,
                     PopupEvents* events = nullptr, const Win32Menus* menus = nullptr);
    ~Win32PopupWindow() override;

    UINT Dpi() const { return dpi_; }
    // The font a label is painted with (which may be a fallback of the one set).
    HFONT LabelFont(LabelId id) const { return LabelOf(id).handle.get(); }
    // Draws the whole client area; WM_PAINT draws through a memory bitmap with this.
    void Paint(HDC dc) const;

    // PopupView
    WindowRef Handle() override;
    void SetBackground(Color color) override;
    void SetLabelFont(LabelId label, const Font& font) override;
    Size MeasureM(LabelId label) override;
    void ApplyLayout(const PopupLayout& layout) override;
    void SetLabelText(LabelId label, const std::string& text) override;
    void SetInfoText(const InfoLines& info) override;
    void SetAccessibleName(const std::string& name) override;
    Size WindowSize() override;
    void MoveTo(Point topLeft) override;
    bool UseDpiOfMonitorAt(Point p) override;
    void ShowInFront() override;
    void Hide() override;
    bool Visible() override;
    void SetContextMenu(MenuId menu) override { contextMenu_ = menu; }

private:
    struct Label {
        Font font;
        ScopedFont handle;
        std::wstring text;
        std::wstring secondLine;  // the info label's operator sign
    };

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint();
    // Fonts at the new DPI, then the logic resizes; false when the DPI is the one in use.
    bool AdoptDpi(UINT dpi);
    void CreateLabelFont(Label& label);
    Label& LabelOf(LabelId id) { return labels_[static_cast<std::size_t>(id)]; }
    const Label& LabelOf(LabelId id) const { return labels_[static_cast<std::size_t>(id)]; }
    void SetLines(LabelId id, std::wstring text, std::wstring secondLine);

    // Hidden; owning the pop-up keeps it off every taskbar and out of Alt+Tab, also on shells
    // that do not honour WS_EX_TOOLWINDOW (Wine's).
    ScopedWindow owner_;
    PopupEvents* events_ = nullptr;
    const Win32Menus* menus_ = nullptr;
    MenuId contextMenu_ = MenuId::Context;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // Where the window goes (a hidden one gets there when it is shown) and its size.
    struct Placement {
        LONG left = 0;
        LONG top = 0;
        LONG width = 0;
        LONG height = 0;
    } placement_;
    Color background_ = kInfoBackground;
    PopupLayout layout_;
    std::array<Label, 3> labels_;
    std::wstring accessibleName_;
};

}  // namespace tarbelo
