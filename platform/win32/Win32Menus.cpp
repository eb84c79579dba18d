#include "Win32Menus.h"

#include <system_error>

#include "Win32Strings.h"

namespace tarbelo {

Win32Menus::Win32Menus() {
    for (const MenuId id : {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon}) {
        HMENU menu = CreatePopupMenu();
        if (!menu) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreatePopupMenu");
        menus_[static_cast<std::size_t>(id)] = menu;
        for (const MenuItem& item : MenuItems(id)) {
            // None marks a separator, which gets no caption.
            if (item.command == MenuCommand::None) {
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command), Widen(item.caption).c_str());
            }
        }
    }
}

Win32Menus::~Win32Menus() {
    for (HMENU menu : menus_) {
        if (menu) DestroyMenu(menu);
    }
}

MenuRef Win32Menus::Menu(MenuId menu) { return reinterpret_cast<MenuRef>(Handle(menu)); }

void Win32Menus::EnableCommand(MenuCommand command, bool enabled) {
    // A menu without the command is left as it is: EnableMenuItem just returns -1 there.
    for (HMENU menu : menus_) {
        EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

namespace {

// A thread's key state changes only with the key messages it reads. After the hot key hid the
// pop-up, its modifiers were released while another program had the focus: the thread still
// sees them held, and the menu's first key would be Ctrl+I, no access key (seen under Wine).
void SyncKeyStateWithKeyboard() {
    BYTE state[256];
    if (!GetKeyboardState(state)) return;
    bool stale = false;
    for (int vk = 1; vk < 256; ++vk) {
        const BYTE down = (GetAsyncKeyState(vk) & 0x8000) ? 0x80 : 0;
        if ((state[vk] & 0x80) == down) continue;
        state[vk] = static_cast<BYTE>((state[vk] & 0x01) | down);
        stale = true;
    }
    if (stale) SetKeyboardState(state);
}

}  // namespace

void TrackMenu(HMENU menu, HWND owner, POINT at) {
    SyncKeyStateWithKeyboard();
    TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr);
    // So that the menu goes away when the user clicks elsewhere (a known need of tray menus).
    PostMessageW(owner, WM_NULL, 0, 0);
}

}  // namespace tarbelo
