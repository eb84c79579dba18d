#include "Win32Dialogs.h"

#include <shellapi.h>

#include "ExternalNames.h"
#include "Win32AboutBox.h"
#include "Win32Com.h"
#include "Win32ConfigDialog.h"
#include "Win32Strings.h"

namespace tarbelo {

Win32Dialogs::Win32Dialogs(HINSTANCE instance, WindowSystem& system, std::string executablePath, HWND owner,
                           ErrorReport* errors)
    : instance_(instance),
      system_(system),
      executablePath_(std::move(executablePath)),
      owner_(owner),
      errors_(errors) {}

void Win32Dialogs::ShowAboutBox(AboutMode mode) { ShowAboutBox(AboutBox(mode)); }

void Win32Dialogs::ShowAboutBox(AboutBox box) {
    if (modal_) {
        BringModalToFront();
        return;
    }
    AboutBoxActions actions;
    actions.openTarget = [this](const std::string& target) { OpenDocument(target); };
    actions.openHelp = [this](HelpTopic topic) { OpenHelp(topic, executablePath_, *this, system_); };
    actions.windowChanged = [this](HWND box) { modal_ = box; };
    ShowWin32AboutBox(instance_, owner_, std::move(box), actions);
    modal_ = nullptr;
}

std::optional<ConfigValues> Win32Dialogs::ShowConfigDialog(const ConfigValues& values) {
    return RunConfigDialog(
        owner_, values, [this](HelpTopic topic) { OpenHelp(topic, executablePath_, *this, system_); }, errors_);
}

void Win32Dialogs::BringModalToFront() {
    // The box reported itself, or the owner's last active window: the configuration dialog, or
    // a font, colour or capture dialog over it.
    HWND front = modal_ && IsWindow(modal_) ? modal_ : GetLastActivePopup(owner_);
    if (!front || front == owner_) return;
    SetForegroundWindow(front);
    ShowWindow(front, SW_SHOW);
}

bool Win32Dialogs::OpenDocument(const std::string& target) {
    if (target.empty()) return false;
    // The shell's "open" may hand the request to COM objects.
    EnterComApartment();
    const HINSTANCE result =
        ShellExecuteW(modal_ ? modal_ : owner_, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOW);
    // Above 32 is success; the value is no real handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace tarbelo
