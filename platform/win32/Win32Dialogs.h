// The program's modal dialogs and the shell's "open" on Win32.
#pragma once

#include <windows.h>

#include <string>

#include "AboutBox.h"
#include "Dialogs.h"
#include "Help.h"
#include "WindowSystem.h"

namespace tarbelo {

class Win32Dialogs final : public Dialogs {
public:
    // system shows the help's messages; executablePath locates the help pages; owner, the
    // pop-up window, owns the dialogs (and is disabled while one is shown).
    // errors takes what a failing handler of a dialog reports.
    Win32Dialogs(HINSTANCE instance, WindowSystem& system, std::string executablePath, HWND owner,
                 ErrorReport* errors = nullptr);

    // Dialogs. A second ShowAboutBox while one is open brings that one to the front instead.
    void ShowAboutBox(AboutMode mode) override;
    void BringModalToFront() override;
    // ShellExecuteW "open", SW_SHOW, owned by the open dialog (else by the owner).
    bool OpenDocument(const std::string& target) override;
    // The page's help button opens that page's topic.
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues& values) override;

    // The same box with its settings given (tests: a short close interval, contact addresses).
    void ShowAboutBox(AboutBox box);
    // The modal dialog that is open, for BringModalToFront; nullptr when none is. A dialog
    // shown by other code (the configuration dialog) reports itself here while open.
    HWND ModalWindow() const { return modal_; }
    void SetModalWindow(HWND window) { modal_ = window; }

private:
    HINSTANCE instance_;
    WindowSystem& system_;
    std::string executablePath_;
    HWND owner_ = nullptr;
    ErrorReport* errors_ = nullptr;
    HWND modal_ = nullptr;
};

}  // namespace tarbelo
