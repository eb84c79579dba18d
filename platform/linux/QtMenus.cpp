/*
 * Builds a QMenu for each of three menu ids at construction and routes chosen entries to one
 * handler. A MenuRef is the QMenu's own address, so it is valid only while this object lives.
 */
#include "QtMenus.h"

#include <QAction>
#include <QPoint>

namespace tarbelo {

QtMenus::QtMenus() {
    for (const MenuId id : {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon}) {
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
            QObject::connect(action, &QAction::triggered, menu.get(), [this, command] {
                // Read when the entry is chosen, so the handler may be set or replaced after
                // construction; with none set, the choice does nothing.
                if (handler_) handler_(command);
            });
        }
        // The id's value is the slot, as MenuOf expects.
        menus_[static_cast<std::size_t>(id)] = std::move(menu);
    }
}

QtMenus::~QtMenus() = default;

void QtMenus::Popup(MenuId menu, const QPoint& at) { MenuOf(menu)->popup(at); }

void QtMenus::Run(MenuRef menu, const QPoint& at) {
    if (menu != 0) reinterpret_cast<QMenu*>(menu)->exec(at);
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
