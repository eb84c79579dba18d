// What a front end supplies to the program: the single instance, the parts the window logic
// runs on, and the message loop. The application asks for the parts in the order of the Make
// functions below, so a part may use the ones made before it, and destroys them in the reverse
// order.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Dialogs.h"
#include "Menus.h"
#include "PopupView.h"
#include "SettingsStore.h"
#include "StartWithSystem.h"
#include "TrayIcon.h"
#include "WindowSystem.h"

namespace tarbelo {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Taken in one step; false when another instance of the user's session holds it.
    virtual bool AcquireSingleInstance(const std::string& name) = 0;
    virtual void ReleaseSingleInstance() = 0;
    // Asks the instance that holds the name to show its pop-up; false when none answers (it is
    // still starting, or already ending).
    virtual bool AskRunningInstanceToShow() = 0;
    virtual void Wait(std::chrono::milliseconds time) = 0;

    virtual std::unique_ptr<SettingsStore> MakeSettingsStore() = 0;
    virtual std::unique_ptr<MenuSystem> MakeMenus() = 0;
    // errors takes what a failing notification handler reports.
    virtual std::unique_ptr<TrayShell> MakeTrayShell(TrayIconRegistry& icons, ErrorReport& errors) = 0;
    // Hidden; events outlives it.
    virtual std::unique_ptr<PopupView> MakePopup(const std::string& title, PopupEvents& events) = 0;
    virtual std::unique_ptr<WindowSystem> MakeWindowSystem() = 0;
    virtual std::unique_ptr<Dialogs> MakeDialogs() = 0;
    // The entry that starts the program at log-on (the configuration dialog's box); none where
    // the platform has no such thing, and the box then shows off and changes nothing.
    virtual std::unique_ptr<AutoStartEntry> MakeAutoStartEntry() { return nullptr; }
    // Locates the help pages beside the program.
    virtual std::string ExecutablePath() = 0;

    // Until the program ends; its exit code.
    virtual int RunMessageLoop() = 0;
};

}  // namespace tarbelo
