#include "Win32App.h"

#include <shellapi.h>

#include "Win32Strings.h"

namespace tarbelo {

namespace {

// Until the about box of its own exists: the version in a message box.
class InterimDialogs final : public Dialogs {
public:
    explicit InterimDialogs(HWND owner) : owner_(owner) {}
    void ShowAboutBox(AboutMode) override {
        const std::wstring text = Widen(std::string(names::kApplicationTitle) + " Version " + names::kVersionText);
        MessageBoxW(nullptr, text.c_str(), Widen(names::kApplicationTitle).c_str(), MB_OK | MB_SETFOREGROUND);
    }
    void BringModalToFront() override {
        HWND modal = GetLastActivePopup(owner_);
        if (modal) SetForegroundWindow(modal);
    }
    bool OpenDocument(const std::string& target) override {
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(owner_, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOW));
        return result > 32;
    }
    bool ShowConfigDialog(ConfigValues&) override { return false; }  // not wired yet

private:
    HWND owner_;
};

std::unique_ptr<Dialogs> MakeDialogs(HWND owner) { return std::make_unique<InterimDialogs>(owner); }

}  // namespace

Win32App::Win32App(HINSTANCE instance, std::string iniFileName)
    : instance_(instance), iniFileName_(std::move(iniFileName)) {}

Win32App::~Win32App() {
    // The window is told nothing more once the logic is gone.
    if (popup_) popup_->SetEvents(nullptr);
    // The icon leaves the tray with the controller.
    controller_.reset();
    trayShell_.reset();
    popup_.reset();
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

void Win32App::SetHelpFile(const std::string& path) { helpFile_ = path; }

void Win32App::CreateMainWindow() {
    menus_ = std::make_unique<Win32Menus>();
    popup_ = std::make_unique<Win32PopupWindow>(instance_, title_);
    popup_->SetMenus(menus_.get());
    system_.SetOwner(popup_->hwnd());
    trayShell_ = std::make_unique<Win32TrayShell>(instance_, trayIcons_, popup_->hwnd());
    dialogs_ = MakeDialogs(popup_->hwnd());
    controller_ = std::make_unique<PopupController>(
        PopupPlatform{system_, *popup_, keys_, *trayShell_, trayIcons_, *menus_, *dialogs_}, iniFileName_);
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
