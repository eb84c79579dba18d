// The pop-up window as the window logic drives it, and the events it reports back.
#pragma once

#include <cstdint>
#include <string>

#include "Calculator.h"
#include "Font.h"
#include "Keys.h"
#include "Menus.h"
#include "PlatformTypes.h"
#include "PopupLayout.h"

namespace tarbelo {

class PopupView {
public:
    virtual ~PopupView() = default;
    virtual WindowRef Handle() = 0;
    virtual void SetBackground(Color color) = 0;
    virtual void SetLabelFont(LabelId label, const Font& font) = 0;
    // Width and height of "M" in the label's font, at the DPI of the window's monitor.
    virtual Size MeasureM(LabelId label) = 0;
    virtual void ApplyLayout(const PopupLayout& layout) = 0;
    // The one line of the digit or the base label; for the info label, its first line alone.
    virtual void SetLabelText(LabelId label, const std::string& text) = 0;
    // The info label's two lines, the memory marker over the operator's sign.
    virtual void SetInfoText(const InfoLines& info) = 0;
    // What assistive technology reads for the window (Win32: the window text, announced).
    virtual void SetAccessibleName(const std::string& name) = 0;
    virtual Size WindowSize() = 0;
    // The window's top left corner, in screen pixels.
    virtual void MoveTo(Point topLeft) = 0;
    // Takes the DPI of the monitor that holds p before the window is placed there, with its
    // fonts re-created for it; true when the DPI changed and the layout must follow.
    virtual bool UseDpiOfMonitorAt(Point p) = 0;
    // Shown, in front, with the keyboard focus.
    virtual void ShowInFront() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() = 0;
    // The menu a right click in the window opens.
    virtual void SetContextMenu(MenuId menu) = 0;
};

// Where a failing handler of the platform's events reports: the application's general error
// report, one modal box.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void ReportError(const std::string& text) = 0;
};

// What the pop-up window reports; the window logic implements it.
class PopupEvents : public ErrorReport {
public:
    virtual void OnHotKey() = 0;
    virtual void OnKeyDown(const KeyPress& press) = 0;
    // The program lost activation.
    virtual void OnDeactivated() = 0;
    virtual void OnClose() = 0;
    // The window moved to a monitor of another DPI; its fonts follow by themselves.
    virtual void OnDpiChanged() = 0;
    // A command of one of the program's menus was chosen.
    virtual void OnMenuCommand(MenuCommand command) = 0;
    // The program was started again; that start has ended.
    virtual void OnSecondStart() = 0;
    // A later start asked to show or hide the pop-up as the hot key does (a desktop shortcut
    // where the program can grab no key).
    virtual void OnToggleRequest() = 0;
};

}  // namespace tarbelo
