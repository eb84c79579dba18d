// Typing through the RemoteDesktop portal, against a fake portal on a private session bus: the
// calls and their order, the restore token's round trip, the refused and ended sessions, and
// the keysyms typed; and which keyboard a Wayland session types with.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FakeDesktop.h"
#include "RemoteDesktopKeyboard.h"
#include "SystemFiles.h"
#include "TempFolder.h"
#include "VirtualKeyboard.h"
#include "WaylandSession.h"

namespace tarbelo::wayland {
namespace {

// The portal's requests carry their options map as the last argument, and qdbus_cast unpacks it
// from the D-Bus form. Only for calls that end in such a map: a property's Get ends in a name and
// a key's call in its state.
QVariantMap OptionsOf(const QDBusMessage& call) { return qdbus_cast<QVariantMap>(call.arguments().constLast()); }

// The state moves on while the main thread's event loop runs, so the wait spins that loop. After 3
// seconds it gives false, and the ASSERT_TRUE around it ends the test instead of letting it hang.
bool Becomes(const RemoteDesktopKeyboard& keyboard, RemoteDesktopKeyboard::State state) {
    return SpinUntil([&] { return keyboard.Status() == state; });
}

using State = RemoteDesktopKeyboard::State;

// A first run asks with nothing to restore and keeps the token the portal gives; the next run
// restores the session with it and keeps the new one.
TEST(RemoteDesktopKeyboard, AsksForAKeyboardThatPersistsAndTypesEachCharacterAsAPressAndARelease) {
    TARBELO_REQUIRE_BUS();
    test::TempFolder root;
    // The state folder does not exist yet: the keyboard has to make the folders on the way to the
    // file, and the modes checked below are those it gave them.
    const std::string tokenFile = RemoteDesktopTokenFile((root.Path() / "state").c_str(), nullptr);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Run 1 hands out token-1 and run 2 token-2, so the token sent and the one stored
        // afterwards can be told apart. The portal is declared outside the inner block because it
        // has to outlive the keyboard and still record its Close.
        FakeRemoteDesktop portal({.token = QStringLiteral("token-%1").arg(run)});
        ASSERT_TRUE(portal.Registered());
        {
            RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), tokenFile);
            ASSERT_TRUE(RemoteDesktopKeyboard::Offered(QDBusConnection::sessionBus()));
            // The exact list of keys compared further down also shows that this call sent none.
            EXPECT_FALSE(keyboard.Type("1")) << "before the session is granted";
            keyboard.Start();
            ASSERT_TRUE(Becomes(keyboard, State::Ready));
            // A second Start on a granted session must not ask again: the list below holds each
            // call once.
            keyboard.Start();
            EXPECT_EQ(portal.Members(), (std::vector<std::string>{"CreateSession", "SelectDevices", "Start"}));

            // The path is worked out as the fake does it, from the caller's bus name and its
            // token: the sender :1.42 gives the portal's path followed by
            // /session/1_42/tarbelo_keyboard.
            const QString session = portal.Session();
            const QVariantMap created = OptionsOf(portal.CallsOf(QStringLiteral("CreateSession"))[0]);
            EXPECT_EQ(created.value(QStringLiteral("session_handle_token")).toString(), QStringLiteral("tarbelo_keyboard"));
            const QDBusMessage selected = portal.CallsOf(QStringLiteral("SelectDevices"))[0];
            EXPECT_EQ(selected.arguments().at(0).value<QDBusObjectPath>().path(), session);
            const QVariantMap devices = OptionsOf(selected);
            EXPECT_EQ(devices.value(QStringLiteral("types")).toUInt(), kKeyboardDevice) << "the keyboard alone";
            // Mode 2 asks for a permission that outlasts the program, without which the token
            // would be of no use to the next run.
            EXPECT_EQ(devices.value(QStringLiteral("persist_mode")).toUInt(), 2u);
            // A missing option reads as an empty string, so the first run passes whether the token
            // is left out or sent empty. The second must send what the first one stored.
            EXPECT_EQ(devices.value(QStringLiteral("restore_token")).toString().toStdString(),
                      run == 1 ? "" : "token-1");
            const QDBusMessage started = portal.CallsOf(QStringLiteral("Start"))[0];
            EXPECT_EQ(started.arguments().at(0).value<QDBusObjectPath>().path(), session);
            // The fake builds each Request's path from this token, and the Response comes on that
            // path. The loop has to stay ahead of the typing: a key's call has no options map to
            // read.
            for (const QDBusMessage& request : portal.Calls()) {
                if (request.member() == QLatin1String("Get")) continue;
                EXPECT_FALSE(OptionsOf(request).value(QStringLiteral("handle_token")).toString().isEmpty());
            }

            // In run 2 this shows that token-2 has replaced token-1 rather than been added to it.
            EXPECT_EQ(sys::ReadWholeFile(tokenFile), "token-" + std::to_string(run) + "\n");
            struct stat file {}, folder {};
            ASSERT_EQ(::stat(tokenFile.c_str(), &file), 0);
            ASSERT_EQ(::stat(sys::FolderOf(tokenFile).c_str(), &folder), 0);
            // The mask drops the file type bits that stat puts in the same field. The token can
            // restore a session without a new question, so the file and its folder are open to
            // their owner alone.
            EXPECT_EQ(file.st_mode & 0777, 0600u);
            EXPECT_EQ(folder.st_mode & 0777, 0700u);

            ASSERT_TRUE(keyboard.Type("-1,234.5E+003"));
            ASSERT_TRUE(keyboard.Type("DEADBEEF"));
            // 13 characters and then 8 make 21 presses and 21 releases, 42 calls in all. The order
            // is compared too: a character is released before the next one is pressed.
            EXPECT_EQ(portal.Keys(), [] {
                auto keys = PressesAndReleases("-1,234.5E+003");
                const auto hex = PressesAndReleases("DEADBEEF");
                keys.insert(keys.end(), hex.begin(), hex.end());
                return keys;
            }());
            for (const QDBusMessage& key : portal.CallsOf(QStringLiteral("NotifyKeyboardKeysym")))
                EXPECT_EQ(key.arguments().at(0).value<QDBusObjectPath>().path(), session);

            // A character no result holds: nothing of the text is typed.
            const std::size_t typed = portal.Keys().size();
            // The texts fail on the x, the space, the small e and the multiplication sign in
            // UTF-8. Three of them begin with a good 1, so the whole text has to be checked before
            // its first key is sent.
            for (const char* text : {"12x", "1 2", "1e5", "\xC3\x97"}) EXPECT_FALSE(keyboard.Type(text)) << text;
            EXPECT_EQ(portal.Keys().size(), typed);
            // A text that cannot be typed leaves the session usable, unlike a key the portal
            // refuses, which ends it.
            EXPECT_EQ(keyboard.Status(), State::Ready);
        }
        // The keyboard's destructor has just run at the end of the block. The fake records the
        // Close in its own thread, so the test waits for it.
        EXPECT_TRUE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("Close")).size() == 1; }))
            << "closed with the program";
        EXPECT_EQ(portal.CallsOf(QStringLiteral("Close"))[0].path(), portal.Session());
    }
}

// Declined, ended otherwise, or granted without the keyboard: nothing is typed, and the token
// that was spent is gone.
TEST(RemoteDesktopKeyboard, ARefusedSessionTypesNothing) {
    TARBELO_REQUIRE_BUS();
    // The third case answers with success but grants device 2 without the keyboard: the response
    // alone does not decide, the granted devices have to be looked at as well.
    const struct {
        const char* name;
        uint response, devices;
    } cases[] = {
        {"declined", 1, kKeyboardDevice},
        {"ended otherwise", 2, kKeyboardDevice},
        {"the pointer alone granted", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root;
        const std::string tokenFile = (root.Path() / "token").string();
        // The unnamed stream is closed at the end of the statement, so the token is on disk before
        // the keyboard can read it.
        std::ofstream(tokenFile) << "old-token\n";
        FakeRemoteDesktop portal({.startResponse = c.response, .devices = c.devices});
        ASSERT_TRUE(portal.Registered());
        RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), tokenFile);
        keyboard.Start();
        ASSERT_TRUE(Becomes(keyboard, State::Refused));
        EXPECT_EQ(OptionsOf(portal.CallsOf(QStringLiteral("SelectDevices"))[0]).value(QStringLiteral("restore_token")),
                  QStringLiteral("old-token"));
        EXPECT_FALSE(keyboard.Type("12"));
        // The fake records keys it refuses as well, so an empty list means that none was sent.
        EXPECT_TRUE(portal.Keys().empty());
        EXPECT_FALSE(std::filesystem::exists(tokenFile));
        keyboard.Start();
        // Here the timeout is the success: SpinUntil gives false when no second CreateSession has
        // come within 200 ms. Each case takes that long.
        EXPECT_FALSE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("CreateSession")).size() > 1; }, 200))
            << "asked once a run";
    }
}

// Before version 2 a session is not kept: no token is asked for, sent or spent.
TEST(RemoteDesktopKeyboard, AnOlderPortalIsAskedForASessionOfTheRunAlone) {
    TARBELO_REQUIRE_BUS();
    test::TempFolder root;
    const std::string tokenFile = (root.Path() / "token").string();
    std::ofstream(tokenFile) << "kept\n";
    FakeRemoteDesktop portal({.version = 1});
    ASSERT_TRUE(portal.Registered());
    RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), tokenFile);
    keyboard.Start();
    ASSERT_TRUE(Becomes(keyboard, State::Ready));
    const QVariantMap devices = OptionsOf(portal.CallsOf(QStringLiteral("SelectDevices"))[0]);
    EXPECT_EQ(devices.value(QStringLiteral("types")).toUInt(), kKeyboardDevice);
    EXPECT_FALSE(devices.contains(QStringLiteral("persist_mode")));
    EXPECT_FALSE(devices.contains(QStringLiteral("restore_token")));
    // The token was not sent, so it is not spent: the file stays as it was, where a refused
    // session of version 2 removes it.
    EXPECT_EQ(sys::ReadWholeFile(tokenFile), "kept\n");
    EXPECT_TRUE(keyboard.Type("7"));
}

// The desktop ends the session, or refuses a key halfway: every key pressed was released, and
// nothing more is typed.
TEST(RemoteDesktopKeyboard, AnEndedSessionTypesNothingMore) {
    TARBELO_REQUIRE_BUS();
    {
        FakeRemoteDesktop portal;
        ASSERT_TRUE(portal.Registered());
        // With an empty path there is no token file, and the session is granted all the same.
        RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), "");
        keyboard.Start();
        ASSERT_TRUE(Becomes(keyboard, State::Ready));
        // The Closed signal is sent on the session's own path, so the keyboard has to be listening
        // there to learn of it. From here on the fake would refuse keys too.
        portal.EndSession(portal.Session());
        ASSERT_TRUE(Becomes(keyboard, State::Ended));
        EXPECT_FALSE(keyboard.Type("12"));
        EXPECT_TRUE(portal.Keys().empty());
    }
    {
        // Taken: 1 down, 1 up, 2 down; refused: 2 up.
        FakeRemoteDesktop portal({.keysTaken = 3});
        ASSERT_TRUE(portal.Registered());
        RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), "");
        keyboard.Start();
        ASSERT_TRUE(Becomes(keyboard, State::Ready));
        EXPECT_FALSE(keyboard.Type("123"));
        // Four calls for a text of three characters: the refused release of 2 is recorded with the
        // others, and 3 is never pressed.
        EXPECT_EQ(portal.Keys(), PressesAndReleases("12"));
        // Read without a wait: Type has already had the portal's refusal when it returns.
        EXPECT_EQ(keyboard.Status(), State::Ended);
        EXPECT_FALSE(keyboard.Type("4"));
        EXPECT_EQ(portal.Keys().size(), 4u);
        // The keyboard is still alive here, so this Close comes from the refused key and not from
        // the destructor.
        EXPECT_TRUE(SpinUntil([&] { return portal.CallsOf(QStringLiteral("Close")).size() == 1; }));
    }
}

// Debian's own portal with KDE's backend, beside no KWin: it takes the calls as the program
// makes them and answers that it cannot give a session, and nothing is typed.
TEST(RemoteDesktopKeyboard, DebiansPortalWithoutKWinRefusesTheSession) {
    TARBELO_REQUIRE_BUS();
    const QString frontEnd = QStringLiteral("/usr/libexec/xdg-desktop-portal");
    const QString backEnd = QStringLiteral("/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde");
    if (!std::filesystem::exists(frontEnd.toStdString()) || !std::filesystem::exists(backEnd.toStdString()))
        GTEST_SKIP() << "xdg-desktop-portal-kde is not installed";
    test::TempFolder runtime;
    // A runtime folder has to belong to its user alone, mode 0700.
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    // Starting from the test's own environment keeps the bus address, so the services join the
    // same private bus. The two display variables are removed below so that neither service finds
    // a running desktop.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path().string()));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    std::vector<std::unique_ptr<QProcess>> services;
    // A started process is not yet a service: the wait of up to 10 seconds ends when its name is
    // on the bus, and gives false if it never appears.
    const auto start = [&](const QString& program, const QStringList& arguments, const QString& name) {
        auto& service = services.emplace_back(std::make_unique<QProcess>());
        service->setProcessEnvironment(environment);
        service->setStandardOutputFile(QProcess::nullDevice());
        service->setStandardErrorFile(QProcess::nullDevice());
        service->start(program, arguments);
        return SpinUntil([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); },
                         10000);
    };
    // A failed ASSERT returns from the test, and this destructor still stops what was started. It
    // goes backwards, the front end before the back end it uses, and kills a process that has not
    // ended 5 seconds after being asked to. Declared after the vector, it runs while the processes
    // still exist.
    const struct Stop {
        std::vector<std::unique_ptr<QProcess>>& services;
        ~Stop() {
            for (auto it = services.rbegin(); it != services.rend(); ++it) {
                (*it)->terminate();
                if (!(*it)->waitForFinished(5000)) (*it)->kill();
                (*it)->waitForFinished(5000);
            }
        }
    } stop{services};
    // The back end comes first, so that it is on the bus before the front end starts. The front
    // end's --replace takes the portal's name over from one already running.
    ASSERT_TRUE(start(backEnd, {}, QStringLiteral("org.freedesktop.impl.portal.desktop.kde")));
    ASSERT_TRUE(start(frontEnd, {QStringLiteral("--replace")}, QString::fromUtf8(kPortalService)));

    ASSERT_TRUE(RemoteDesktopKeyboard::Offered(QDBusConnection::sessionBus()));
    RemoteDesktopKeyboard keyboard(QDBusConnection::sessionBus(), "");
    keyboard.Start();
    // Checked before the loop spins again: the portal has accepted the call, and its refusal comes
    // later as the answer.
    EXPECT_EQ(keyboard.Status(), State::Asking) << "the request itself was refused";
    ASSERT_TRUE(SpinUntil([&] { return keyboard.Status() != State::Asking; }, 10000));
    EXPECT_EQ(keyboard.Status(), State::Refused);
    EXPECT_FALSE(keyboard.Type("12"));
}

// A compositor's keyboard wins whatever the other two say. The portal needs both to be there and
// to be asked for: present but not asked for, it gives None, and so does asking where there is
// none.
TEST(SessionKeyboard, TheCompositorsKeyboardFirstThePortalOnlyWhenTypingIsAskedFor) {
    const struct {
        bool compositor, portal, requested;
        KeyboardPath path;
    } cases[] = {
        {true, true, true, KeyboardPath::VirtualKeyboard},  {true, false, false, KeyboardPath::VirtualKeyboard},
        {false, true, true, KeyboardPath::RemoteDesktop},    {false, true, false, KeyboardPath::None},
        {false, false, true, KeyboardPath::None},
    };
    // A failure prints the three flags as digits: 010 is the portal alone, not asked for.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseKeyboardPath(c.compositor, c.portal, c.requested), c.path)
            << c.compositor << c.portal << c.requested;
}

// Off by default: without the option the portal is not even asked what it offers.
TEST(SessionKeyboard, OnADesktopWithoutVirtualKeyboardsTypesThroughThePortalWhenAsked) {
    TARBELO_REQUIRE_BUS();
    {
        FakeRemoteDesktop portal;
        ASSERT_TRUE(portal.Registered());
        EXPECT_EQ(SessionKeyboard::Open(QDBusConnection::sessionBus(), nullptr, false, ""), nullptr);
        EXPECT_TRUE(portal.Calls().empty());

        // Open starts the session itself: the test calls no Start and only waits for Ready before
        // it types.
        const auto keyboard = SessionKeyboard::Open(QDBusConnection::sessionBus(), nullptr, true, "");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->Path(), KeyboardPath::RemoteDesktop);
        ASSERT_TRUE(SpinUntil([&] { return keyboard->Ready(); }));
        EXPECT_TRUE(keyboard->Type("42"));
        EXPECT_EQ(portal.Keys(), PressesAndReleases("42"));
    }
    // The first portal went with its block and gave up the service name, which this one needs to
    // register. It offers device 2 only, without the keyboard, so Open gives null and the user is
    // never asked for a session.
    FakeRemoteDesktop pointerOnly({.available = 2});
    ASSERT_TRUE(pointerOnly.Registered());
    EXPECT_EQ(SessionKeyboard::Open(QDBusConnection::sessionBus(), nullptr, true, ""), nullptr);
    EXPECT_TRUE(pointerOnly.CallsOf(QStringLiteral("CreateSession")).empty());
}

// No fake is created here, so this holds only on a bus where nothing else provides the portal.
TEST(SessionKeyboard, WithoutAPortalThereIsNoKeyboard) {
    TARBELO_REQUIRE_BUS();
    EXPECT_FALSE(RemoteDesktopKeyboard::Offered(QDBusConnection::sessionBus()));
    EXPECT_EQ(SessionKeyboard::Open(QDBusConnection::sessionBus(), nullptr, true, ""), nullptr);
}

// A state folder counts only if its path is absolute: "relative" is passed over for the home
// folder's .local/state. A slash at the end is not doubled, and with neither path usable the
// result is empty, which means no token file.
TEST(SessionKeyboard, KeepsTheRestoreTokenInTheUsersStateFolder) {
    const struct {
        const char *stateHome, *home, *file;
    } cases[] = {
        {"/x/state", "/home/u", "/x/state/tarbelo/remote-desktop-token"},
        {"/x/state/", nullptr, "/x/state/tarbelo/remote-desktop-token"},
        {nullptr, "/home/u", "/home/u/.local/state/tarbelo/remote-desktop-token"},
        {"relative", "/home/u/", "/home/u/.local/state/tarbelo/remote-desktop-token"},
        {"", "relative", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteDesktopTokenFile(c.stateHome, c.home), c.file);
}

}  // namespace
}  // namespace tarbelo::wayland
