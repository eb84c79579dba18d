// The program's three pop-up menus as data: the front end builds them from these tables and
// reports the command chosen.
#pragma once

#include <cstdint>
#include <span>

#include "TrayIcon.h"

namespace tarbelo {

enum class MenuCommand : std::uint16_t {
    None = 0,  // a separator
    About = 1,
    Help,
    Config,
    HideIcon,
    ShowIcon,
    Exit,
    Copy,
    Paste,
};

enum class MenuId {
    Tray,                // the tray icon's right-button menu
    Context,             // the window's context menu while the tray icon is shown
    ContextWithoutIcon,  // the window's context menu while it is hidden
};

struct MenuItem {
    MenuCommand command;
    const char* caption;  // UTF-8; nullptr for a separator
};

std::span<const MenuItem> MenuItems(MenuId menu);

class MenuSystem {
public:
    virtual ~MenuSystem() = default;
    // The front end's menu built from MenuItems(menu), for the tray icon to open.
    virtual MenuRef Menu(MenuId menu) = 0;
    // In every menu that holds the command.
    virtual void EnableCommand(MenuCommand command, bool enabled) = 0;
};

}  // namespace tarbelo
