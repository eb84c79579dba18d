#include "QtTrayShell.h"

#include <QCursor>
#include <QDir>
#include <QImageReader>
#include <QPixmap>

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
    return found == icons_.end() ? nullptr : found->second.get();
}

void QtTrayShell::Apply(QSystemTrayIcon& tray, const TrayIconData& icon) {
    tray.setIcon(icon.icon == 0 ? QIcon() : *reinterpret_cast<const QIcon*>(icon.icon));
    tray.setToolTip(QString::fromStdString(icon.tip));
}

bool QtTrayShell::AddIcon(const TrayIconData& icon) {
    if (icons_.count(icon.id) || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    auto tray = std::make_unique<QSystemTrayIcon>();
    Apply(*tray, icon);
    const int id = icon.id;
    QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(),
                     [this, id](QSystemTrayIcon::ActivationReason reason) { Notify(id, reason); });
    tray->show();
    icons_[id] = std::move(tray);
    return true;
}

void QtTrayShell::Notify(int id, QSystemTrayIcon::ActivationReason reason) {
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
}

bool QtTrayShell::ModifyIcon(const TrayIconData& icon) {
    QSystemTrayIcon* tray = IconOf(icon.id);
    if (!tray) return false;
    Apply(*tray, icon);
    return true;
}

void QtTrayShell::DeleteIcon(int id) {
    const auto found = icons_.find(id);
    if (found == icons_.end()) return;
    // Perhaps inside one of its own signals: deleted once that has returned.
    QSystemTrayIcon* tray = found->second.release();
    icons_.erase(found);
    tray->hide();
    tray->deleteLater();
}

IconRef QtTrayShell::ProgramIcon() { return reinterpret_cast<IconRef>(&programIcon_); }

Point QtTrayShell::CursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

void QtTrayShell::OpenMenu(MenuRef menu, Point at) { QtMenus::Run(menu, QPoint(at.x, at.y)); }

}  // namespace tarbelo
