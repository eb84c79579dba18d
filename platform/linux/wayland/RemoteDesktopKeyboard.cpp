#include "RemoteDesktopKeyboard.h"

#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <vector>

#include "PortalShortcuts.h"
#include "SystemFiles.h"
#include "WaylandSession.h"

namespace tarbelo::wayland {

namespace {

constexpr int kAnswerMs = 2000;
// A token is the portal's short identifier; anything else in the file is not one.
constexpr qsizetype kLongestToken = 512;

QString Text(const char* text) { return QString::fromUtf8(text); }

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

QDBusMessage PortalCall(const char* method) {
    return QDBusMessage::createMethodCall(Text(kPortalService), Text(kPortalPath), Text(kRemoteDesktopInterface),
                                          Text(method));
}

// A handle as an object path by the interface's description, a string from older backends.
QString PathOf(const QVariant& value) {
    return value.userType() == qMetaTypeId<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path()
                                                               : value.toString();
}

// 0 where the portal or the property is missing.
uint Property(const QDBusConnection& bus, const char* name) {
    if (!bus.isConnected()) return 0;
    QDBusMessage get = QDBusMessage::createMethodCall(Text(kPortalService), Text(kPortalPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << Text(kRemoteDesktopInterface) << Text(name);
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, kAnswerMs);
    return reply.isValid() ? reply.value().variant().toUInt() : 0;
}

bool IsToken(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestToken) return false;
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
    }
    return true;
}

}  // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(QDBusConnection bus, std::string tokenFile)
    : bus_(std::move(bus)), tokenFile_(std::move(tokenFile)) {}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard() {
    StopListening();
    if (session_.isEmpty()) return;
    bus_.asyncCall(QDBusMessage::createMethodCall(Text(kPortalService), session_, kSessionInterface,
                                                  QStringLiteral("Close")));
}

bool RemoteDesktopKeyboard::Offered(const QDBusConnection& bus) {
    return (Property(bus, "AvailableDeviceTypes") & kKeyboardDevice) != 0;
}

void RemoteDesktopKeyboard::Start() {
    if (state_ != State::Idle) return;
    state_ = State::Asking;
    // Sessions persist from version 2 on (xdg-desktop-portal 1.16, Debian 12's, has 1): before,
    // the desktop asks at each start.
    persists_ = Property(bus_, "version") >= 2;
    if (!Ask(Step::CreateSession)) Fail(State::Refused);
}

bool RemoteDesktopKeyboard::Ask(Step step) {
    if (!bus_.isConnected()) return false;
    step_ = step;
    const QString token = QStringLiteral("tarbelo_keyboard%1").arg(++requests_);
    QVariantMap options{{QStringLiteral("handle_token"), token}};
    QDBusMessage call;
    switch (step) {
        case Step::CreateSession:
            call = PortalCall("CreateSession");
            options.insert(QStringLiteral("session_handle_token"), Text(kRemoteDesktopSessionToken));
            call << options;
            break;
        case Step::SelectDevices:
            call = PortalCall("SelectDevices");
            options.insert(QStringLiteral("types"), kKeyboardDevice);
            if (persists_) {
                options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
                if (const QString stored = StoredToken(); !stored.isEmpty())
                    options.insert(QStringLiteral("restore_token"), stored);
            }
            call << QVariant::fromValue(QDBusObjectPath(session_)) << options;
            break;
        case Step::Start:
            call = PortalCall("Start");
            call << QVariant::fromValue(QDBusObjectPath(session_)) << QString() << options;
            break;
    }
    // Listened for before asking, so that a fast answer is not missed.
    Listen(PortalRequestPath(bus_, token));
    const QDBusReply<QDBusObjectPath> reply = bus_.call(call, QDBus::Block, kAnswerMs);
    if (!reply.isValid()) return false;
    // An older portal answers on a path of its own choosing.
    if (reply.value().path() != request_) Listen(reply.value().path());
    return true;
}

void RemoteDesktopKeyboard::Listen(const QString& request) {
    StopListening();
    request_ = request;
    bus_.connect(Text(kPortalService), request_, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(QDBusMessage)));
}

void RemoteDesktopKeyboard::StopListening() {
    if (request_.isEmpty()) return;
    bus_.disconnect(Text(kPortalService), request_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(QDBusMessage)));
    request_.clear();
}

void RemoteDesktopKeyboard::OnResponse(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (state_ != State::Asking || message.path() != request_ || arguments.size() < 2) return;
    StopListening();
    const uint response = arguments[0].toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
    switch (step_) {
        case Step::CreateSession:
            if (response != 0) return Fail(State::Refused);
            session_ = PathOf(results.value(QStringLiteral("session_handle")));
            if (session_.isEmpty()) return Fail(State::Refused);
            bus_.connect(Text(kPortalService), session_, kSessionInterface, QStringLiteral("Closed"), this,
                         SLOT(OnClosed(QDBusMessage)));
            if (!Ask(Step::SelectDevices)) Fail(State::Refused);
            return;
        case Step::SelectDevices:
            if (response != 0) return Fail(State::Refused);
            if (!Ask(Step::Start)) Fail(State::Refused);
            return;
        case Step::Start: {
            // Granted, but perhaps not the keyboard: typing would then be refused key by key.
            const bool granted =
                response == 0 && (results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice) != 0;
            // The token sent is spent either way, and one of a grant without the keyboard would
            // only restore that: the next run asks again.
            if (persists_) StoreToken(granted ? results.value(QStringLiteral("restore_token")).toString() : QString());
            if (!granted) return Fail(State::Refused);
            state_ = State::Ready;
            return;
        }
    }
}

void RemoteDesktopKeyboard::OnClosed(const QDBusMessage& message) {
    if (session_.isEmpty() || message.path() != session_) return;
    bus_.disconnect(Text(kPortalService), session_, kSessionInterface, QStringLiteral("Closed"), this,
                    SLOT(OnClosed(QDBusMessage)));
    // Closed by the desktop: nothing left to close. Not asked again this run, as the user may
    // have ended it.
    session_.clear();
    StopListening();
    state_ = state_ == State::Asking ? State::Refused : State::Ended;
}

void RemoteDesktopKeyboard::Fail(State state) {
    StopListening();
    state_ = state;
    if (session_.isEmpty()) return;
    bus_.disconnect(Text(kPortalService), session_, kSessionInterface, QStringLiteral("Closed"), this,
                    SLOT(OnClosed(QDBusMessage)));
    bus_.asyncCall(QDBusMessage::createMethodCall(Text(kPortalService), session_, kSessionInterface,
                                                  QStringLiteral("Close")));
    session_.clear();
}

bool RemoteDesktopKeyboard::Type(std::string_view utf8) {
    if (state_ != State::Ready) return false;
    std::vector<std::uint32_t> keysyms;
    for (const char c : utf8) {
        const int index = ResultKeyIndex(c);
        if (index < 0) return false;
        keysyms.push_back(xkb_keysym_from_name(kResultKeys[index].keysym, XKB_KEYSYM_NO_FLAGS));
    }
    for (const std::uint32_t keysym : keysyms) {
        // A refused press left nothing down; a refused release means the session is gone, and
        // its keys with it.
        if (!Notify(keysym, true) || !Notify(keysym, false)) {
            Fail(State::Ended);
            return false;
        }
    }
    return true;
}

bool RemoteDesktopKeyboard::Notify(std::uint32_t keysym, bool pressed) {
    QDBusMessage call = PortalCall("NotifyKeyboardKeysym");
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap() << static_cast<int>(keysym)
         << static_cast<uint>(pressed ? 1 : 0);
    return bus_.call(call, QDBus::Block, kAnswerMs).type() == QDBusMessage::ReplyMessage;
}

QString RemoteDesktopKeyboard::StoredToken() const {
    if (tokenFile_.empty()) return {};
    const std::optional<std::string> bytes = sys::ReadWholeFile(tokenFile_);
    if (!bytes) return {};
    const QString token = QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())).trimmed();
    return IsToken(token) ? token : QString();
}

void RemoteDesktopKeyboard::StoreToken(const QString& token) {
    if (tokenFile_.empty()) return;
    if (!IsToken(token)) {
        ::unlink(tokenFile_.c_str());
        return;
    }
    // The token restores a grant to type into every application without asking: the user's
    // alone, folder and file, made so before anything is written.
    const std::string folder = sys::FolderOf(tokenFile_);
    if (!sys::CreateFolders(folder)) return;
    ::chmod(folder.c_str(), 0700);
    const int fd = ::open(tokenFile_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const bool own = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (own) sys::ReplaceFileContents(tokenFile_, token.toStdString() + "\n");
}

}  // namespace tarbelo::wayland
