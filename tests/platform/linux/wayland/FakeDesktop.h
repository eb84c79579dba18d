// Fakes of a desktop's D-Bus services for the Wayland session's tests, each on a connection and
// a thread of its own on the private session bus, and the wait the tests spin the loop with.
#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PortalShortcuts.h"
#include "RemoteDesktopKeyboard.h"

namespace tarbelo::wayland {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "wayland_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

template <typename Check>
inline bool SpinUntil(Check check, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!check()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

#define TARBELO_REQUIRE_BUS()                                                                 \
    App();                                                                                    \
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no D-Bus session bus"

// A desktop service: answers on a connection of its own, in a thread of its own (the program's
// calls block the main thread), and records what it was asked.
class FakeService : public QDBusVirtualObject {
public:
    FakeService(const QString& service, const QString& path, const QString& connectionName)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)), path_(path) {
        registered_ = bus_.registerService(service) &&
                      bus_.registerVirtualObject(path, this, QDBusConnection::SubPath);
        thread_.start();
        moveToThread(&thread_);
    }
    ~FakeService() override { Stop(); }
    // Answers no more. A fake whose answers need its own members calls it in its destructor:
    // a call still arriving (a Close) would otherwise meet a half-destroyed object.
    void Stop() {
        if (!thread_.isRunning()) return;
        // The path registered, not the root: Qt keeps the tree's nodes of a path left registered.
        bus_.unregisterObject(path_, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(bus_.name());
        thread_.quit();
        thread_.wait();
    }
    bool Registered() const { return registered_; }
    QString introspect(const QString&) const override { return {}; }

    std::vector<QDBusMessage> Calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<QDBusMessage> CallsOf(const QString& member) {
        std::vector<QDBusMessage> found;
        for (const QDBusMessage& call : Calls()) {
            if (call.member() == member) found.push_back(call);
        }
        return found;
    }

protected:
    void Record(const QDBusMessage& message) {
        const std::lock_guard lock(mutex_);
        calls_.push_back(message);
    }
    QDBusConnection bus_;

private:
    QString path_;
    QThread thread_;
    bool registered_ = false;
    std::mutex mutex_;
    std::vector<QDBusMessage> calls_;
};

// A portal's answer to a request: the Request's path as the reply, then its Response, as a
// backend that asks the user nothing gives them.
inline void AnswerRequest(const QDBusMessage& call, const QDBusConnection& connection, uint response,
                          const QVariantMap& results) {
    const QString sender = call.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().constLast());
    const QString request = QString::fromUtf8(kPortalPath) + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                            options.value(QStringLiteral("handle_token")).toString();
    connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage answer = QDBusMessage::createTargetedSignal(call.service(), request,
                                                             QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
    answer << response << results;
    connection.send(answer);
}

// The session a CreateSession call names with its session_handle_token.
inline QString SessionPath(const QDBusMessage& createSession) {
    const QString sender = createSession.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QVariantMap options = qdbus_cast<QVariantMap>(createSession.arguments().constLast());
    return QString::fromUtf8(kPortalPath) + QStringLiteral("/session/") + sender + QLatin1Char('/') +
           options.value(QStringLiteral("session_handle_token")).toString();
}

// The notification service: it takes every notice.
class FakeNotifications final : public FakeService {
public:
    FakeNotifications()
        : FakeService(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                      QStringLiteral("notifications")) {}
    ~FakeNotifications() override { Stop(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        Record(message);
        connection.send(message.createReply(QVariant(uint(7))));
        return true;
    }
};

struct PortalAnswers {
    uint available = 3;  // keyboard and pointer
    uint version = 2;
    uint startResponse = 0;
    uint devices = kKeyboardDevice;
    // Keys taken before every further one is refused; -1: all.
    int keysTaken = -1;
    QString token = QStringLiteral("token-1");
};

// The portal with a RemoteDesktop backend that answers at once, as the user would: Start
// grants the devices given (or is declined) with the restore token given.
class FakeRemoteDesktop final : public FakeService {
public:
    explicit FakeRemoteDesktop(PortalAnswers answers = {})
        : FakeService(QString::fromUtf8(kPortalService), QString::fromUtf8(kPortalPath),
                      QStringLiteral("remote-desktop")),
          answers_(answers) {}
    ~FakeRemoteDesktop() override { Stop(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        Record(message);
        const QString member = message.member();
        if (member == QLatin1String("Get")) {
            const bool types = message.arguments().value(1).toString() == QLatin1String("AvailableDeviceTypes");
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(types ? answers_.available : answers_.version))));
        } else if (member == QLatin1String("CreateSession")) {
            AnswerRequest(message, connection, 0, {{QStringLiteral("session_handle"), SessionPath(message)}});
        } else if (member == QLatin1String("SelectDevices")) {
            AnswerRequest(message, connection, 0, {});
        } else if (member == QLatin1String("Start")) {
            started_ = answers_.startResponse == 0;
            AnswerRequest(message, connection, answers_.startResponse,
                          {{QStringLiteral("devices"), answers_.devices},
                           {QStringLiteral("restore_token"), answers_.token}});
        } else if (member == QLatin1String("NotifyKeyboardKeysym")) {
            const bool taken = started_ && !closed_ && (answers_.keysTaken < 0 || keysTaken_++ < answers_.keysTaken);
            connection.send(taken ? message.createReply()
                                  : message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no session")));
        } else if (member == QLatin1String("Close")) {
            closed_ = true;
            connection.send(message.createReply());
        }
        return true;
    }

    // The desktop ends the session (the user stopped it, the backend went away).
    void EndSession(const QString& session) {
        closed_ = true;
        QDBusMessage closed = QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"),
                                                         QStringLiteral("Closed"));
        closed << QVariantMap();
        bus_.send(closed);
    }

    // The methods called, in their order, the properties' reads left out.
    std::vector<std::string> Members() {
        std::vector<std::string> members;
        for (const QDBusMessage& call : Calls()) {
            if (call.member() != QLatin1String("Get")) members.push_back(call.member().toStdString());
        }
        return members;
    }
    // Each NotifyKeyboardKeysym's (keysym, state), taken or not.
    std::vector<std::pair<int, uint>> Keys() {
        std::vector<std::pair<int, uint>> keys;
        for (const QDBusMessage& call : CallsOf(QStringLiteral("NotifyKeyboardKeysym")))
            keys.emplace_back(call.arguments().at(2).toInt(), call.arguments().at(3).toUInt());
        return keys;
    }
    QString Session() {
        const std::vector<QDBusMessage> created = CallsOf(QStringLiteral("CreateSession"));
        return created.empty() ? QString() : SessionPath(created[0]);
    }

private:
    PortalAnswers answers_;
    std::atomic<bool> started_ = false;
    std::atomic<bool> closed_ = false;
    std::atomic<int> keysTaken_ = 0;
};

// Latin-1 keysyms are their characters' codes: a press and a release each.
inline std::vector<std::pair<int, uint>> PressesAndReleases(std::string_view text) {
    std::vector<std::pair<int, uint>> keys;
    for (const char c : text) {
        keys.emplace_back(c, 1u);
        keys.emplace_back(c, 0u);
    }
    return keys;
}

}  // namespace tarbelo::wayland
