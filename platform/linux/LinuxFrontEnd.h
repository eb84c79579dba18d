// The Linux front end as the application makes it: the single instance, the Qt windows and
// dialogs on the X11 services or on a Wayland session's, the settings file's place, and Qt's
// event loop.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "FrontEnd.h"
#include "LinuxPaths.h"
#include "SessionKind.h"

class QSocketNotifier;

namespace tarbelo {

namespace x11 {
class AccessibilityPresence;
class AtspiCaret;
class InstanceLock;
class ScreenReaderWatch;
class X11Desktop;
class XConnection;
}  // namespace x11

class QtMenus;
class QtPopupWindow;

class LinuxFrontEnd final : public FrontEnd {
public:
    // What a later start asks of the running instance.
    enum class Request { Show, Toggle };

    // On X11 services connects to the X server of DISPLAY and to the accessibility bus; throws
    // std::runtime_error when there is no X server. Started with Toggle, a later start asks for
    // it, and a first one shows its pop-up once started, as its hot key does.
    LinuxFrontEnd(std::string executablePath, x11::Services services, Request request = Request::Show);
    ~LinuxFrontEnd() override;

    // FrontEnd: one instance per user and display; a later start asks it to show its pop-up.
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
    void ShowRequested();

    std::string executablePath_;
    x11::Services services_;
    Request request_;
    std::unique_ptr<x11::XConnection> conn_;
    std::unique_ptr<x11::X11Desktop> desktop_;
    std::unique_ptr<x11::AtspiCaret> caret_;
    // The session told of an assistive client while the program runs (Function/Accessibility).
    std::unique_ptr<x11::AccessibilityPresence> accessibility_;
    // Function/Delivery asks for keyboard input (Wayland: typing on request only).
    bool typingRequested_ = false;
    // While a screen reader runs, its listeners hear each key of the pop-up before the pop-up
    // acts on it (and may consume it); else the pop-up acts first.
    std::unique_ptr<x11::ScreenReaderWatch> screenReader_;
    // The lock's folder and name; no folder when none is safe (the program then runs unlocked).
    std::optional<std::string> lockFolder_;
    std::string lockName_;
    std::unique_ptr<x11::InstanceLock> instance_;
    // A later start's time limit for the running instance's answer, once it has asked.
    std::optional<std::chrono::steady_clock::time_point> askDeadline_;
    bool toldNoAnswer_ = false;
    std::unique_ptr<QSocketNotifier> instanceNotifier_;
    // Made here, owned by the application, which destroys them before this.
    QtMenus* menus_ = nullptr;
    QtPopupWindow* popup_ = nullptr;
    PopupEvents* events_ = nullptr;
    WindowSystem* system_ = nullptr;
};

}  // namespace tarbelo
