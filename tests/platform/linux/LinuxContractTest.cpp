// The Linux front end keeps the contracts of the interfaces it implements, with real windows,
// clipboard, hot keys, monitors, menus and tray on an X session of the tests' own
// (scripts/x11-session.sh --tray), and xterm as the application in front; without an X server
// every suite skips.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "DialogsContract.h"
#include "Drawings.h"
#include "LinuxWindowSystem.h"
#include "MenuSystemContract.h"
#include "NoEvents.h"
#include "PopupViewContract.h"
#include "QtConfigDialog.h"
#include "QtDialogs.h"
#include "QtKeyboard.h"
#include "QtMenus.h"
#include "QtPopupWindow.h"
#include "QtTrayShell.h"
#include "QtX11.h"
#include "TrayShellContract.h"
#include "TempFolder.h"
#include "WindowSystemContract.h"
#include "X11Desktop.h"
#include "X11HotKey.h"
#include "X11TestSession.h"
#include "XConnection.h"

namespace tarbelo::test {
namespace {

using namespace std::chrono_literals;

// One application for the whole binary, on the X server of DISPLAY.
void RequireApplication() {
    if (!std::getenv("DISPLAY")) throw Unavailable("no X server: run the tests through scripts/x11-session.sh");
    static int argc = 1;
    static char name[] = "linux_contract_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The program's own application, which lets the pop-up tell Qt's copy of a press.
        new EarlyKeyApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

// Made before any member that is a widget.
struct WithApplication {
    WithApplication() { RequireApplication(); }
};

using x11::test::ScreenRectOf;
using x11::test::WaitUntil;

// Runs the event loop until the check holds (what the X server sent has been handled) or the
// time is up; the last answer.
bool PumpUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    return WaitUntil(
        [&] {
            QApplication::processEvents(QEventLoop::AllEvents);
            return check();
        },
        timeout);
}

// Runs the event loop for a while: for what has no sign of its end (a drawing that must not come).
void Pump(int ms = 100) {
    PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
}

// Mapped, and so are all its ancestors (the window manager's frame).
bool Viewable(x11::XConnection& conn, xcb_window_t window) {
    xcb_connection_t* c = conn.Get();
    auto attributes =
        x11::TakeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The services, a pop-up and the window system on them, as the front end wires them.
struct Desktop : WithApplication {
    Desktop() {
        conn = x11::XConnection::Open();
        if (!conn) throw Unavailable("the X server does not answer");
        desktop = std::make_unique<x11::X11Desktop>(*conn);
        popup = std::make_unique<QtPopupWindow>("contract", menus, events);
        system = std::make_unique<LinuxWindowSystem>(*conn, *desktop, nullptr, [] {});
    }
    QtMenus menus;
    NoEvents events;
    std::unique_ptr<x11::XConnection> conn;
    std::unique_ptr<x11::X11Desktop> desktop;
    std::unique_ptr<QtPopupWindow> popup;
    std::unique_ptr<LinuxWindowSystem> system;
};

// A field of a window of its own, shown, for typed text.
std::unique_ptr<QLineEdit> ShownField(const char* title) {
    auto field = std::make_unique<QLineEdit>();
    field->setWindowTitle(QString::fromLatin1(title));
    field->setGeometry(200, 200, 300, 40);
    field->show();
    PumpUntil([&] { return field->windowHandle() && field->windowHandle()->isExposed(); });
    return field;
}

// The keysyms of the keys the suite holds down.
std::uint32_t KeysymToHold(Key key) {
    switch (key) {
        case Key::Shift:
            return XK_Shift_L;
        case Key::Control:
            return XK_Control_L;
        case Key::Menu:
            return XK_Alt_L;
        default:
            return x11::KeysymOfKey(key);
    }
}

// xterm appending each line typed into it to a file, for as long as it runs.
class Terminal {
public:
    explicit Terminal(x11::XConnection& conn)
        : app_({"xterm", "-u8", "-e", "sh", "-c",
                "while IFS= read -r line; do printf '%s\\n' \"$line\" >> " + folder_.File("typed.txt") + "; done"},
               {{"LC_ALL", "en_US.UTF-8"}}) {
        folder_.Put("typed.txt", "");
        // The user clicked into it: the pointer is over it.
        const Rect r = ScreenRectOf(conn, app_.Window());
        xcb_warp_pointer(conn.Get(), XCB_NONE, conn.Root(), 0, 0, 0, 0, static_cast<std::int16_t>((r.left + r.right) / 2),
                         static_cast<std::int16_t>((r.top + r.bottom) / 2));
        conn.Sync();
    }
    xcb_window_t Window() const { return app_.Window(); }
    // Ends the line typed so far and takes it.
    std::string TakeLine(x11::test::FakeKeyboard& keyboard) {
        keyboard.Tap(XK_Return);
        std::string text;
        WaitUntil([&] { return !(text = folder_.Get("typed.txt")).empty() && text.back() == '\n'; });
        folder_.Put("typed.txt", "");
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    tarbelo::test::TempFolder folder_;
    x11::test::TestApp app_;
};

class LinuxWindowSystemAdapter {
public:
    LinuxWindowSystemAdapter() : target_(ShownField("target")), bystander_(ShownField("bystander")) {}
    ~LinuxWindowSystemAdapter() {
        for (const Key key : held_) keyboard_.Release(KeysymToHold(key));
        desktop_.system->UnregisterHotKey();
    }

    WindowSystem& System() { return *desktop_.system; }
    TargetRef Target() { return static_cast<TargetRef>(target_->winId()); }
    // X has no posted characters a toolkit takes.
    DeliveryPath TargetTakes() { return DeliveryPath::KeyboardInput; }
    std::string TakeReceived(std::string_view expected) {
        PumpUntil([&] { return target_->text().toStdString() == expected; });
        const std::string text = target_->text().toStdString();
        target_->clear();
        return text;
    }
    // Asked once the target's text is in: the keys came in order, any for the bystander before.
    bool ReceivedElsewhere() {
        QApplication::processEvents();
        return !bystander_->text().isEmpty();
    }
    std::vector<Rect> Monitors() { return desktop_.desktop->Monitors(); }
    WindowRef OwnWindow() { return static_cast<WindowRef>(bystander_->winId()); }
    WindowRef OtherApplication() {
        if (!terminal_) terminal_ = std::make_unique<Terminal>(*desktop_.conn);
        return static_cast<WindowRef>(terminal_->Window());
    }
    Rect OtherApplicationRect() { return ScreenRectOf(*desktop_.conn, terminal_->Window()); }
    std::string TakeTypedIntoOther() { return terminal_->TakeLine(keyboard_); }
    void HoldKey(Key key, bool down) {
        if (down) {
            keyboard_.Press(KeysymToHold(key));
            held_.insert(key);
        } else {
            keyboard_.Release(KeysymToHold(key));
            held_.erase(key);
        }
    }
    static std::string_view Lacks(WindowSystemObservation) { return {}; }

private:
    Desktop desktop_;
    std::unique_ptr<QLineEdit> target_;
    std::unique_ptr<QLineEdit> bystander_;
    x11::test::FakeKeyboard keyboard_;
    std::set<Key> held_;
    std::unique_ptr<Terminal> terminal_;
};

// Observes the window on the X server, counts its paintings as the server sees them (DAMAGE),
// and clicks into it through XTEST.
class LinuxPopupViewAdapter {
public:

    PopupView& View() { return *desktop_.popup; }
    bool OnScreen(bool expected) {
        PumpUntil([&] { return Viewable(*desktop_.conn, Window()) == expected; });
        return Viewable(*desktop_.conn, Window());
    }
    Size Frame() { return {0, 0}; }  // frameless
    std::optional<Size> MeasuredClient() { return Size{desktop_.popup->width(), desktop_.popup->height()}; }
    Point MeasuredTopLeft(Point expected) {
        PumpUntil([&] { return TopLeft() == expected; });
        return TopLeft();
    }
    // The window paints what changed from the event loop.
    int Repaints() {
        paints_ += static_cast<int>(drawings_.Take().size());
        return paints_;
    }
    std::string AccessibleName() {
        // Told after the pixels, from the event loop.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(desktop_.popup.get());
        return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string();
    }
    // The third button pressed and released in the window as the user clicks, each time a little
    // further right (the same place again would be a double click).
    std::optional<MenuId> RightClickMenu() {
        const Rect r = ScreenRectOf(*desktop_.conn, Window());
        xcb_connection_t* c = desktop_.conn->Get();
        const int x = r.left + 10 + (clicks_++ * 20) % std::max(1, r.right - r.left - 20);
        xcb_warp_pointer(c, XCB_NONE, desktop_.conn->Root(), 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>((r.top + r.bottom) / 2));
        for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
            xcb_test_fake_input(c, type, 3, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        desktop_.conn->Sync();
        std::optional<MenuId> opened;
        PumpUntil([&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (!menu || !menu->isVisible()) return false;
            for (const MenuId id : {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon}) {
                if (reinterpret_cast<QMenu*>(desktop_.menus.Menu(id)) == menu) opened = id;
            }
            menu->close();
            return true;
        });
        PumpUntil([] { return QApplication::activePopupWidget() == nullptr; });
        return opened;
    }
    std::optional<Point> OnMonitorOfOtherDpi() { return std::nullopt; }
    static std::string_view Lacks(PopupViewObservation observation) {
        return observation == PopupViewObservation::OtherDpi ? "X11 gives every monitor the one DPI" : "";
    }

private:
    xcb_window_t Window() const { return static_cast<xcb_window_t>(desktop_.popup->winId()); }
    Point TopLeft() {
        const Rect r = ScreenRectOf(*desktop_.conn, Window());
        return {r.left, r.top};
    }

    Desktop desktop_;
    Drawings drawings_{desktop_.popup->Handle(), [] { Pump(50); }};
    int paints_ = 0;
    int clicks_ = 0;
};

// The window's pixels as the X server has them.
std::vector<std::uint8_t> Pixels(x11::XConnection& conn, WindowRef window, Size size) {
    xcb_connection_t* c = conn.Get();
    auto reply = x11::TakeReply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window), 0, 0,
                      static_cast<std::uint16_t>(size.cx), static_cast<std::uint16_t>(size.cy), ~0u),
        nullptr));
    if (!reply) return {};
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    return std::vector<std::uint8_t>(data, data + xcb_get_image_data_length(reply.get()));
}

// The pixels a showing or a key leaves are those of the window painted whole; a showing is one
// drawing, the server's at the map, and a changed label redraws only its own part.
TEST(LinuxPopupWindow, PaintsEachChangeOnceAndShowsPixelsPaintedWhileHidden) {
    Desktop d;
    PopupView& view = *d.popup;
    const Size client{210, 34};
    view.ApplyLayout(contract::LayoutOfClient(client));
    view.SetLabelText(LabelId::Digit, "12.");
    view.ShowInFront();
    Pump(200);
    Drawings drawings(view.Handle(), [] { Pump(50); });
    const auto pixels = [&] { return Pixels(*d.conn, view.Handle(), client); };
    // A change of colour and back paints it all anew.
    const auto paintedWhole = [&] {
        view.SetBackground(Color(Rgb{1, 2, 3}));
        Pump(50);
        view.SetBackground(kInfoBackground);
        Pump(50);
        drawings.Take();
        return pixels();
    };
    const auto before = pixels();
    ASSERT_FALSE(before.empty());
    drawings.Take();

    view.Hide();
    Pump();
    view.SetLabelText(LabelId::Digit, "345.");
    Pump();
    view.ShowInFront();
    EXPECT_EQ(drawings.Take(), std::vector<long>{client.cx * client.cy});
    const auto shown = pixels();
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, paintedWhole());

    view.SetLabelText(LabelId::Digit, "6.");
    const std::vector<long> key = drawings.Take();
    ASSERT_EQ(key.size(), 1u);
    EXPECT_LT(key[0], client.cx * client.cy / 2);
    const auto typed = pixels();
    EXPECT_EQ(typed, paintedWhole());

    // Nothing changed: the server paints the kept pixels, the program nothing.
    view.Hide();
    Pump();
    view.ShowInFront();
    EXPECT_EQ(drawings.Take(), std::vector<long>{client.cx * client.cy});
    EXPECT_EQ(pixels(), typed);
    view.Hide();
}

class KeyRecorder final : public NoEvents {
public:
    void OnKeyDown(const KeyPress& press) override {
        ++presses;
        if (press.typed) typed += *press.typed;
    }
    std::string typed;
    int presses = 0;
};

// A press read on the program's own connection is acted on while Qt still holds its copy
// (input left in its queue), and Qt's copy then changes nothing; with a screen reader on, Qt's
// copy alone is acted on, in Qt's order.
TEST(LinuxPopupWindow, ActsOnEachPressOnceAndAheadOfQtUnlessAScreenReaderRuns) {
    for (const bool screenReader : {true, false}) {
        SCOPED_TRACE(screenReader ? "a screen reader" : "no screen reader");
        RequireApplication();
        auto conn = x11::XConnection::Open();
        ASSERT_TRUE(conn);
        x11::X11Desktop desktop(*conn);
        QtMenus menus;
        KeyRecorder events;
        QtPopupWindow popup("keys", menus, events);
        popup.SetKeysFirstCheck([&] { return !screenReader; });
        popup.ApplyLayout(contract::LayoutOfClient({210, 34}));
        popup.ShowInFront();
        const auto window = static_cast<xcb_window_t>(popup.Handle());
        desktop.RequestActivation(window, ToolkitConnection());
        ASSERT_TRUE(desktop.WaitForFocus(window, 2s));
        PumpUntil([&] { return popup.windowHandle()->focusObject() == &popup && QGuiApplication::focusWindow(); });

        x11::test::FakeKeyboard keyboard;
        keyboard.Tap(XK_1);
        keyboard.Tap(XK_8, {XK_Shift_L});
        keyboard.Tap(XK_1);
        const auto ownOnly = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        if (!screenReader) {
            WaitUntil([&] {
                ownOnly();
                return events.typed.size() >= 3;
            });
            EXPECT_EQ(events.typed, "1*1");
        }
        // Qt takes up the input it held at its next event from the server.
        keyboard.Tap(XK_Shift_L);
        PumpUntil([&] { return events.presses >= 5; });
        Pump(200);
        EXPECT_EQ(events.typed, "1*1");
        EXPECT_EQ(events.presses, 5) << "1, Shift, 8, 1, Shift";
        popup.Hide();
        Pump();
    }
}

class LinuxMenuSystemAdapter : WithApplication {
public:
    MenuSystem& Menus() { return menus_; }
    std::vector<BuiltItem> Items(MenuRef ref) {
        std::vector<BuiltItem> items;
        for (QAction* action : reinterpret_cast<QMenu*>(ref)->actions()) {
            if (action->isSeparator()) {
                items.push_back({});
            } else {
                items.push_back({static_cast<MenuCommand>(action->data().toInt()), action->text().toStdString(),
                                 action->isEnabled()});
            }
        }
        return items;
    }
    static std::string_view Lacks(MenuObservation) { return {}; }

private:
    QtMenus menus_;
};

class LinuxTrayShellAdapter : WithApplication {
public:
    TrayShell& Shell() { return *shell_; }
    static std::string_view Lacks(TrayObservation) {
        return QSystemTrayIcon::isSystemTrayAvailable() ? "" : "no tray on this desktop (start tint2)";
    }

private:
    TrayIconRegistry registry_;
    std::unique_ptr<QtTrayShell> shell_ = std::make_unique<QtTrayShell>(registry_);
};

// Answers the configuration dialog from a timer, which its modal loop runs, as the user would.
class LinuxDialogsAdapter {
public:
    LinuxDialogsAdapter() : dialogs_(*desktop_.system, "/nowhere/tarbelo") {}
    Dialogs& Shown() { return dialogs_; }
    void AnswerNextConfigDialog(ConfigAnswer answer) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this, answer] {
            auto* dialog = dynamic_cast<QtConfigDialog*>(dialogs_.OpenDialog());
            if (!dialog || !dialog->isVisible()) return;  // not open yet
            timer_->stop();
            dialog->Presenter().OnButton(answer == ConfigAnswer::Ok ? ConfigButton::Ok : ConfigButton::Cancel);
        });
        timer_->start(50);
    }
    static std::string_view Lacks(DialogsObservation) { return {}; }

private:
    Desktop desktop_;
    QtDialogs dialogs_;
    std::unique_ptr<QTimer> timer_;
};

// The wait for released keys heeds the keys it is given, each by every key that stands for it,
// and no other: keys held by XTEST.
class LinuxKeysReleased : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            desktop_ = std::make_unique<Desktop>();
        } catch (const Unavailable& e) {
            GTEST_SKIP() << e.what();
        }
    }
    void TearDown() override {
        for (const xcb_keycode_t keycode : held_) Fake(XCB_KEY_RELEASE, keycode);
    }
    // Holds the key of keysym down until the test ends.
    void Hold(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(desktop_->conn->Get());
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_TRUE(codes && *codes) << "no key for keysym " << keysym;
        held_.push_back(*codes);
        Fake(XCB_KEY_PRESS, *codes);
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    void Fake(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(desktop_->conn->Get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        desktop_->conn->Sync();
    }
    bool Released(std::vector<Key> keys) { return desktop_->system->WaitKeysReleased(keys, 100ms); }

    std::unique_ptr<Desktop> desktop_;
    std::vector<xcb_keycode_t> held_;
};

TEST_F(LinuxKeysReleased, AHeldKeyKeepsTheWaitOnlyWhenItIsListed) {
    EXPECT_TRUE(Released({Key::Return, Key::Shift, Key::Control})) << "nothing held";
    Hold(XK_Shift_R);
    EXPECT_FALSE(Released({Key::Return, Key::Shift})) << "the right Shift key is a Shift";
    EXPECT_TRUE(Released({Key::Return, Key::Control})) << "Shift is not listed";
}

TEST_F(LinuxKeysReleased, EnterIsEitherEnterKey) {
    Hold(XK_KP_Enter);
    EXPECT_FALSE(Released({Key::Return}));
    EXPECT_TRUE(Released({Key::Space}));
}

INSTANTIATE_TYPED_TEST_SUITE_P(Linux, WindowSystemContract, LinuxWindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, PopupViewContract, LinuxPopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, MenuSystemContract, LinuxMenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, TrayShellContract, LinuxTrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, DialogsContract, LinuxDialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
