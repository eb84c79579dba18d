#include "LinuxWindowSystem.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QSocketNotifier>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "AtspiCaret.h"
#include "QtGuard.h"
#include "QtTrayShell.h"
#include "X11Desktop.h"
#include "X11HotKey.h"
#include "XConnection.h"
#include "XTestTyper.h"

namespace tarbelo {

namespace {

// Long enough for a busy window manager; openbox hands the focus back in a few milliseconds.
constexpr auto kFocusTimeout = std::chrono::milliseconds(500);

xcb_window_t WindowOf(WindowRef window) { return static_cast<xcb_window_t>(window); }

}  // namespace

xcb_connection_t* ToolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool MapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_map_window(c, WindowOf(window));
    xcb_flush(c);
    return true;
}

bool UnmapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_unmap_window(c, WindowOf(window));
    // A window the window manager iconified is unmapped already: the synthetic notice withdraws it.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = root;
    notice.window = WindowOf(window);
    // The server copies an event's full 32 bytes; this one is shorter.
    char event[32] = {};
    std::memcpy(event, &notice, sizeof notice);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
    xcb_flush(c);
    return true;
}

void SyncToolkit() {
    if (xcb_connection_t* c = ToolkitConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

LinuxWindowSystem::LinuxWindowSystem(x11::XConnection& conn, x11::X11Desktop& desktop, x11::AtspiCaret* caret,
                                     PopupView& popup, PopupEvents& events)
    : conn_(conn), desktop_(desktop), caret_(caret), popup_(popup), events_(events), hotKey_(x11::X11HotKey::Open()) {
    if (!hotKey_) return;
    hotKeyNotifier_ = std::make_unique<QSocketNotifier>(hotKey_->FileDescriptor(), QSocketNotifier::Read);
    QObject::connect(hotKeyNotifier_.get(), &QSocketNotifier::activated, hotKeyNotifier_.get(),
                     [this] { DispatchHotKey(); });
}

LinuxWindowSystem::~LinuxWindowSystem() = default;

void LinuxWindowSystem::DispatchHotKey() {
    // The presses are counted first: a handler may open a modal box, whose loop must not read
    // the connection while this read is still going on.
    int presses = 0;
    if (!hotKey_->Dispatch([&presses] { ++presses; })) hotKeyNotifier_->setEnabled(false);
    for (; presses > 0; --presses) {
        RunGuarded(&events_, [this] {
            // Asked now, answered while the caret is looked up; an answer not taken is dropped.
            desktop_.PrefetchMonitors();
            events_.OnHotKey();
        });
        desktop_.DropPrefetchedMonitors();
    }
}

WindowRef LinuxWindowSystem::ForegroundWindow() { return desktop_.ActiveWindow(); }

bool LinuxWindowSystem::SetForegroundWindow(WindowRef window) {
    if (window == 0) return false;
    // A window of this program just shown: its map request first, then the request for it.
    SyncToolkit();
    desktop_.RequestActivation(WindowOf(window));
    return true;
}

FocusAndCaret LinuxWindowSystem::FindFocusAndCaret(WindowRef foreground) {
    FocusAndCaret found;
    found.reached = true;
    const std::optional<std::uint32_t> pid = foreground ? desktop_.ProcessOf(WindowOf(foreground)) : std::nullopt;
    // Nothing in front, or a window of this program (a dialog just closed): nothing to type into.
    if (foreground == 0 || (pid && *pid == static_cast<std::uint32_t>(::getpid()))) {
        found.programInFront = true;
        return found;
    }
    found.target = static_cast<TargetRef>(foreground);
    if (caret_ && pid) {
        if (const std::optional<Rect> caret = caret_->CaretOf(*pid)) {
            // The top of the caret, as Windows' caret position: the pop-up sits above the line.
            found.caret = Point{caret->left, caret->top};
            return found;
        }
    }
    // No caret exposed: the pointer is the honest place.
    found.caret = desktop_.PointerPosition();
    return found;
}

Rect LinuxWindowSystem::MonitorRectAt(Point p) { return desktop_.MonitorAt(p); }

bool LinuxWindowSystem::RegisterHotKey(const HotKey& hotKey) {
    if (!hotKey_ || registered_ || !hotKey_->Grab(hotKey)) return false;
    registered_ = true;
    // Events the grab's own round trip read from the socket wait in the queue, unseen by the
    // notifier.
    QMetaObject::invokeMethod(
        hotKeyNotifier_.get(), [this] { DispatchHotKey(); }, Qt::QueuedConnection);
    return true;
}

bool LinuxWindowSystem::UnregisterHotKey() {
    if (!hotKey_ || !registered_) return false;
    hotKey_->Ungrab();
    registered_ = false;
    return true;
}

DeliveryResult LinuxWindowSystem::DeliverText(TargetRef target, std::string_view utf8) {
    if (target == TargetRef::None) return DeliveryResult::Refused;
    const bool shown = popup_.Visible();
    if (shown) {
        popup_.Hide();
        // Unmapped on the server before the focus is asked for.
        SyncToolkit();
    }
    // The window manager usually gives the focus back by itself; Activate asks when it has not.
    const bool typed =
        desktop_.Activate(static_cast<xcb_window_t>(target), kFocusTimeout) && x11::XTestTyper(conn_).Type(utf8);
    if (shown) popup_.ShowInFront();
    return typed ? DeliveryResult::Delivered : DeliveryResult::Refused;
}

TargetDescription LinuxWindowSystem::DescribeTarget(TargetRef) { return TargetDescription{}; }

std::optional<Rect> LinuxWindowSystem::FindCaret(TargetRef, CaretSource) { return std::nullopt; }

bool LinuxWindowSystem::ReturnFocus(WindowRef, TargetRef target, std::chrono::milliseconds timeout) {
    // The pop-up unmapped on the server before the focus is asked for.
    SyncToolkit();
    return target != TargetRef::None && desktop_.Activate(static_cast<xcb_window_t>(target), timeout);
}

bool LinuxWindowSystem::WaitKeysReleased(std::span<const Key>, std::chrono::milliseconds timeout) {
    // XTEST types into whatever is held: every key must be up, not only those of the press.
    x11::XTestTyper typer(conn_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!typer.KeysUp()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(2000);
    }
    return true;
}

bool LinuxWindowSystem::SendKeyboardText(std::string_view utf8) {
    return x11::XTestTyper(conn_).Type(utf8, std::chrono::milliseconds(0));
}

bool LinuxWindowSystem::SetClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Owned by this process: other programs can paste it while the program runs.
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
    return true;
}

std::optional<std::string> LinuxWindowSystem::ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

void LinuxWindowSystem::EndProgram() { QCoreApplication::quit(); }

void LinuxWindowSystem::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
    ShowMessageBox(text, caption, kind, [this](WindowRef box) { SetForegroundWindow(box); });
}

void ShowMessageBox(const std::string& text, const std::string& caption, MessageKind kind,
                    const std::function<void(WindowRef)>& bringToFront) {
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowIcon(QtTrayShell::ProgramQIcon());
    // A box of a program with no window in front would open behind the application in front.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    if (bringToFront) bringToFront(static_cast<WindowRef>(box.winId()));
    box.exec();
}

}  // namespace tarbelo
