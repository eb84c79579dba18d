// A result delivered by the Qt program on a KDE or GNOME Wayland session with Delivery=2, where
// the RemoteDesktop portal types it: typed once the desktop granted the keyboard, and on the
// clipboard with the paste notice before that, when declined, and after the session ended.
// Against a fake portal and notification service on a private bus, on Qt's offscreen platform.
#include <QApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Delivery.h"
#include "ExternalNames.h"
#include "FakeDesktop.h"
#include "NoEvents.h"
#include "PopupPlacement.h"
#include "QtMenus.h"
#include "QtPopupWindow.h"
#include "WaylandWindowSystem.h"

namespace tarbelo {
namespace {

using test::NoEvents;
using wayland::FakeNotifications;
using wayland::FakeRemoteDesktop;
using wayland::PortalAnswers;
using wayland::SpinUntil;

void GuiApp() {
    static int argc = 1;
    static char name[] = "wayland_delivery_tests";
    static char* argv[] = {name, nullptr};
    if (qApp) return;
    // No compositor: the portal is the only keyboard there is.
    setenv("WAYLAND_DISPLAY", "/nonexistent/tarbelo-no-compositor", 1);
    // Left to the end of the process: Qt's own statics go before a static application.
    new QApplication(argc, argv);
}

// The pointer is all a placement asks of the tray here.
class NoTray final : public TrayShell {
public:
    bool AddIcon(const TrayIconData&) override { return true; }
    bool ModifyIcon(const TrayIconData&) override { return true; }
    void DeleteIcon(int) override {}
    IconRef ProgramIcon() override { return IconRef{}; }
    Point CursorPos() override { return Point{10, 10}; }
    void OpenMenu(MenuRef, Point) override {}
};

// The program's parts around one delivery, as the front end and the controller wire them.
struct Program {
    explicit Program(bool typingRequested)
        : popup("t", menus, events),
          system(popup, events, typingRequested),
          placement(system, popup, tray, [] {}),
          delivery(system, popup, placement) {}

    // As the hot key found it: the application in front.
    void Deliver(const std::string& text) {
        const FocusAndCaret found = system.FindFocusAndCaret(WindowRef{0});
        delivery.Deliver(text, DeliveryTarget{found.target, WindowRef{0}}, DeliveryOption::Keyboard, Key::Return);
    }
    bool Reachable() { return system.DescribeTarget(system.FindFocusAndCaret(WindowRef{0}).target).reachable; }

    QtMenus menus;
    NoEvents events;
    NoTray tray;
    QtPopupWindow popup;
    WaylandWindowSystem system;
    PopupPlacement placement;
    ResultDelivery delivery;
};

// Spins the loop for a while, so that the portal's answers are handled.
void HandleAnswers() { SpinUntil([] { return false; }, 200); }

std::size_t Notices(FakeNotifications& notifications) { return notifications.CallsOf(QStringLiteral("Notify")).size(); }

// The first delivery comes before the desktop's answer: the user has not been asked yet.
TEST(WaylandDelivery, TypedOnceGrantedAndOnTheClipboardWithTheNoticeBeforeAndAfter) {
    GuiApp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakeNotifications notifications;
    FakeRemoteDesktop portal;
    ASSERT_TRUE(notifications.Registered() && portal.Registered());
    Program program(true);

    EXPECT_FALSE(program.Reachable());
    program.Deliver("42");
    EXPECT_EQ(program.system.ClipboardText(), std::optional<std::string>("42"));
    EXPECT_EQ(Notices(notifications), 1u);

    ASSERT_TRUE(SpinUntil([&] { return program.Reachable(); })) << "never granted";
    program.Deliver("-1,5");
    EXPECT_EQ(portal.Keys(), wayland::PressesAndReleases("-1,5"));
    EXPECT_EQ(program.system.ClipboardText(), std::optional<std::string>("42")) << "typed, not copied";
    EXPECT_EQ(Notices(notifications), 1u);

    portal.EndSession(portal.Session());
    ASSERT_TRUE(SpinUntil([&] { return !program.Reachable(); }));
    program.Deliver("7");
    EXPECT_EQ(program.system.ClipboardText(), std::optional<std::string>("7"));
    EXPECT_EQ(Notices(notifications), 2u);
    EXPECT_EQ(portal.Keys().size(), 8u) << "nothing typed after the end";
}

TEST(WaylandDelivery, DeclinedTheResultStaysOnTheClipboard) {
    GuiApp();
    FakeNotifications notifications;
    FakeRemoteDesktop portal({.startResponse = 1});
    ASSERT_TRUE(notifications.Registered() && portal.Registered());
    Program program(true);
    ASSERT_TRUE(SpinUntil([&] { return !portal.CallsOf(QStringLiteral("Start")).empty(); }));
    HandleAnswers();
    program.Deliver("36");
    EXPECT_EQ(program.system.ClipboardText(), std::optional<std::string>("36"));
    EXPECT_EQ(Notices(notifications), 1u);
    EXPECT_TRUE(portal.Keys().empty());
}

// Off by default: without Delivery=2 the desktop is asked nothing.
TEST(WaylandDelivery, WithoutTheOptionThePortalIsNotAsked) {
    GuiApp();
    FakeNotifications notifications;
    FakeRemoteDesktop portal;
    ASSERT_TRUE(notifications.Registered() && portal.Registered());
    Program program(false);
    HandleAnswers();
    EXPECT_FALSE(program.Reachable());
    for (const char* method : {"CreateSession", "SelectDevices", "Start"})
        EXPECT_TRUE(portal.CallsOf(QString::fromUtf8(method)).empty()) << method;
}

}  // namespace
}  // namespace tarbelo
