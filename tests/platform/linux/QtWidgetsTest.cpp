// The Qt windows of the Linux front end on Qt's offscreen platform: what the pop-up paints and
// reports, the menus' commands, and the configuration dialog's hot-key field.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExternalNames.h"
#include "NoEvents.h"
#include "QtConfigDialog.h"
#include "QtDialogs.h"
#include "QtKeyboard.h"
#include "QtMenus.h"
#include "QtPopupWindow.h"

namespace tarbelo {
namespace {

class RecordingEvents final : public test::NoEvents {
public:
    void OnKeyDown(const KeyPress& press) override { presses.push_back(press); }
    void ReportError(const std::string& text) override { reported.push_back(text); }
    std::vector<KeyPress> presses;
    std::vector<std::string> reported;
};

class QtWidgets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "linux_tests";
        static char* argv[] = {name, nullptr};
        // The application is left to the end of the process. Its type matters to the key order
        // test, which hands presses to qApp->notify.
        if (!qApp) new EarlyKeyApplication(argc, argv);
    }
};

// A key event as Qt's X11 platform delivers it: keycode, keysym, X state, text.
void SendKey(QWidget& widget, quint32 keycode, quint32 keysym, Qt::KeyboardModifiers mods, const QString& text,
             int qtKey = 0) {
    QKeyEvent event(QEvent::KeyPress, qtKey, mods, keycode, keysym, 0, text);
    // sendEvent delivers before it returns, so a test can check the outcome on its next line.
    QApplication::sendEvent(&widget, &event);
}

TEST_F(QtWidgets, PopupPaintsItsFrameBackgroundAndTheNumberOnTheRight) {
    QtMenus menus;
    RecordingEvents events;
    QtPopupWindow popup("t", menus, events);
    Font digit;
    digit.name = "DejaVu Sans";
    digit.size = 12;
    digit.color = Rgb{255, 0, 0};
    popup.SetLabelFont(LabelId::Digit, digit);
    popup.SetBackground(Rgb{0, 255, 0});
    const Size m = popup.MeasureM(LabelId::Digit);
    ASSERT_GT(m.cx, 0);
    PopupLayout layout;
    // The panels take 16 + 5 + 5 units in mixed measure: with an M 10 pixels wide the client is
    // 170 wide, 160 of them for digits. The two extra pixels of height leave one for the frame
    // above and one below.
    layout.client = Size{16 * m.cx + 10, m.cy + 2};
    layout.digitPanelWidth = 16 * m.cx;
    layout.digitLabelHeight = m.cy;
    layout.infoPanelWidth = 5;
    layout.basePanelWidth = 5;
    popup.ApplyLayout(layout);
    popup.SetLabelText(LabelId::Digit, "8.");
    EXPECT_EQ(popup.WindowSize(), layout.client);

    // grab paints the widget into a pixmap without showing it.
    const QImage image = popup.grab().toImage();
    ASSERT_EQ(image.size(), QSize(layout.client.cx, layout.client.cy));
    EXPECT_EQ(image.pixelColor(0, 0), ResolveColor(Color(static_cast<SystemColor>(6)))) << "the frame";
    EXPECT_EQ(image.pixelColor(3, layout.client.cy / 2), QColor(0, 255, 0)) << "the background";
    // The red digits stand at the right end of the digit panel, none at its left end.
    const auto redIn = [&](int from, int to) {
        int red = 0;
        for (int x = from; x < to; ++x) {
            // The top and bottom rows belong to the frame and are left out.
            for (int y = 1; y < image.height() - 1; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Smoothed glyph edges mix red with the green background, so only pixels that are
                // mostly red count; pure background counts as 0.
                red += c.red() > 128 && c.green() < 100 ? 1 : 0;
            }
        }
        return red;
    };
    // The right end of the digits, inside the frame and the base panel: for an M 10 wide, 170 - 1
    // - 5 = 164, so red is looked for from 134 to 163.
    const int digitRight = layout.client.cx - 1 - layout.basePanelWidth;
    EXPECT_GT(redIn(digitRight - 3 * m.cx, digitRight), 0);
    EXPECT_EQ(redIn(6, 6 + 8 * m.cx), 0);
}

TEST_F(QtWidgets, PopupReportsKeysTabIncludedAsPortablePresses) {
    QtMenus menus;
    RecordingEvents events;
    QtPopupWindow popup("t", menus, events);
    SendKey(popup, 38, 'A', Qt::ShiftModifier, QStringLiteral("A"), Qt::Key_A);
    // QWidget normally uses Tab to move the focus before a key handler sees it; the pop-up must
    // still report it.
    SendKey(popup, 23, 0xFF09, Qt::NoModifier, QStringLiteral("\t"), Qt::Key_Tab);
    // With Ctrl held the text is the control character 3, not the letter, and it is passed on as
    // typed.
    SendKey(popup, 54, 'c', Qt::ControlModifier, QString(QChar(3)), Qt::Key_C);
    ASSERT_EQ(events.presses.size(), 3u);
    EXPECT_EQ(events.presses[0].key, Key::A);
    EXPECT_EQ(events.presses[0].typed, 'A');
    EXPECT_TRUE(events.presses[0].mods.shift);
    EXPECT_EQ(events.presses[1].key, Key::Tab);
    EXPECT_EQ(events.presses[2].typed, 3);
    EXPECT_TRUE(events.presses[2].mods.ctrl);
}

// Stands in for Qt's accessibility bridge: its application filter takes each press from the X
// server, asks the listeners, and posts the window a copy unless one of them consumed the key.
class HoldingBridge final : public QObject {
public:
    HoldingBridge(const RecordingEvents& events, bool consumes) : events_(events), consumes_(consumes) {
        // A filter on the application sees the events of every object in its thread. QObject's
        // destructor takes it out again, so it lasts for one row of the test.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* target, QEvent* event) override {
        // The copy posted below is not spontaneous, so it passes here; otherwise the bridge would
        // hold its own copies again and again.
        if (event->type() != QEvent::KeyPress || !event->spontaneous()) return false;
        // Tells the order: the count already includes this press if the pop-up acted before the
        // bridge got it.
        pressesWhenHeld.push_back(events_.presses.size());
        if (!consumes_) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // The event queue owns the posted copy and deletes it after delivery.
            QCoreApplication::postEvent(target, new QKeyEvent(key.type(), key.key(), key.modifiers(),
                                                              key.nativeScanCode(), key.nativeVirtualKey(),
                                                              key.nativeModifiers(), key.text()));
        }
        return true;
    }
    std::vector<std::size_t> pressesWhenHeld;

private:
    const RecordingEvents& events_;
    bool consumes_;
};

// A press as Qt's X11 platform delivers it: spontaneous, to the window first.
void PressFromServer(QtPopupWindow& popup, quint32 keycode, quint32 keysym, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, keycode, keysym, 0, text);
    // An event built by hand is not spontaneous, and the bridge would let it pass.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Calls notify directly because sendEvent would clear the spontaneous mark.
    qApp->notify(popup.windowHandle(), &event);
    // Delivers the copy the bridge posted, so one press is finished before the next begins.
    QCoreApplication::sendPostedEvents();
}

// First while no screen reader may consume a key (else in Qt's order), and once either way.
TEST_F(QtWidgets, PopupActsOnAPressBeforeTheAccessibilityBridgeHoldsItAndOnlyOnce) {
    enum class Bridge { None, GivesBack, Consumes };
    const struct {
        Bridge bridge;
        bool keysFirst;
        std::size_t presses;
        // With keys first the pop-up has reported 1, then 2 presses when the bridge gets them. In
        // Qt's order the bridge sees 0, then 1 if it gave the first press back, or 0 again if it
        // consumed it.
        std::vector<std::size_t> pressesWhenHeld;
    } rows[] = {
        {Bridge::None, true, 2, {}},
        {Bridge::GivesBack, true, 2, {1, 2}},
        {Bridge::Consumes, true, 2, {1, 2}},
        {Bridge::GivesBack, false, 2, {0, 1}},
        {Bridge::Consumes, false, 0, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "bridge " << static_cast<int>(row.bridge) << " first " << row.keysFirst);
        QtMenus menus;
        RecordingEvents events;
        QtPopupWindow popup("t", menus, events);
        popup.SetKeysFirstCheck([&] { return row.keysFirst; });
        // Declared after events and popup, so it is destroyed before the recorder it refers to.
        std::unique_ptr<HoldingBridge> held;
        if (row.bridge != Bridge::None) held = std::make_unique<HoldingBridge>(events, row.bridge == Bridge::Consumes);
        PressFromServer(popup, 16, '7', QStringLiteral("7"));
        PressFromServer(popup, 17, '8', QStringLiteral("8"));
        // Must stop the test on a mismatch, as the checks below index into the presses.
        ASSERT_EQ(events.presses.size(), row.presses);
        if (row.presses == 2) {
            EXPECT_EQ(events.presses[0].typed, '7');
            EXPECT_EQ(events.presses[1].typed, '8');
        }
        if (held) {
            EXPECT_EQ(held->pressesWhenHeld, row.pressesWhenHeld);
        }
    }
}

TEST_F(QtWidgets, PopupHiddenByQtItselfCountsAsHiddenAndShowsAgain) {
    QtMenus menus;
    RecordingEvents events;
    QtPopupWindow popup("t", menus, events);
    int shows = 0;
    popup.SetShowHooks([&](WindowRef) { ++shows; }, {});
    popup.ShowInFront();
    EXPECT_TRUE(popup.Visible());
    // This is QWidget's own hide, not the pop-up's Hide, so the pop-up has to notice the change
    // without being told.
    popup.hide();
    EXPECT_FALSE(popup.Visible());
    popup.ShowInFront();
    EXPECT_TRUE(popup.Visible());
    EXPECT_TRUE(popup.isVisible());
    // The hook ran for the second showing too, so it was not taken for a pop-up already in front.
    EXPECT_EQ(shows, 2);
    popup.Hide();
    EXPECT_FALSE(popup.Visible());
}

TEST_F(QtWidgets, MenusCarryTheTablesCommandsAndTheirEnabling) {
    QtMenus menus;
    std::vector<MenuCommand> chosen;
    menus.SetCommandHandler([&](MenuCommand c) { chosen.push_back(c); });
    QMenu* tray = menus.MenuOf(MenuId::Tray);
    const auto actionOf = [](QMenu* menu, MenuCommand c) -> QAction* {
        for (QAction* a : menu->actions()) {
            // A separator without data would read as 0 and could be mistaken for the command of
            // that value.
            if (!a->isSeparator() && a->data().toInt() == static_cast<int>(c)) return a;
        }
        return nullptr;
    };
    ASSERT_NE(actionOf(tray, MenuCommand::Exit), nullptr);
    EXPECT_EQ(actionOf(tray, MenuCommand::Exit)->text(), QString::fromUtf8("終了(&X)"));
    menus.EnableCommand(MenuCommand::HideIcon, false);
    EXPECT_FALSE(actionOf(tray, MenuCommand::HideIcon)->isEnabled());
    actionOf(menus.MenuOf(MenuId::ContextWithoutIcon), MenuCommand::ShowIcon)->trigger();
    actionOf(tray, MenuCommand::Exit)->trigger();
    EXPECT_EQ(chosen, (std::vector<MenuCommand>{MenuCommand::ShowIcon, MenuCommand::Exit}));

    // The copy a tray host shows: the same enabling; its commands wait for no open box.
    QMenu* hosted = menus.HostedTrayMenu();
    EXPECT_FALSE(actionOf(hosted, MenuCommand::HideIcon)->isEnabled());
    bool boxOpen = true;
    menus.SetBoxOpenCheck([&] { return boxOpen; });
    // Chosen while a box is open, the command is dropped and not kept for later: Config is missing
    // from the list below even after the box closes.
    actionOf(hosted, MenuCommand::Config)->trigger();
    boxOpen = false;
    actionOf(hosted, MenuCommand::About)->trigger();
    EXPECT_EQ(chosen, (std::vector<MenuCommand>{MenuCommand::ShowIcon, MenuCommand::Exit, MenuCommand::About}));
}

TEST_F(QtWidgets, HotKeyFieldTakesACombinationWaitsOutAModifierAloneAndClearsOnBackspace) {
    ConfigValues values;
    values.hotKey = HotKey{Key::Space, Modifiers{true, true, false, false}};
    QtConfigDialog dialog(nullptr, values, {});
    HotKeyEdit& field = *dialog.HotKeyField();
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl + Shift + Space"));

    SendKey(field, 64, 0xFFE9, Qt::AltModifier, {});  // Alt alone
    EXPECT_EQ(field.Value(), values.hotKey);
    // The Qt key is 0 in these calls, so the field must get its key from the native codes.
    SendKey(field, 71, 0xFFC2, Qt::AltModifier, {});  // Alt+F5
    EXPECT_EQ(field.Value(), (HotKey{Key::F5, Modifiers{false, false, true, false}}));
    EXPECT_EQ(field.text(), QStringLiteral("Alt + F5"));
    SendKey(field, 22, 0xFF08, Qt::NoModifier, {});
    EXPECT_EQ(field.Value(), HotKey{});
}

TEST_F(QtWidgets, HotKeyFieldLeavesFocusAndPageKeysToTheDialog) {
    ConfigValues values;
    values.hotKey = HotKey{Key::K, Modifiers{false, true, true, false}};
    QtConfigDialog dialog(nullptr, values, {});
    HotKeyEdit& field = *dialog.HotKeyField();
    const struct {
        Qt::KeyboardModifiers mods;
        quint32 keysym;
        int qtKey;
        // The rows share one dialog and build on each other: Ctrl+Tab goes from page 0 to 1,
        // Ctrl+Shift+Tab back to 0, and the plain keys stay there.
        int page;  // the page shown after the key
    } rows[] = {
        {Qt::ControlModifier, 0xFF09, Qt::Key_Tab, 1},
        {Qt::ControlModifier | Qt::ShiftModifier, 0xFE20, Qt::Key_Backtab, 0},
        {Qt::ShiftModifier, 0xFE20, Qt::Key_Backtab, 0},
        {Qt::NoModifier, 0xFF09, Qt::Key_Tab, 0},
    };
    for (const auto& row : rows) {
        SendKey(field, 23, row.keysym, row.mods, {}, row.qtKey);
        EXPECT_EQ(field.Value(), values.hotKey) << row.qtKey << " with " << row.mods.toInt();
        EXPECT_EQ(dialog.Tabs()->currentIndex(), row.page) << row.qtKey << " with " << row.mods.toInt();
    }
}

TEST_F(QtWidgets, ConfigDialogReportsWhatARequestThrowsInsteadOfUnwindingIntoQt) {
    RecordingEvents errors;
    QtConfigDialog dialog(
        nullptr, ConfigValues{}, [](HelpTopic) { throw std::runtime_error("no help today"); }, &errors);
    QPushButton* help = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(names::config::kHelp)) help = button;
    ASSERT_NE(help, nullptr);
    // click runs the request before it returns. An exception must not pass through Qt's signal
    // delivery, so the dialog has to catch it and report its text.
    help->click();
    EXPECT_EQ(errors.reported, std::vector<std::string>{"no help today"});
}

TEST_F(QtWidgets, ConfigDialogLoadsTheValuesAndReturnsWhatWasChanged) {
    ConfigValues values;
    values.hotKey = kDefaultHotKey;  // OK with none would ask first
    values.valueRecycle = false;
    values.startWithSystem = true;
    // The dialog has no control for this value, so it must carry it from the loaded values into
    // the result.
    values.delivery = DeliveryOption::Keyboard;
    QtConfigDialog dialog(nullptr, values, {});
    EXPECT_EQ(dialog.Tabs()->count(), 3);
    auto* start = dialog.findChild<QCheckBox*>(QStringLiteral("startWithSystem"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isChecked());
    start->setChecked(false);
    // Presses OK through the presenter, so the dialog need not be shown or run its own event loop.
    dialog.Presenter().OnButton(ConfigButton::Ok);
    ASSERT_TRUE(dialog.Presenter().Result());
    EXPECT_FALSE(dialog.Presenter().Result()->valueRecycle) << "the check box as loaded";
    EXPECT_FALSE(dialog.Presenter().Result()->startWithSystem) << "the check box as changed";
    EXPECT_EQ(dialog.Presenter().Result()->delivery, DeliveryOption::Keyboard) << "what the dialog does not offer";
}

}  // namespace
}  // namespace tarbelo
