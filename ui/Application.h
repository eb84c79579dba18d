// The composition root: the program's parts made by the front end in the order that matters,
// the window logic on them, one instance, the message loop.
#pragma once

#include <memory>

#include "FrontEnd.h"
#include "PopupController.h"

namespace tarbelo {

class Application {
public:
    // Makes every part and the controller; the window stays hidden until Start.
    explicit Application(FrontEnd& frontEnd);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up: settings, layout, tray icon, hot key.
    void Start();
    PopupController& Controller() { return *controller_; }

private:
    class EventsRelay;

    // Declared in the order of making; destroyed the other way round, the controller first
    // (its tray icon leaves the tray), the relay last (the pop-up reports until it is gone).
    std::unique_ptr<EventsRelay> relay_;
    std::unique_ptr<SettingsStore> store_;
    TrayIconRegistry trayIcons_;
    std::unique_ptr<MenuSystem> menus_;
    std::unique_ptr<TrayShell> tray_;
    std::unique_ptr<PopupView> popup_;
    std::unique_ptr<WindowSystem> system_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<AutoStartEntry> autoStart_;
    std::unique_ptr<StartWithSystem> startWithSystem_;
    std::unique_ptr<PopupController> controller_;
};

// The program's main block: one instance, the application, the message loop. Returns the process
// exit code: 0 also for a second start that the running instance answered, 1 for one that found
// the name held by an instance answering nothing for 2 s.
int RunApplication(FrontEnd& frontEnd);

}  // namespace tarbelo
