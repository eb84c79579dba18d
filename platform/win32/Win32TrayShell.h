// The shell's notification area on Win32: Shell_NotifyIconW, the one callback window that gets
// the icons' notifications (and the shell's "TaskbarCreated" after a restart), the cursor and
// the pop-up menus the tray icon opens.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "ExternalNames.h"
#include "PopupView.h"
#include "ScopedWin.h"
#include "TrayIcon.h"
#include "Win32Window.h"

namespace tarbelo {

class Win32TrayShell final : public TrayShell, private Win32Window {
public:
    // The callback window is a hidden top-level window, which may also own the pop-up. errors
    // takes what a failing notification handler reports (no exception may unwind through
    // Windows). Throws std::system_error when Windows refuses the window.
    Win32TrayShell(HINSTANCE instance, TrayIconRegistry& registry, ErrorReport* errors = nullptr);
    ~Win32TrayShell() override;

    HWND CallbackWindow() const { return window_.get(); }
    // What comes to the front before a menu opens and takes its command: the pop-up, made after
    // this window because this window owns it.
    void SetProgramWindow(HWND program) { program_ = program; }

    bool AddIcon(const TrayIconData& icon) override;
    bool ModifyIcon(const TrayIconData& icon) override;
    void DeleteIcon(int id) override;
    IconRef ProgramIcon() override;
    Point CursorPos() override;

    // menu is an HMENU of the program's; the command chosen is posted to the program window.
    void OpenMenu(MenuRef menu, Point at) override;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    NOTIFYICONDATAW Block(const TrayIconData& icon) const;

    TrayIconRegistry& registry_;
    HWND program_ = nullptr;
    UINT taskbarCreated_ = 0;
    ScopedWindow window_;
};

}  // namespace tarbelo
