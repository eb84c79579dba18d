#include "QtMenus.h"

#include <QAction>
#include <QPoint>

#include "QtDialogs.h"

namespace tarbelo {

QtMenus::QtMenus() {
    for (const MenuId id : {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon}) {
        menus_[static_cast<std::size_t>(id)] = Build(id, [this](MenuCommand command) {
            if (handler_) handler_(command);
        });
    }
    // The host shows this one while a box is open too, where the program's own would not open.
    menus_.back() = Build(MenuId::Tray, [this](MenuCommand command) {
        if (boxOpen_ && boxOpen_()) return;
        if (handler_) handler_(command);
    });
}

std::unique_ptr<QMenu> QtMenus::Build(MenuId id, const std::function<void(MenuCommand)>& chosen) {
    auto menu = std::make_unique<QMenu>();
    for (const MenuItem& item : MenuItems(id)) {
        if (item.command == MenuCommand::None) {
            menu->addSeparator();
            continue;
        }
        // Qt marks access keys with "&" too.
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setData(static_cast<int>(item.command));
        const MenuCommand command = item.command;
        QObject::connect(action, &QAction::triggered, menu.get(), [chosen, command] { chosen(command); });
    }
    return menu;
}

QtMenus::~QtMenus() = default;

void QtMenus::Popup(MenuId menu, const QPoint& at) { MenuOf(menu)->popup(at); }

void QtMenus::Run(MenuRef menu, const QPoint& at) {
    if (menu == 0) return;
    auto* qmenu = reinterpret_cast<QMenu*>(menu);
    // Asked for over D-Bus, the menu has no input event to be a popup of: on Wayland Qt makes it
    // a window of its own.
    KeepOwnSize(*qmenu);
    qmenu->exec(at);
}

MenuRef QtMenus::Menu(MenuId menu) { return reinterpret_cast<MenuRef>(MenuOf(menu)); }

void QtMenus::EnableCommand(MenuCommand command, bool enabled) {
    for (const auto& menu : menus_) {
        for (QAction* action : menu->actions()) {
            // Separators hold no data, which toInt() would read as 0, so they are ruled out before
            // comparing.
            if (!action->isSeparator() && action->data().toInt() == static_cast<int>(command)) {
                action->setEnabled(enabled);
            }
        }
    }
}

}  // namespace tarbelo
