#include "Win32App.h"

#include "ExternalNames.h"
#include "SettingsFile.h"
#include "SystemFiles.h"
#include "Win32Dialogs.h"
#include "Win32Menus.h"
#include "Win32PopupWindow.h"
#include "Win32RunKey.h"
#include "Win32Strings.h"
#include "Win32TrayShell.h"
#include "Win32WindowSystem.h"

namespace tarbelo {

namespace {

// %APPDATA%\Tarbelo\, where the program's own folder (Program Files) takes no settings file.
std::string UserSettingsFolder() {
    const std::string root = sys::UserSettingsRoot();
    return root.empty() ? root : root + names::kUserSettingsFolderWindows + "\\";
}

}  // namespace

Win32App::Win32App(HINSTANCE instance, std::string executablePath)
    : instance_(instance), executablePath_(std::move(executablePath)) {}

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

bool Win32App::AskRunningInstanceToShow() { return AskPopupToShow(); }

void Win32App::Wait(std::chrono::milliseconds time) { Sleep(static_cast<DWORD>(time.count())); }

std::unique_ptr<SettingsStore> Win32App::MakeSettingsStore() {
    return std::make_unique<IniSettingsStore>(ChooseSettingsFile(executablePath_, &UserSettingsFolder));
}

std::unique_ptr<MenuSystem> Win32App::MakeMenus() {
    auto menus = std::make_unique<Win32Menus>();
    menus_ = menus.get();
    return menus;
}

std::unique_ptr<TrayShell> Win32App::MakeTrayShell(TrayIconRegistry& icons, ErrorReport& errors) {
    errors_ = &errors;
    auto tray = std::make_unique<Win32TrayShell>(instance_, icons, &errors);
    tray_ = tray.get();
    return tray;
}

std::unique_ptr<PopupView> Win32App::MakePopup(const std::string& title, PopupEvents& events) {
    // The tray's callback window also owns the pop-up: one hidden top-level window fewer to
    // create at every start (a few milliseconds under Wine).
    auto popup = std::make_unique<Win32PopupWindow>(instance_, title, tray_->CallbackWindow(), &events, menus_);
    tray_->SetProgramWindow(popup->hwnd());
    popup_ = popup.get();
    return popup;
}

std::unique_ptr<WindowSystem> Win32App::MakeWindowSystem() {
    auto system = std::make_unique<Win32WindowSystem>(popup_->hwnd());
    system_ = system.get();
    return system;
}

std::unique_ptr<AutoStartEntry> Win32App::MakeAutoStartEntry() {
    return std::make_unique<Win32RunKey>(names::kStartWithSystemEntry);
}

std::unique_ptr<Dialogs> Win32App::MakeDialogs() {
    return std::make_unique<Win32Dialogs>(instance_, *system_, executablePath_, popup_->hwnd(), errors_);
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
