#include "platform/win32/Win32App.h"

#include "platform/win32/Win32Strings.h"

namespace tarbelo {

Win32App::Win32App(HINSTANCE instance, std::string iniFileName)
    : instance_(instance), iniFileName_(std::move(iniFileName)) {}

Win32App::~Win32App() {
    // The window is told nothing more once the logic is gone.
    if (popup_) popup_->SetEvents(nullptr);
    form_.reset();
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

void Win32App::CreateMainForm() {
    popup_ = std::make_unique<Win32PopupWindow>(instance_, title_);
    system_.SetOwner(popup_->hwnd());
    form_ = std::make_unique<TMainForm>(system_, *popup_, keys_, iniFileName_);
    popup_->SetEvents(this);
    form_->FormCreate();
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

void Win32App::HotKey() { form_->WMHotKey(); }

void Win32App::KeyDown(std::uint16_t vk, bool ctrl) { form_->FormKeyDown(vk, ctrl); }

void Win32App::Deactivated() { form_->AppOnDeactivate(); }

void Win32App::Closing() { form_->FormClose(); }

void Win32App::DpiChanged() { form_->DpiChanged(); }

void Win32App::Failed(const std::string& text) { form_->ReportError(text); }

}  // namespace tarbelo
