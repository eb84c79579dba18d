// The notification area on Qt: one QSystemTrayIcon per icon id (StatusNotifierItem where the
// desktop offers it, the XEmbed tray otherwise); its activations reach the TrayIconRegistry as
// the mouse notifications the portable tray logic knows.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <string>

#include "PopupView.h"
#include "TrayIcon.h"

namespace tarbelo {

class QtTrayShell final : public TrayShell {
public:
    // errors takes what a notification's failing handler reports (none: lost).
    explicit QtTrayShell(TrayIconRegistry& registry, ErrorReport* errors = nullptr);
    ~QtTrayShell() override;

    // The icon of an id, while it is in the tray (tests).
    QSystemTrayIcon* IconOf(int id) const;
    // A line under every icon's tip from the next change on: what the desktop adds to the program.
    void SetTipNote(std::string note) { note_ = std::move(note); }
    // The menu a StatusNotifier host shows itself (DBusMenu: KDE, GNOME's AppIndicator
    // extension) and opens without asking the program; a host without DBusMenu (swaybar) still
    // asks for the program's own. Not on X11: the XEmbed tray would open it beside the program's.
    void LetHostShowMenu(QMenu* menu);

    // TrayShell. An icon is refused when the desktop has no tray.
    bool AddIcon(const TrayIconData& icon) override;
    bool ModifyIcon(const TrayIconData& icon) override;
    void DeleteIcon(int id) override;
    IconRef ProgramIcon() override;
    Point CursorPos() override;
    // X11 menus grab the pointer and keyboard themselves: nothing to bring to the front first.
    void OpenMenu(MenuRef menu, Point at) override;

    // The program's icon, for the windows too.
    static QIcon ProgramQIcon();
    // The about box's logo.
    static QIcon LogoQIcon();

private:
    static QIcon IconOfSizes(const QString& folder, const QString& name);
    void Apply(QSystemTrayIcon& tray, const TrayIconData& icon);
    void Notify(int id, QSystemTrayIcon::ActivationReason reason);
    void HideWhenIdle();

    // An icon taken out of the tray is hidden, not destroyed, and shown again when added.
    struct Entry {
        std::unique_ptr<QSystemTrayIcon> tray;
        bool inTray = false;
        bool hideDue = false;  // taken out during one of its own notifications
    };

    TrayIconRegistry& registry_;
    QIcon programIcon_;
    std::map<int, Entry> icons_;
    ErrorReport* errors_;
    // Depth of the icons' notifications being handled (a menu's own event loop runs inside one).
    int notifying_ = 0;
    std::string note_;
    QPointer<QMenu> hostedMenu_;
};

}  // namespace tarbelo
