// Typing through the desktop's RemoteDesktop portal (KDE, GNOME), where the compositor offers a
// client no keyboard of its own: one session with a keyboard only, asked for at start
// (CreateSession, SelectDevices, Start, each answered by its Request's Response) and kept for
// the run; a key is a keysym pressed and released (NotifyKeyboardKeysym). Where the portal
// keeps sessions (version 2), the desktop asks the user at the first start only: the session
// persists until revoked, and its restore token is kept in a file of the user's alone.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarbelo::wayland {

inline constexpr char kRemoteDesktopInterface[] = "org.freedesktop.portal.RemoteDesktop";
inline constexpr char kRemoteDesktopSessionToken[] = "tarbelo_keyboard";
// The devices' bits of AvailableDeviceTypes, SelectDevices' types and Start's devices.
inline constexpr std::uint32_t kKeyboardDevice = 1;
// SelectDevices' persist_mode: until the user revokes it.
inline constexpr std::uint32_t kPersistUntilRevoked = 2;

class RemoteDesktopKeyboard final : public QObject {
    Q_OBJECT

public:
    enum class State {
        Idle,     // not asked yet
        Asking,   // a request is out (the user may be reading the desktop's question)
        Ready,    // a keyboard granted
        Refused,  // declined, not granted a keyboard, or a request failed
        Ended,    // the desktop closed the session, or a key was refused
    };

    // tokenFile: where the restore token lives ("" keeps none).
    RemoteDesktopKeyboard(QDBusConnection bus, std::string tokenFile);
    // Closes the session.
    ~RemoteDesktopKeyboard() override;

    // Whether the desktop's portal lets a keyboard be controlled (AvailableDeviceTypes).
    static bool Offered(const QDBusConnection& bus);
    // Asks for the session once; later calls do nothing.
    void Start();
    State Status() const { return state_; }
    // Each character's keysym pressed, then released; every key pressed is released. False,
    // with nothing typed, for a character a result never holds or before the session is
    // granted; false also when the portal refused a key (the session is then taken as ended).
    bool Type(std::string_view utf8);

private Q_SLOTS:
    void OnResponse(const QDBusMessage& message);
    void OnClosed(const QDBusMessage& message);

private:
    enum class Step { CreateSession, SelectDevices, Start };
    // Sends the step's call, listening for its answer first; false when the call failed.
    bool Ask(Step step);
    void Listen(const QString& request);
    void StopListening();
    void Fail(State state);
    bool Notify(std::uint32_t keysym, bool pressed);
    QString StoredToken() const;
    void StoreToken(const QString& token);

    QDBusConnection bus_;
    std::string tokenFile_;
    State state_ = State::Idle;
    // The portal keeps a granted session for a restore token.
    bool persists_ = false;
    Step step_ = Step::CreateSession;
    QString session_;
    QString request_;
    int requests_ = 0;
};

}  // namespace tarbelo::wayland
