#include "QtTrayShell.h"

#include <QCursor>
#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include "QtGuard.h"
#include "QtMenus.h"

namespace tarbelo {

QtTrayShell::QtTrayShell(TrayIconRegistry& registry, ErrorReport* errors)
    : registry_(registry), programIcon_(ProgramQIcon()), errors_(errors) {}

QtTrayShell::~QtTrayShell() = default;

QIcon QtTrayShell::ProgramQIcon() {
    // The pictures of the Windows program's icon file, one file a size (the build made them).
    static const QIcon icon = IconOfSizes(QStringLiteral(":/tarbelo/hicolor"), QStringLiteral("tarbelo"));
    return icon;
}

QIcon QtTrayShell::LogoQIcon() { return IconOfSizes(QStringLiteral(":/tarbelo/logo"), QStringLiteral("logo")); }

QIcon QtTrayShell::IconOfSizes(const QString& folder, const QString& name) {
    QIcon icon;
    // <n>x<n>/apps/<name>.png, read as PNG and nothing else: a reader that may guess loads every
    // image plugin to ask it first, and they stay loaded.
    for (const QString& size : QDir(folder).entryList(QDir::Dirs)) {
        QImageReader reader(folder + QLatin1Char('/') + size + QStringLiteral("/apps/") + name + QStringLiteral(".png"),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

QSystemTrayIcon* QtTrayShell::IconOf(int id) const {
    const auto found = icons_.find(id);
    return found == icons_.end() || !found->second.inTray ? nullptr : found->second.tray.get();
}

void QtTrayShell::Apply(QSystemTrayIcon& tray, const TrayIconData& icon) {
    tray.setIcon(icon.icon == 0 ? QIcon() : *reinterpret_cast<const QIcon*>(icon.icon));
    tray.setToolTip(QString::fromStdString(note_.empty() ? icon.tip : icon.tip + "\n" + note_));
}

bool QtTrayShell::AddIcon(const TrayIconData& icon) {
    if (IconOf(icon.id) || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    Entry& entry = icons_[icon.id];
    if (!entry.tray) {
        entry.tray = std::make_unique<QSystemTrayIcon>();
        const int id = icon.id;
        QObject::connect(entry.tray.get(), &QSystemTrayIcon::activated, entry.tray.get(),
                         [this, id](QSystemTrayIcon::ActivationReason reason) { Notify(id, reason); });
        if (hostedMenu_) entry.tray->setContextMenu(hostedMenu_);
    }
    Apply(*entry.tray, icon);
    entry.inTray = true;
    entry.hideDue = false;
    entry.tray->show();
    return true;
}

void QtTrayShell::Notify(int id, QSystemTrayIcon::ActivationReason reason) {
    ++notifying_;
    RunGuarded(errors_, [&] {
        // Qt reports whole clicks; the logic acts on the press and is told of the release.
        switch (reason) {
            case QSystemTrayIcon::Trigger:
                registry_.Dispatch(id, TrayNotification::LeftDown);
                registry_.Dispatch(id, TrayNotification::LeftUp);
                break;
            case QSystemTrayIcon::Context:
                // The XEmbed tray reports the right button; a StatusNotifier host asks for the menu.
                registry_.Dispatch(id, TrayNotification::ContextMenu);
                break;
            case QSystemTrayIcon::MiddleClick:
                registry_.Dispatch(id, TrayNotification::MiddleDown);
                registry_.Dispatch(id, TrayNotification::MiddleUp);
                break;
            case QSystemTrayIcon::DoubleClick:
                registry_.Dispatch(id, TrayNotification::LeftDoubleClick);
                break;
            case QSystemTrayIcon::Unknown:
                break;
        }
    });
    if (--notifying_ == 0) HideWhenIdle();
}

void QtTrayShell::HideWhenIdle() {
    for (auto& [id, entry] : icons_) {
        if (!entry.hideDue) continue;
        entry.hideDue = false;
        // Queued behind the click that is still being handled; shown again meanwhile, it stays.
        QTimer::singleShot(0, entry.tray.get(), [this, id = id] {
            const auto found = icons_.find(id);
            if (found != icons_.end() && !found->second.inTray) found->second.tray->hide();
        });
    }
}

bool QtTrayShell::ModifyIcon(const TrayIconData& icon) {
    QSystemTrayIcon* tray = IconOf(icon.id);
    if (!tray) return false;
    Apply(*tray, icon);
    return true;
}

void QtTrayShell::DeleteIcon(int id) {
    const auto found = icons_.find(id);
    if (found == icons_.end() || !found->second.inTray) return;
    Entry& entry = found->second;
    entry.inTray = false;
    // Hiding destroys the window that embeds the icon, whose click handler may be what asks (the
    // tray menu runs inside it): then the icon goes once that handler has returned. The object
    // stays, for the icon to be shown again.
    if (notifying_ > 0) {
        entry.hideDue = true;
    } else {
        entry.tray->hide();
    }
}

void QtTrayShell::LetHostShowMenu(QMenu* menu) {
    hostedMenu_ = menu;
    for (auto& [id, entry] : icons_) entry.tray->setContextMenu(menu);
}

IconRef QtTrayShell::ProgramIcon() { return reinterpret_cast<IconRef>(&programIcon_); }

Point QtTrayShell::CursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

void QtTrayShell::OpenMenu(MenuRef menu, Point at) { QtMenus::Run(menu, QPoint(at.x, at.y)); }

}  // namespace tarbelo
