// The process around the pop-up on Win32: the single-instance mutex, the window and its logic,
// and the one message loop.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/ScopedWin.h"
#include "platform/win32/Win32KeyTranslator.h"
#include "platform/win32/Win32PopupWindow.h"
#include "platform/win32/Win32WindowSystem.h"
#include "ui/MainUnit.h"

namespace tarbelo {

class Win32App final : public AppPlatform, private PopupEvents {
public:
    Win32App(HINSTANCE instance, std::string iniFileName);
    ~Win32App() override;

    // AppPlatform
    bool AcquireSingleInstance(const std::string& name) override;
    void ReleaseSingleInstance() override;
    void SetTitle(const std::string& title) override;
    void SetHelpFile(const std::string& path) override;
    void CreateMainForm() override;
    int RunMessageLoop() override;

    const std::string& HelpFile() const { return helpFile_; }

private:
    // PopupEvents
    void HotKey() override;
    void KeyDown(std::uint16_t vk, bool ctrl) override;
    void Deactivated() override;
    void Closing() override;
    void DpiChanged() override;
    void Failed(const std::string& text) override;

    HINSTANCE instance_;
    std::string iniFileName_;
    std::string title_ = kApplicationTitle;
    std::string helpFile_;
    ScopedKernelHandle mutex_;
    Win32WindowSystem system_;
    Win32KeyTranslator keys_;
    // The form refers to the window: it goes first.
    std::unique_ptr<Win32PopupWindow> popup_;
    std::unique_ptr<TMainForm> form_;
};

}  // namespace tarbelo
