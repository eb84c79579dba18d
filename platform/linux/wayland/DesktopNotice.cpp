#include "DesktopNotice.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace tarbelo::wayland {

namespace {

// The notice tells where the result went; it need not stay long.
constexpr int kShownMs = 4000;
// A service started on demand answers within this; the pop-up has closed meanwhile.
constexpr int kAnswerMs = 2000;

}  // namespace

DesktopNotice::DesktopNotice(QDBusConnection bus) : bus_(std::move(bus)) {}

bool DesktopNotice::Show(const std::string& title, const std::string& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    // Transient: kept out of the desktop's history, which would only collect copies of it.
    const QVariantMap hints{{QStringLiteral("transient"), true}, {QStringLiteral("desktop-entry"), QStringLiteral("tarbelo")}};
    call << QStringLiteral("tarbelo") << static_cast<uint>(shown_) << QStringLiteral("tarbelo")
         << QString::fromStdString(title) << QString::fromStdString(text) << QStringList() << hints << kShownMs;
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kAnswerMs);
    if (!reply.isValid()) return false;
    shown_ = reply.value();
    return true;
}

}  // namespace tarbelo::wayland
