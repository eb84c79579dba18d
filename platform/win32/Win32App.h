// The process around the pop-up on Win32: the single-instance mutex, the window and its logic,
// and the one message loop.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "AppPlatform.h"
#include "ExternalNames.h"
#include "PopupController.h"
#include "ScopedWin.h"
#include "Win32Dialogs.h"
#include "Win32Menus.h"
#include "Win32TrayShell.h"
#include "Win32PopupWindow.h"
#include "Win32WindowSystem.h"

namespace tarbelo {

class Win32App final : public AppPlatform {
public:
    Win32App(HINSTANCE instance, std::string executablePath);
    ~Win32App() override;

    // AppPlatform
    bool AcquireSingleInstance(const std::string& name) override;
    void ReleaseSingleInstance() override;
    void SetTitle(const std::string& title) override;
    void CreateMainWindow() override;
    int RunMessageLoop() override;

private:
    HINSTANCE instance_;
    std::string executablePath_;
    IniSettingsStore store_;
    std::string title_ = names::kApplicationTitle;
    ScopedKernelHandle mutex_;
    Win32WindowSystem system_;
    TrayIconRegistry trayIcons_;
    // The controller refers to all of these: it goes first.
    std::unique_ptr<Win32Dialogs> dialogs_;
    std::unique_ptr<Win32Menus> menus_;
    std::unique_ptr<Win32PopupWindow> popup_;
    std::unique_ptr<Win32TrayShell> trayShell_;
    std::unique_ptr<PopupController> controller_;
};

}  // namespace tarbelo
