/*
 * Registers one hot key with the desktop portal over D-Bus and runs a callback when it is pressed.
 * Bind sends CreateSession and returns; the session's handle comes later as a signal to
 * OnResponse, which then sends BindShortcuts for the key kept in bound_. Presses reach
 * OnActivated, which lets through only those of the current session. session_ is empty until the
 * desktop grants a session and again after CloseSession, and the other methods read that as having
 * none.
 */
#include "PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <xkbcommon/xkbcommon.h>

#include "X11Keys.h"

namespace tarbelo::wayland {

namespace {

constexpr int kAnswerMs = 2000;

QString Text(const char* text) { return QString::fromUtf8(text); }

// Qt can marshal these types inside a QVariant only once they are registered. Registering again
// does no harm, so both the constructor and CreateSessionOptions, which works without an object,
// call this.
void RegisterTypes() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

QDBusMessage PortalCall(const char* method) {
    return QDBusMessage::createMethodCall(Text(kPortalService), Text(kPortalPath), Text(kShortcutsInterface),
                                          Text(method));
}

}  // namespace

QString PortalTrigger(const HotKey& hotKey) {
    const std::uint32_t keysym = x11::KeysymOfKey(hotKey.key);
    if (hotKey.key == Key::None || keysym == 0) return {};
    char name[64] = {};
    // The result is the name's length, or negative for an invalid keysym; either failure gives the
    // empty trigger that ShortcutList checks for.
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
    QString trigger;
    if (hotKey.mods.ctrl) trigger += QStringLiteral("CTRL+");
    if (hotKey.mods.alt) trigger += QStringLiteral("ALT+");
    if (hotKey.mods.shift) trigger += QStringLiteral("SHIFT+");
    return trigger + QString::fromLatin1(name);
}

// The order of the two fields is the wire format: the id string first, then the map. The reading
// operator below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.details;
    argument.endStructure();
    return argument;
}

PortalShortcutList ShortcutList(const HotKey& hotKey, const QString& description) {
    QVariantMap details{{QStringLiteral("description"), description}};
    // A key without a notation is still listed, only without a preferred trigger.
    if (const QString trigger = PortalTrigger(hotKey); !trigger.isEmpty())
        details.insert(QStringLiteral("preferred_trigger"), trigger);
    return {PortalShortcut{Text(kShortcutId), details}};
}

QVariantMap CreateSessionOptions(const HotKey& hotKey, const QString& description, const QString& requestToken) {
    RegisterTypes();
    return {{QStringLiteral("handle_token"), requestToken},
            {QStringLiteral("session_handle_token"), Text(kSessionToken)},
            {QStringLiteral("shortcuts"), QVariant::fromValue(ShortcutList(hotKey, description))}};
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QString description, std::function<void()> activated)
    : bus_(std::move(bus)), description_(std::move(description)), activated_(std::move(activated)) {
    RegisterTypes();
    // Connected once for the object's life and not for each session, so OnActivated has to compare
    // the session itself.
    bus_.connect(Text(kPortalService), Text(kPortalPath), Text(kShortcutsInterface), QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts() { CloseSession(); }

bool PortalShortcuts::Available() {
    QDBusMessage get = QDBusMessage::createMethodCall(Text(kPortalService), Text(kPortalPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << Text(kShortcutsInterface) << QStringLiteral("version");
    const QDBusReply<QDBusVariant> reply = bus_.call(get, QDBus::Block, kAnswerMs);
    // An error reply, as when the interface is missing, counts as not available. The call blocks
    // for up to kAnswerMs.
    return reply.isValid() && reply.value().variant().toUInt() >= 1;
}

// Counts up before use, so the first token is "tarbelo1"; a new number for each request keeps
// their answer paths apart.
QString PortalShortcuts::NextRequestToken() { return QStringLiteral("tarbelo%1").arg(++requests_); }

// The path is built from the connection's unique name without its colon and with dots as
// underscores: ":1.42" and "tarbelo1" give
// "/org/freedesktop/portal/desktop/request/1_42/tarbelo1".
QString PortalRequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return Text(kPortalPath) + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

bool PortalShortcuts::Bind(const HotKey& hotKey) {
    if (!bus_.isConnected()) return false;
    // Asked once a key: bound, still being asked, or declined by the user (asked again, the
    // desktop would ask the user at every dialog the program closes).
    if (asked_ && hotKey == bound_) return true;
    // The interface binds once a session: another key is another session of the same token.
    CloseSession();
    // Kept before the call, since OnResponse reads the key from here when it binds the shortcut.
    bound_ = hotKey;
    asked_ = true;
    // No key means no session: the old one is closed above, and that already is success.
    if (hotKey.key == Key::None) return true;
    const QString token = NextRequestToken();
    // Listened for before asking, so that a fast answer is not missed.
    if (!pendingRequest_.isEmpty()) {
        bus_.disconnect(Text(kPortalService), pendingRequest_, QStringLiteral("org.freedesktop.portal.Request"),
                        QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
    }
    pendingRequest_ = PortalRequestPath(bus_, token);
    bus_.connect(Text(kPortalService), pendingRequest_, QStringLiteral("org.freedesktop.portal.Request"),
                 QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
    QDBusMessage create = PortalCall("CreateSession");
    create << CreateSessionOptions(hotKey, description_, token);
    const QDBusReply<QDBusObjectPath> reply = bus_.call(create, QDBus::Block, kAnswerMs);
    // A failed call leaves asked_ false, so the next Bind with the same key tries again instead of
    // returning early.
    asked_ = reply.isValid();
    return asked_;
}

void PortalShortcuts::OnResponse(uint response, const QVariantMap& results) {
    // A request is answered once, so its path is dropped whatever the answer was.
    bus_.disconnect(Text(kPortalService), pendingRequest_, QStringLiteral("org.freedesktop.portal.Request"),
                    QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
    pendingRequest_.clear();
    // 1: the user declined, 2: it ended otherwise; the desktop shortcut still works.
    if (response != 0) return;
    // An object path by the interface's description, a string from older backends.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    session_ = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                    : handle.toString();
    if (session_.isEmpty()) return;
    QDBusMessage bind = PortalCall("BindShortcuts");
    bind << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(ShortcutList(bound_, description_))
         << QString() << QVariantMap{{QStringLiteral("handle_token"), NextRequestToken()}};
    // Not waited for, and its result is not read.
    bus_.asyncCall(bind, kAnswerMs);
}

void PortalShortcuts::OnActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The size is checked before the arguments are indexed below. Without a session there is
    // nothing a press could belong to.
    if (!active_ || session_.isEmpty() || arguments.size() < 2) return;
    // An argument of another type gives an empty path, which never equals the session, as that is
    // not empty here.
    if (arguments[0].value<QDBusObjectPath>().path() != session_ || arguments[1].toString() != Text(kShortcutId)) return;
    if (activated_) activated_();
}

// Does nothing without a session, so Bind and the destructor can call it at any time. The Close
// call is not waited for; clearing session_ at once makes OnActivated drop presses of the old
// session that still arrive.
void PortalShortcuts::CloseSession() {
    if (session_.isEmpty()) return;
    bus_.asyncCall(QDBusMessage::createMethodCall(Text(kPortalService), session_,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
    session_.clear();
}

}  // namespace tarbelo::wayland
