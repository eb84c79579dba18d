// The Linux front end keeps the contracts of the interfaces it implements, with real windows,
// clipboard, hot keys, monitors, menus and tray on an X session of the tests' own
// (scripts/x11-session.sh --tray); without an X server every suite skips.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DialogsContract.h"
#include "LinuxWindowSystem.h"
#include "MenuSystemContract.h"
#include "PopupViewContract.h"
#include "QtConfigDialog.h"
#include "QtDialogs.h"
#include "QtMenus.h"
#include "QtPopupWindow.h"
#include "QtTrayShell.h"
#include "TrayShellContract.h"
#include "WindowSystemContract.h"
#include "X11Desktop.h"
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
        new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

// Made before any member that is a widget.
struct WithApplication {
    WithApplication() { RequireApplication(); }
};

// Runs the event loop for a while, so that what the X server sent has been handled.
void Pump(int ms = 100) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class NoEvents final : public PopupEvents {
public:
    void OnHotKey() override {}
    void OnKeyDown(const KeyPress&) override {}
    void OnDeactivated() override {}
    void OnClose() override {}
    void OnDpiChanged() override {}
    void OnMenuCommand(MenuCommand) override {}
    void OnSecondStart() override {}
    void OnToggleRequest() override {}
    void ReportError(const std::string&) override {}
};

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
    Pump(200);
    return field;
}

class LinuxWindowSystemAdapter {
public:
    LinuxWindowSystemAdapter() : target_(ShownField("target")), bystander_(ShownField("bystander")) {}
    ~LinuxWindowSystemAdapter() { desktop_.system->UnregisterHotKey(); }

    WindowSystem& System() { return *desktop_.system; }
    TargetRef Target() { return static_cast<TargetRef>(target_->winId()); }
    std::string TakeReceived() {
        Pump(300);
        const std::string text = target_->text().toStdString();
        target_->clear();
        return text;
    }
    bool ReceivedElsewhere() {
        Pump(100);
        return !bystander_->text().isEmpty();
    }
    std::vector<Rect> Monitors() { return desktop_.desktop->Monitors(); }

private:
    Desktop desktop_;
    std::unique_ptr<QLineEdit> target_;
    std::unique_ptr<QLineEdit> bystander_;
};

// Counts the window's paintings with an event filter.
class LinuxPopupViewAdapter : public QObject {
public:
    LinuxPopupViewAdapter() { desktop_.popup->installEventFilter(this); }
    ~LinuxPopupViewAdapter() override { desktop_.popup->removeEventFilter(this); }

    PopupView& View() { return *desktop_.popup; }
    Size Frame() { return {0, 0}; }  // frameless
    std::optional<Size> MeasuredClient() { return Size{desktop_.popup->width(), desktop_.popup->height()}; }
    // As the X server has it.
    Point MeasuredTopLeft() {
        Pump();
        xcb_connection_t* c = desktop_.conn->Get();
        auto reply = x11::TakeReply(xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, static_cast<xcb_window_t>(desktop_.popup->winId()), desktop_.conn->Root(), 0,
                                      0),
            nullptr));
        return reply ? Point{reply->dst_x, reply->dst_y} : Point{};
    }
    int Repaints() {
        Pump(50);
        return paints_;
    }
    static std::string_view Lacks(PopupViewObservation) { return {}; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    Desktop desktop_;
    int paints_ = 0;
};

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
