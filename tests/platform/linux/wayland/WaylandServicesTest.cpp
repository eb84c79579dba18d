// The Wayland session's services: what they ask of the desktop's D-Bus services, checked
// against fakes of those services on a private session bus.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "DesktopNotice.h"
#include "FakeDesktop.h"
#include "InputMethodCalculator.h"
#include "PortalShortcuts.h"
#include "TempFolder.h"
#include "WaylandSession.h"

namespace tarbelo::wayland {
namespace {

// The portal with a GlobalShortcuts backend: every request is answered at once, as KWin's does
// when the user has nothing to confirm.
class FakePortal final : public FakeService {
public:
    // session_handle as an object path or as a string: backends differ.
    explicit FakePortal(bool sessionAsPath = true)
        : FakeService(QString::fromUtf8(kPortalService), QString::fromUtf8(kPortalPath), QStringLiteral("portal")),
          sessionAsPath_(sessionAsPath) {}

    // Each call is recorded before it is answered, so a test can read its arguments later through
    // CallsOf. Get and Close have plain replies; any other call goes to AnswerRequest with code 0.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        Record(message);
        const QString member = message.member();
        if (member == QLatin1String("Get")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (member == QLatin1String("Close")) {
            connection.send(message.createReply());
            return true;
        }
        QVariantMap results;
        if (member == QLatin1String("CreateSession")) {
            const QString session = SessionPath(message);
            results.insert(QStringLiteral("session_handle"),
                           sessionAsPath_ ? QVariant::fromValue(QDBusObjectPath(session)) : QVariant(session));
        }
        AnswerRequest(message, connection, 0, results);
        return true;
    }

    // Session, shortcut id, timestamp and options, in the order of the portal's signal. The
    // session goes out as an object path even when CreateSession gave it as a string, and
    // qulonglong makes the timestamp an unsigned 64-bit value.
    void Press(const QString& session, const QString& shortcut) {
        QDBusMessage activated = QDBusMessage::createSignal(
            QString::fromUtf8(kPortalPath), QString::fromUtf8(kShortcutsInterface), QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(1) << QVariantMap();
        bus_.send(activated);
    }

private:
    bool sessionAsPath_;
};

// For a list nested inside an options map: Qt leaves such a value as a QDBusArgument, which has to
// be taken out of the variant before it can be cast to the list type.
PortalShortcutList ShortcutsOf(const QVariant& value) {
    return qdbus_cast<PortalShortcutList>(value.value<QDBusArgument>());
}

// The flags of Modifiers are Shift, Ctrl and Alt in that order, as the cases below show: {false,
// true, true} is written CTRL+ALT and {false, false, true} is ALT alone.
const HotKey kCtrlShiftSpace{Key::Space, Modifiers{true, true, false}};

// The letter and the space bar have lower-case names (a, space), while F5 and Pause keep their
// capitals. A default HotKey gives an empty trigger.
TEST(PortalShortcuts, WritesTheHotKeyInTheShortcutsNotation) {
    const struct {
        HotKey hotKey;
        const char* trigger;
    } cases[] = {
        {kCtrlShiftSpace, "CTRL+SHIFT+space"},
        {HotKey{Key::F5, Modifiers{false, false, true}}, "ALT+F5"},
        {HotKey{Key::A, Modifiers{false, true, true}}, "CTRL+ALT+a"},
        {HotKey{Key::Pause, Modifiers{}}, "Pause"},
        {HotKey{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PortalTrigger(c.hotKey).toStdString(), c.trigger);
}

// The shortcuts go with CreateSession under the fixed token, again to BindShortcuts on the
// session the desktop made; presses of it reach the program while it listens, and nothing else
// does.
TEST(PortalShortcuts, BindsTheHotKeyInAFixedSessionAndHearsOnlyItsOwnPresses) {
    TARBELO_REQUIRE_BUS();
    for (const bool sessionAsPath : {true, false}) {
        SCOPED_TRACE(sessionAsPath ? "session as a path" : "session as a string");
        FakePortal portal(sessionAsPath);
        ASSERT_TRUE(portal.Registered());
        int presses = 0;
        {
            // The inner block destroys shortcuts while portal still lives, so the Close sent at
            // its end can be counted after it. The callback writes to presses, which therefore has
            // to outlive it.
            PortalShortcuts shortcuts(QDBusConnection::sessionBus(), QStringLiteral("開く"), [&] { ++presses; });
            ASSERT_TRUE(shortcuts.Available());
            // Bind returns before the desktop's answer has been handled, hence the waits below.
            // The second Bind for the same key must not start another session: one CreateSession
            // is counted.
            ASSERT_TRUE(shortcuts.Bind(kCtrlShiftSpace));
            EXPECT_TRUE(shortcuts.Bind(kCtrlShiftSpace)) << "again while the desktop is still asked";
            ASSERT_TRUE(SpinUntil([&] { return !shortcuts.Session().isEmpty(); })) << "no session";
            ASSERT_TRUE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("BindShortcuts")).size() == 1; }));

            const std::vector<QDBusMessage> created = portal.CallsOf(QStringLiteral("CreateSession"));
            ASSERT_EQ(created.size(), 1u);
            const QVariantMap options = qdbus_cast<QVariantMap>(created[0].arguments().at(0));
            EXPECT_EQ(options.value(QStringLiteral("session_handle_token")).toString(), QStringLiteral("tarbelo"));
            EXPECT_FALSE(options.value(QStringLiteral("handle_token")).toString().isEmpty());
            // The list is sent twice: nested in the options of CreateSession, and as argument 1 of
            // BindShortcuts, after the session handle. Both have to carry the same id, trigger and
            // description.
            for (const PortalShortcutList& list :
                 {ShortcutsOf(options.value(QStringLiteral("shortcuts"))),
                  qdbus_cast<PortalShortcutList>(portal.CallsOf(QStringLiteral("BindShortcuts"))[0].arguments().at(1))}) {
                ASSERT_EQ(list.size(), 1);
                EXPECT_EQ(list[0].id, QString::fromUtf8(kShortcutId));
                EXPECT_EQ(list[0].details.value(QStringLiteral("preferred_trigger")).toString(),
                          QStringLiteral("CTRL+SHIFT+space"));
                EXPECT_EQ(list[0].details.value(QStringLiteral("description")).toString(), QStringLiteral("開く"));
            }
            EXPECT_TRUE(shortcuts.Session().endsWith(QStringLiteral("/tarbelo"))) << shortcuts.Session().toStdString();

            portal.Press(shortcuts.Session(), QString::fromUtf8(kShortcutId));
            ASSERT_TRUE(SpinUntil([&] { return presses == 1; }));
            // Another program's session, another shortcut, and a press while a dialog is open.
            portal.Press(QStringLiteral("/org/freedesktop/portal/desktop/session/1_9/other"),
                         QString::fromUtf8(kShortcutId));
            portal.Press(shortcuts.Session(), QStringLiteral("other"));
            shortcuts.SetActive(false);
            portal.Press(shortcuts.Session(), QString::fromUtf8(kShortcutId));
            // No press is expected, so this waits out the full 300 ms; false means the count
            // stayed at 1.
            EXPECT_FALSE(SpinUntil([&] { return presses > 1; }, 300));
            shortcuts.SetActive(true);
            portal.Press(shortcuts.Session(), QString::fromUtf8(kShortcutId));
            ASSERT_TRUE(SpinUntil([&] { return presses == 2; }));
            EXPECT_FALSE(SpinUntil([&] { return presses > 2; }, 200));

            // The same key again asks nothing (each dialog of the program ends with a Bind); another
            // key is another session of the same token.
            EXPECT_TRUE(shortcuts.Bind(kCtrlShiftSpace));
            EXPECT_EQ(portal.CallsOf(QStringLiteral("CreateSession")).size(), 1u);
            ASSERT_TRUE(shortcuts.Bind(HotKey{Key::F5, Modifiers{false, false, true}}));
            ASSERT_TRUE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("CreateSession")).size() == 2; }));
            // Checked without a wait, so the Close of the first session has to be in by the time
            // the second CreateSession is seen.
            EXPECT_EQ(portal.CallsOf(QStringLiteral("Close")).size(), 1u);
            ASSERT_TRUE(SpinUntil([&] { return !shortcuts.Session().isEmpty(); })) << "no second session";
        }
        // Ended with the program.
        EXPECT_TRUE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("Close")).size() == 2; }));
    }
}

TEST(PortalShortcuts, WithoutAPortalThereIsNothingToBind) {
    TARBELO_REQUIRE_BUS();
    PortalShortcuts shortcuts(QDBusConnection::sessionBus(), QStringLiteral("開く"), [] {});
    EXPECT_FALSE(shortcuts.Available());
}

TEST(DesktopNotice, IsANotificationThatReplacesTheLastOneOrFalseWithoutAService) {
    TARBELO_REQUIRE_BUS();
    // The same notice is used before and after the service appears, so a failed Show must not keep
    // later ones from trying again.
    DesktopNotice notice(QDBusConnection::sessionBus());
    EXPECT_FALSE(notice.Show("タルベロ", "first")) << "no notification service runs";

    FakeNotifications service;
    ASSERT_TRUE(service.Registered());
    EXPECT_TRUE(notice.Show("タルベロ", "結果をコピーしました"));
    EXPECT_TRUE(notice.Show("タルベロ", "again"));
    // Read without a wait: both Notify calls have to be recorded by the time Show returns.
    const std::vector<QDBusMessage> calls = service.CallsOf(QStringLiteral("Notify"));
    ASSERT_EQ(calls.size(), 2u);
    const QList<QVariant> first = calls[0].arguments();
    // The arguments follow the desktop notification standard: 1 is the id to replace (0 for none),
    // 3 the title, 4 the body, 6 the hints and 7 the timeout in milliseconds, where 0 would mean
    // no expiry.
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[3].toString(), QStringLiteral("タルベロ"));
    EXPECT_EQ(first[4].toString(), QStringLiteral("結果をコピーしました"));
    EXPECT_TRUE(qdbus_cast<QVariantMap>(first[6]).value(QStringLiteral("transient")).toBool());
    EXPECT_GT(first[7].toInt(), 0) << "goes away by itself";
    EXPECT_EQ(calls[1].arguments()[1].toUInt(), 7u) << "replaces the one shown";
}

TEST(InputMethodCalculator, LooksWhereFcitx5LooksForItsAddons) {
    // Without a data home, .local/share under the home folder stands in; with neither there is no
    // user folder. Relative and empty entries are dropped, so "/opt/share:relative::/usr/share"
    // leaves two folders. An empty list counts as unset and gives the defaults.
    const struct {
        const char *dataHome, *home, *dataDirs;
        std::vector<std::string> folders;
    } cases[] = {
        {nullptr, "/home/u", nullptr, {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {"/x/data", "/home/u", "/opt/share:relative::/usr/share", {"/x/data", "/opt/share", "/usr/share"}},
        {"relative", nullptr, "", {"/usr/local/share", "/usr/share"}},
    };
    for (const auto& c : cases) EXPECT_EQ(InputMethodDataFolders(c.dataHome, c.home, c.dataDirs), c.folders);

    test::TempFolder root;
    const std::string folder = root.Path().string();
    const std::string addons = folder + "/fcitx5/addon";
    std::filesystem::create_directories(addons);
    EXPECT_FALSE(AddonInstalled({folder}));
    std::filesystem::create_directory(addons + "/tarbelo.conf");
    EXPECT_FALSE(AddonInstalled({folder})) << "a folder in its place";
    // The folder has to go first, or the stream could not create a file of that name. The stream
    // is a temporary, so the file is closed before it is looked for.
    std::filesystem::remove(addons + "/tarbelo.conf");
    std::ofstream(addons + "/tarbelo.conf") << "[Addon]\n";
    EXPECT_TRUE(AddonInstalled({"/nonexistent", folder}));
}

TEST(InputMethodCalculator, RunsOnlyWhileFcitx5IsOnTheBus) {
    TARBELO_REQUIRE_BUS();
    test::TempFolder root;
    std::filesystem::create_directories(root.Path() / "fcitx5/addon");
    std::ofstream(root.Path() / "fcitx5/addon/tarbelo.conf") << "[Addon]\n";
    // InputMethodCalculatorRuns is given only the bus, so the folder reaches it through the
    // environment, which holds for the whole process until it is unset below.
    setenv("XDG_DATA_HOME", root.Path().c_str(), 1);
    EXPECT_FALSE(InputMethodCalculatorRuns(QDBusConnection::sessionBus()));
    QDBusConnection fcitx = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fcitx"));
    ASSERT_TRUE(fcitx.registerService(QStringLiteral("org.fcitx.Fcitx5")));
    EXPECT_TRUE(InputMethodCalculatorRuns(QDBusConnection::sessionBus()));
    // The name is still owned, so only the missing file can turn the answer; the result of the
    // call before must not be kept.
    std::filesystem::remove(root.Path() / "fcitx5/addon/tarbelo.conf");
    EXPECT_FALSE(InputMethodCalculatorRuns(QDBusConnection::sessionBus())) << "fcitx5 without the addon";
    // The connection closes, and gives up the name, once fcitx too has gone at the end of the
    // test, since it still refers to it.
    QDBusConnection::disconnectFromBus(QStringLiteral("fcitx"));
    unsetenv("XDG_DATA_HOME");
}

// Only the last part of a socket path counts, so both ways of naming wayland-1 share one lock.
// Null and empty mean wayland-0. The space and the dot become underscores while the hyphen stays:
// "tarbelo wl.1" gives tarbelo_wl_1.
TEST(WaylandSession, OneInstanceLockPerCompositor) {
    const struct {
        const char* socket;
        const char* name;
    } cases[] = {
        {"wayland-1", "wayland-session-wayland-1"},
        {"/run/user/1000/wayland-1", "wayland-session-wayland-1"},
        {nullptr, "wayland-session-wayland-0"},
        {"", "wayland-session-wayland-0"},
        {"tarbelo wl.1", "wayland-session-tarbelo_wl_1"},
    };
    for (const auto& c : cases) EXPECT_EQ(LockNameForCompositor(c.socket), c.name) << (c.socket ? c.socket : "-");
}

}  // namespace
}  // namespace tarbelo::wayland
