#include "Win32App.h"

#include "IniFile.h"
#include "Win32Strings.h"

namespace tarbelo {


Win32App::Win32App(HINSTANCE instance, std::string executablePath)
    : instance_(instance), executablePath_(std::move(executablePath)), store_(IniFileName(executablePath_)) {}

Win32App::~Win32App() {
    // The window is told nothing more once the logic is gone.
    if (popup_) popup_->SetEvents(nullptr);
    // The icon leaves the tray with the controller; the pop-up before the tray's window, which
    // owns it.
    controller_.reset();
    popup_.reset();
    trayShell_.reset();
}

bool Win32App::AcquireSingleInstance(const std::string& name) {
    // Create in one step: a check for an existing mutex before creating it would let two
    // instances started at the same moment both run.
    const std::wstring wideName = Widen(name);
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wideName.c_str());
    const DWORD error = GetLastError();
    mutex_.reset(mutex);
    if (mutex_ && error == ERROR_ALREADY_EXISTS) {
        mutex_.reset();
        return false;
    }
    // Held by an instance of another user or integrity level: it exists, this one may not open it.
    if (!mutex_ && error == ERROR_ACCESS_DENIED) return false;
    return true;
}

void Win32App::ReleaseSingleInstance() {
    // Never owned (only created), so closing the handle is the release.
    mutex_.reset();
}

void Win32App::SetTitle(const std::string& title) { title_ = title; }

void Win32App::CreateMainWindow() {
    menus_ = std::make_unique<Win32Menus>();
    // The tray's callback window also owns the pop-up: one hidden top-level window fewer to
    // create at every start (a few milliseconds under Wine).
    trayShell_ = std::make_unique<Win32TrayShell>(instance_, trayIcons_, nullptr);
    popup_ = std::make_unique<Win32PopupWindow>(instance_, title_, trayShell_->CallbackWindow());
    trayShell_->SetProgramWindow(popup_->hwnd());
    popup_->SetMenus(menus_.get());
    system_.SetOwner(popup_->hwnd());
    dialogs_ = std::make_unique<Win32Dialogs>(instance_, system_, executablePath_);
    dialogs_->SetOwner(popup_->hwnd());
    controller_ = std::make_unique<PopupController>(
        PopupPlatform{system_, *popup_, *trayShell_, trayIcons_, *menus_, *dialogs_}, store_, executablePath_);
    popup_->SetEvents(controller_.get());
    trayShell_->SetFailureReport([this](const char* text) { controller_->ReportError(text); });
    controller_->Start();
}

int Win32App::RunMessageLoop() {
    // Blocks in GetMessage: while hidden the process wakes for nothing.
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace tarbelo
