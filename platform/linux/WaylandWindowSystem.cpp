#include "WaylandWindowSystem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "DesktopNotice.h"
#include "ExternalNames.h"
#include "LinuxWindowSystem.h"
#include "PortalShortcuts.h"
#include "QtClipboard.h"
#include "QtGuard.h"
#include "WaylandSession.h"

namespace tarbelo {

namespace {

// What stands for the application in front, which Wayland does not name to a client.
constexpr TargetRef kApplicationInFront{1};

}  // namespace

WaylandWindowSystem::WaylandWindowSystem(PopupView& popup, PopupEvents& events, bool typingRequested)
    : popup_(popup), events_(events), notice_(std::make_unique<wayland::DesktopNotice>(QDBusConnection::sessionBus())) {
    auto shortcuts = std::make_unique<wayland::PortalShortcuts>(
        QDBusConnection::sessionBus(), QString::fromUtf8(names::text::kShortcutDescription),
        [this] { RunGuarded(&events_, [this] { events_.OnHotKey(); }); });
    if (shortcuts->Available()) shortcuts_ = std::move(shortcuts);
    keyboard_ = wayland::SessionKeyboard::Open(QDBusConnection::sessionBus(), typingRequested);
}

WaylandWindowSystem::~WaylandWindowSystem() = default;

WindowRef WaylandWindowSystem::ForegroundWindow() {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused ? static_cast<WindowRef>(focused->winId()) : WindowRef{0};
}

bool WaylandWindowSystem::SetForegroundWindow(WindowRef window) {
    // Only the program's own windows, which ask with activation (xdg-activation where the
    // compositor has it).
    for (QWindow* own : QGuiApplication::topLevelWindows()) {
        if (static_cast<WindowRef>(own->winId()) != window) continue;
        own->requestActivate();
        return true;
    }
    return false;
}

FocusAndCaret WaylandWindowSystem::FindFocusAndCaret(WindowRef foreground) {
    FocusAndCaret found;
    found.reached = true;
    // A window of the program has the focus (a dialog, a box): nothing to deliver to.
    if (foreground != WindowRef{0}) {
        found.programInFront = true;
        return found;
    }
    found.target = kApplicationInFront;
    return found;
}

Rect WaylandWindowSystem::MonitorRectAt(Point p) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(p.x, p.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return Rect{0, 0, 0, 0};
    const QRect area = screen->geometry();
    return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

bool WaylandWindowSystem::RegisterHotKey(const HotKey& hotKey) {
    if (registered_) return false;
    if (shortcuts_ && !shortcuts_->Bind(hotKey)) return false;
    if (shortcuts_) shortcuts_->SetActive(true);
    registered_ = true;
    return true;
}

bool WaylandWindowSystem::UnregisterHotKey() {
    if (!registered_) return false;
    // The binding stays with the desktop: a dialog's time would otherwise ask the user again.
    if (shortcuts_) shortcuts_->SetActive(false);
    registered_ = false;
    return true;
}

DeliveryResult WaylandWindowSystem::DeliverText(TargetRef, std::string_view) { return DeliveryResult::Refused; }

TargetDescription WaylandWindowSystem::DescribeTarget(TargetRef) {
    TargetDescription description;
    description.reachable = keyboard_ && keyboard_->Ready();
    // Whatever has the focus gets the keys, unseen by this program: only when the user asks.
    description.keyboardOnRequest = true;
    return description;
}

std::optional<Rect> WaylandWindowSystem::FindCaret(TargetRef, CaretSource) { return std::nullopt; }

bool WaylandWindowSystem::ReturnFocus(WindowRef, TargetRef target, std::chrono::milliseconds timeout) {
    if (!keyboard_ || !keyboard_->Ready() || target == TargetRef::None) return false;
    // The compositor gives the focus back to the window before the pop-up once the pop-up is
    // gone; the program only learns that its own windows lost it.
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::focusWindow() != nullptr) {
        if (waited.elapsed() >= timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
    return true;
}

bool WaylandWindowSystem::WaitKeysReleased(std::span<const Key>, std::chrono::milliseconds) {
    // The virtual keyboard is a keyboard of its own: the target sees its keys with its own
    // modifiers, none, whatever the user still holds on the real one, and a key held there
    // repeats in no other window. The portal's keys come from the desktop itself, and a client
    // sees no key outside its own windows to wait for.
    return keyboard_ && keyboard_->Ready();
}

bool WaylandWindowSystem::SendKeyboardText(std::string_view utf8) { return keyboard_ && keyboard_->Type(utf8); }

bool WaylandWindowSystem::SetClipboardText(const std::string& text) { return SetQtClipboardText(text); }

std::optional<std::string> WaylandWindowSystem::ClipboardText() { return QtClipboardText(); }

void WaylandWindowSystem::EndProgram() { QCoreApplication::quit(); }

void WaylandWindowSystem::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
    // The compositor gives a new window the focus itself.
    ShowMessageBox(text, caption, kind, {});
}

void WaylandWindowSystem::ShowNotice(const std::string& text) {
    if (notice_->Show(names::kApplicationTitle, text)) return;
    // A box each time would stand between the user and every paste: once a run.
    if (toldWithoutNotices_) return;
    toldWithoutNotices_ = true;
    ShowMessage(text, names::kApplicationTitle, MessageKind::Info);
}

}  // namespace tarbelo
