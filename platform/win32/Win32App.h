// The Win32 front end as the program's parts: the single-instance mutex, the parts the window
// logic runs on, made in the application's order, and the one message loop.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "FrontEnd.h"
#include "ScopedWin.h"

namespace tarbelo {

class Win32Menus;
class Win32PopupWindow;
class Win32TrayShell;
class Win32WindowSystem;

class Win32App final : public FrontEnd {
public:
    Win32App(HINSTANCE instance, std::string executablePath);

    bool AcquireSingleInstance(const std::string& name) override;
    void ReleaseSingleInstance() override;
    bool AskRunningInstanceToShow() override;
    void Wait(std::chrono::milliseconds time) override;
    std::unique_ptr<SettingsStore> MakeSettingsStore() override;
    std::unique_ptr<MenuSystem> MakeMenus() override;
    std::unique_ptr<TrayShell> MakeTrayShell(TrayIconRegistry& icons, ErrorReport& errors) override;
    std::unique_ptr<PopupView> MakePopup(const std::string& title, PopupEvents& events) override;
    std::unique_ptr<WindowSystem> MakeWindowSystem() override;
    std::unique_ptr<Dialogs> MakeDialogs() override;
    std::unique_ptr<AutoStartEntry> MakeAutoStartEntry() override;
    std::string ExecutablePath() override { return executablePath_; }
    int RunMessageLoop() override;

private:
    HINSTANCE instance_;
    std::string executablePath_;
    ScopedKernelHandle mutex_;
    // The parts made so far, owned by the application: each later part is wired to these.
    Win32Menus* menus_ = nullptr;
    Win32TrayShell* tray_ = nullptr;
    Win32PopupWindow* popup_ = nullptr;
    Win32WindowSystem* system_ = nullptr;
    ErrorReport* errors_ = nullptr;
};

}  // namespace tarbelo
