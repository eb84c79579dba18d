// Fakes of a desktop's D-Bus services for the Wayland session's tests, each on a connection and
// a thread of its own on the private session bus, and the wait the tests spin the loop with.
#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "PortalShortcuts.h"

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

}  // namespace tarbelo::wayland
