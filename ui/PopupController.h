// PopupController: what the pop-up window decides, portable. It answers the window's events
// (hot key, keys, deactivation, close) through WindowSystem and PopupView.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Calculator.h"
#include "Delivery.h"
#include "Dialogs.h"
#include "KeyMap.h"
#include "Menus.h"
#include "PopupPlacement.h"
#include "PopupView.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StartWithSystem.h"
#include "TrayIcon.h"
#include "WindowSystem.h"

namespace tarbelo {

// Everything the controller needs from a front end; each outlives the controller.
struct PopupPlatform {
    WindowSystem& system;
    PopupView& view;
    TrayShell& tray;
    TrayIconRegistry& trayIcons;
    MenuSystem& menus;
    Dialogs& dialogs;
};

class PopupController : public PopupEvents, private KeyMapHost, private TrayIconEvents {
public:
    // The store outlives the controller. Throws TrayIconError when no tray icon id is left.
    // executablePath locates the help pages beside the program.
    PopupController(const PopupPlatform& platform, SettingsStore& store, std::string executablePath = {});

    // The configuration dialog's start-at-log-on box, where the front end has an entry for it;
    // without one the box shows off and OK changes nothing. It outlives the controller.
    void SetStartWithSystem(StartWithSystem* startWithSystem) { startWithSystem_ = startWithSystem; }

    // Start-up: engine, settings, layout, display, hot key. The window stays hidden.
    void Start();
    // New settings for the running window: colour, fonts and options at once, then the layout
    // and the display. The hot key is registered anew only by the caller.
    void Apply(const Settings& settings);

    // PopupEvents
    void OnHotKey() override;
    void OnKeyDown(const KeyPress& press) override;
    // Presses one after another with the display refreshed once, after the last: what each
    // press does is as if pressed alone, and the labels end as they would.
    void OnKeysDown(std::span<const KeyPress> presses);
    void OnDeactivated() override;
    void OnClose() override;
    void OnDpiChanged() override;
    void OnMenuCommand(MenuCommand command) override;
    // The pop-up shows at the cursor, as a left click on the tray icon shows it, but is never
    // hidden by it; a modal box of the program comes to the front instead.
    void OnSecondStart() override;
    void OnToggleRequest() override;
    // The application's general error report: one modal box captioned with the title.
    void ReportError(const std::string& text) override;

    bool RegisterHotKey();
    bool UnregisterHotKey();
    void AdjustLayout();

    // KeyMapHost, also used by the menus.
    void UpdateDisplay() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;

    const Calculator& Engine() const { return *calculator_; }
    // The settings in use.
    const Settings& CurrentSettings() const { return settings_; }
    TargetRef Target() const { return target_; }
    WindowRef PreviousForeground() const { return previousForeground_; }
    const TrayIcon& Tray() const { return trayIcon_; }

private:
    // KeyMapHost
    void DeliverText(const std::string& text) override;
    void Hide() override;

    // TrayIconEvents
    void OnTrayMouseDown(MouseButton button, Point at) override;

    void ApplySettings();
    void SetLabelFonts();
    // A write of the store; a refusal is reported, and false.
    template <typename Write>
    bool Store(Write write);
    // Icon visibility and the context menu that follows it; a refusal is reported.
    void ShowTrayIcon(bool visible);
    void WriteTrayIconVisible();
    // A modal box of the program: no menus from the tray icon and no hot key while it is open.
    template <typename Show>
    void RunModal(Show show);
    // The configuration dialog's OK: applied to the window and the engine, then saved.
    void Configure();
    void OpenHelp();
    // Shown above the point with nothing to type into and nothing to give the foreground back to.
    void ShowWithoutTarget(Point at);

    WindowSystem& system_;
    PopupView& view_;
    MenuSystem& menus_;
    Dialogs& dialogs_;
    StartWithSystem* startWithSystem_ = nullptr;
    TrayShell& trayShell_;
    TrayIcon trayIcon_;
    SettingsStore& store_;
    std::string executablePath_;
    std::unique_ptr<Calculator> calculator_;
    Settings settings_;
    PopupPlacement placement_;
    ResultDelivery delivery_;
    WindowRef previousForeground_ = WindowRef::None;
    TargetRef target_ = TargetRef::None;
    // The key of the press being handled: a delivery by keyboard input waits for its release.
    Key pressed_ = Key::None;
    // What the labels were last given; none before the first display.
    struct ShownTexts {
        InfoLines info;
        std::string base;
        std::string display;
        std::string spoken;
    };
    std::optional<ShownTexts> shown_;
    // Within OnKeysDown: whether a refresh is held back, and whether one was asked for.
    bool holdDisplay_ = false;
    bool displayDue_ = false;
};

}  // namespace tarbelo
