// The shell's notification area on Win32: Shell_NotifyIconW, the one callback window that gets
// the icons' notifications (and the shell's "TaskbarCreated" after a restart), the cursor and
// the pop-up menus the tray icon opens.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>

#include "ExternalNames.h"
#include "ScopedWin.h"
#include "TrayIcon.h"

namespace tarbelo {

class Win32TrayShell final : public TrayShell {
public:
    // The callback window is a hidden top-level window, which may also own the pop-up; program
    // is what comes to the front before a menu opens. Throws std::system_error when Windows
    // refuses the window.
    Win32TrayShell(HINSTANCE instance, TrayIconRegistry& registry, HWND program);
    ~Win32TrayShell() override;
    Win32TrayShell(const Win32TrayShell&) = delete;
    Win32TrayShell& operator=(const Win32TrayShell&) = delete;

    HWND CallbackWindow() const { return window_.get(); }
    void SetProgramWindow(HWND program) { program_ = program; }
    // Called when a notification's handler throws: no exception may unwind through Windows.
    void SetFailureReport(std::function<void(const char*)> report) { report_ = std::move(report); }

    bool AddIcon(const TrayIconData& icon) override;
    bool ModifyIcon(const TrayIconData& icon) override;
    void DeleteIcon(int id) override;
    IconRef ProgramIcon() override;
    Point CursorPos() override;

    // menu is an HMENU of the program's; the command chosen is posted to the program window.
    void OpenMenu(MenuRef menu, Point at) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW Block(const TrayIconData& icon) const;

    TrayIconRegistry& registry_;
    HWND program_;
    UINT taskbarCreated_ = 0;
    ScopedWindow window_;
    std::function<void(const char*)> report_;
};

}  // namespace tarbelo
