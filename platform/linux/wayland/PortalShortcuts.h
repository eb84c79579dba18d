// The desktop's global shortcuts through the xdg-desktop-portal GlobalShortcuts interface (KDE;
// GNOME 48 and later): the hot key as the one shortcut of a session. The shortcuts go with
// CreateSession (KWin binds none given to BindShortcuts alone) and again to BindShortcuts (as
// the interface describes it), and the session's token is fixed: a program outside a sandbox
// has no application id, so the desktop files its shortcuts under the token.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

#include "Keys.h"

namespace tarbelo::wayland {

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char kSessionToken[] = "tarbelo";
inline constexpr char kShortcutId[] = "popup";

// One shortcut as the interface carries it, (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap details;
};
using PortalShortcutList = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// The hot key in the shortcuts' notation ("CTRL+SHIFT+space": modifiers, then the xkb keysym
// name); empty for no key.
QString PortalTrigger(const HotKey& hotKey);
// The list of the one shortcut, described in the user's words.
PortalShortcutList ShortcutList(const HotKey& hotKey, const QString& description);
// CreateSession's options: both tokens and the shortcuts.
QVariantMap CreateSessionOptions(const HotKey& hotKey, const QString& description, const QString& requestToken);
// Where the portal answers a request of the connection made with the token.
QString PortalRequestPath(const QDBusConnection& bus, const QString& token);

class PortalShortcuts final : public QObject {
    Q_OBJECT

public:
    // activated runs for each press of the bound shortcut while active.
    PortalShortcuts(QDBusConnection bus, QString description, std::function<void()> activated);
    ~PortalShortcuts() override;

    // Whether the desktop's portal offers global shortcuts (a backend of it implements them).
    bool Available();
    // Binds the hot key, replacing the one bound before; the desktop answers later (it may ask
    // the user first). False when the request could not be sent.
    bool Bind(const HotKey& hotKey);
    // Presses while inactive (a dialog of the program is open) are dropped.
    void SetActive(bool active) { active_ = active; }
    // The session, once the desktop made it ("" before).
    const QString& Session() const { return session_; }

private Q_SLOTS:
    void OnResponse(uint response, const QVariantMap& results);
    // (o session, s shortcut, t timestamp, a{sv} options).
    void OnActivated(const QDBusMessage& message);

private:
    QString NextRequestToken();
    void CloseSession();

    QDBusConnection bus_;
    QString description_;
    std::function<void()> activated_;
    HotKey bound_;
    bool asked_ = false;
    QString session_;
    QString pendingRequest_;
    int requests_ = 0;
    bool active_ = true;
};

}  // namespace tarbelo::wayland

Q_DECLARE_METATYPE(tarbelo::wayland::PortalShortcut)
