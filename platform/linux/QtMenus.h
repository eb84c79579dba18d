// The program's menus as Qt menus, built from Menus.h's tables; a chosen command goes to one
// handler (the window logic's OnMenuCommand).
#pragma once

#include <QMenu>

#include <array>
#include <functional>
#include <memory>

#include "Menus.h"

class QPoint;

namespace tarbelo {

class QtMenus final : public MenuSystem {
public:
    QtMenus();
    ~QtMenus() override;

    void SetCommandHandler(std::function<void(MenuCommand)> handler) { handler_ = std::move(handler); }
    // Opens the menu at the point and returns; the command arrives through the handler.
    void Popup(MenuId menu, const QPoint& at);
    // Opens the menu and returns when it has closed, the command handled.
    static void Run(MenuRef menu, const QPoint& at);
    QMenu* MenuOf(MenuId menu) const { return menus_[static_cast<std::size_t>(menu)].get(); }
    // The tray menu as a tray host shows it itself (DBusMenu). Its commands are dropped while
    // boxOpen says a box is open (it brings that box to the front), as a click on the icon is.
    QMenu* HostedTrayMenu() const { return menus_.back().get(); }
    void SetBoxOpenCheck(std::function<bool()> boxOpen) { boxOpen_ = std::move(boxOpen); }

    // MenuSystem
    MenuRef Menu(MenuId menu) override;
    void EnableCommand(MenuCommand command, bool enabled) override;

private:
    static std::unique_ptr<QMenu> Build(MenuId id, const std::function<void(MenuCommand)>& chosen);

    // By MenuId, then the hosted tray menu.
    std::array<std::unique_ptr<QMenu>, 4> menus_;
    std::function<void(MenuCommand)> handler_;
    std::function<bool()> boxOpen_;
};

}  // namespace tarbelo
