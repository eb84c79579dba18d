// A shell, menus and dialogs that take every request and show nothing: for hosts without a
// desktop (the headless driver, fuzz targets). The tray takes the icon; no dialog ever opens.
#pragma once

#include <string>

#include "Dialogs.h"
#include "Menus.h"
#include "TrayIcon.h"

namespace tarbelo {

class NullShell : public TrayShell, public MenuSystem, public Dialogs {
public:
    // TrayShell
    bool AddIcon(const TrayIconData&) override { return true; }
    bool ModifyIcon(const TrayIconData&) override { return true; }
    void DeleteIcon(int) override {}
    IconRef ProgramIcon() override { return 1; }
    Point CursorPos() override { return {}; }
    void OpenMenu(MenuRef, Point) override {}

    // MenuSystem
    MenuRef Menu(MenuId menu) override { return 1 + static_cast<MenuRef>(menu); }
    void EnableCommand(MenuCommand, bool) override {}

    // Dialogs
    void ShowAboutBox(AboutMode) override {}
    void BringModalToFront() override {}
    bool OpenDocument(const std::string&) override { return false; }
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues&) override { return std::nullopt; }

    TrayIconRegistry& TrayIcons() { return trayIcons_; }

private:
    TrayIconRegistry trayIcons_;
};

}  // namespace tarbelo
