// The program's pop-up menus as Win32 menus, built once from the tables of Menus.h. A chosen
// item reaches the window that tracked the menu as WM_COMMAND with the command as its id.
#pragma once

#include <windows.h>

#include <array>

#include "Menus.h"

namespace tarbelo {

class Win32Menus final : public MenuSystem {
public:
    // Throws std::system_error when Windows refuses a menu.
    Win32Menus();
    ~Win32Menus() override;
    Win32Menus(const Win32Menus&) = delete;
    Win32Menus& operator=(const Win32Menus&) = delete;

    HMENU Handle(MenuId menu) const { return menus_[static_cast<std::size_t>(menu)]; }

    MenuRef Menu(MenuId menu) override;
    void EnableCommand(MenuCommand command, bool enabled) override;

private:
    std::array<HMENU, 3> menus_{};
};

// Opens a menu at a screen point for a window and waits for the choice, which arrives as
// WM_COMMAND (posted by the menu loop before this returns).
void TrackMenu(HMENU menu, HWND owner, POINT at);

}  // namespace tarbelo
