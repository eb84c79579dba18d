#include "LinuxWindowSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "AtspiCaret.h"
#include "QtClipboard.h"
#include "QtTrayShell.h"
#include "QtX11.h"
#include "X11Desktop.h"
#include "X11HotKey.h"
#include "X11Keys.h"
#include "XConnection.h"
#include "XTestTyper.h"

namespace tarbelo {

namespace {

// Long enough for a busy window manager; openbox hands the focus back in a few milliseconds.
constexpr auto kFocusTimeout = std::chrono::milliseconds(500);
// An editor moves its caret within milliseconds of reading the keys; a slow one costs this
// once, and the pop-up then comes back where the caret was last told.
constexpr auto kCaretMoveTimeout = std::chrono::milliseconds(300);

xcb_window_t WindowOf(WindowRef window) { return static_cast<xcb_window_t>(window); }

bool Down(const xcb_query_keymap_reply_t& keymap, xcb_keycode_t keycode) {
    return (keymap.keys[keycode / 8] >> (keycode % 8)) & 1;
}

}  // namespace

LinuxWindowSystem::LinuxWindowSystem(x11::XConnection& conn, x11::X11Desktop& desktop, x11::AtspiCaret* caret,
                                     std::function<void()> hotKeyPressed)
    : conn_(conn),
      desktop_(desktop),
      caret_(caret),
      hotKeyPressed_(std::move(hotKeyPressed)),
      hotKey_(x11::X11HotKey::Open()) {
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
        // Asked now, answered while the caret is looked up; an answer not taken is dropped.
        desktop_.PrefetchMonitors();
        hotKeyPressed_();
        desktop_.DropPrefetchedMonitors();
    }
}

WindowRef LinuxWindowSystem::ForegroundWindow() { return static_cast<WindowRef>(desktop_.ActiveWindow()); }

bool LinuxWindowSystem::SetForegroundWindow(WindowRef window) {
    if (window == WindowRef::None) return false;
    // A window of this program just shown: its map request first, then the request for it.
    SyncToolkit();
    desktop_.RequestActivation(WindowOf(window));
    return true;
}

FocusAndCaret LinuxWindowSystem::FindFocusAndCaret(WindowRef foreground) {
    FocusAndCaret found;
    found.reached = true;
    const std::optional<std::uint32_t> pid =
        foreground != WindowRef::None ? desktop_.ProcessOf(WindowOf(foreground)) : std::nullopt;
    // Nothing in front, or a window of this program (a dialog just closed): nothing to type into.
    if (foreground == WindowRef::None || (pid && *pid == static_cast<std::uint32_t>(::getpid()))) {
        found.programInFront = true;
        return found;
    }
    found.target = static_cast<TargetRef>(foreground);
    if (caret_ && pid) {
        if (const std::optional<Rect> caret = caret_->CaretOf(*pid)) {
            // The top of the caret, as Windows' caret position: the pop-up sits above the line.
            found.caret = Point{caret->left, caret->top};
            found.caretHeight = caret->bottom - caret->top;
            return found;
        }
    }
    // No caret exposed: the pointer is the honest place.
    found.caret = desktop_.PointerPosition();
    return found;
}

Rect LinuxWindowSystem::MonitorRectAt(Point p) { return desktop_.MonitorAt(p); }

Rect LinuxWindowSystem::WorkAreaAt(Point p) {
    const Rect monitor = desktop_.MonitorAt(p);
    // Qt keeps a screen's top left corner in the server's pixels and scales only its size; the
    // panels' share is taken off each side in the server's pixels.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect all = screen->geometry();
        if (all.left() != monitor.left || all.top() != monitor.top) continue;
        const QRect free = screen->availableGeometry();
        const qreal ratio = screen->devicePixelRatio();
        const auto scaled = [ratio](int n) { return static_cast<std::int32_t>(n * ratio); };
        const Rect work{monitor.left + scaled(free.left() - all.left()), monitor.top + scaled(free.top() - all.top()),
                        monitor.right - scaled(all.right() - free.right()),
                        monitor.bottom - scaled(all.bottom() - free.bottom())};
        if (work.left < work.right && work.top < work.bottom) return work;
    }
    return monitor;
}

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
    // The window manager usually gives the focus back by itself; Activate asks when it has not.
    const bool typed =
        desktop_.Activate(static_cast<xcb_window_t>(target), kFocusTimeout) && x11::XTestTyper(conn_).Type(utf8);
    return typed ? DeliveryResult::Delivered : DeliveryResult::Refused;
}

TargetDescription LinuxWindowSystem::DescribeTarget(TargetRef) { return TargetDescription{}; }

std::optional<Rect> LinuxWindowSystem::FindCaret(TargetRef, CaretSource) { return std::nullopt; }

bool LinuxWindowSystem::ReturnFocus(WindowRef, TargetRef target, std::chrono::milliseconds timeout) {
    // The pop-up unmapped on the server before the focus is asked for.
    SyncToolkit();
    return target != TargetRef::None && desktop_.Activate(static_cast<xcb_window_t>(target), timeout);
}

bool LinuxWindowSystem::WaitKeysReleased(std::span<const Key> keys, std::chrono::milliseconds timeout) {
    std::vector<xcb_keycode_t> keycodes;
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn_.Get());
        // Every keysym that reads as one of the keys: both Shift keys are Shift, keypad Enter is Enter.
        for (const x11::KeyRow& row : x11::KeyRows()) {
            if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) continue;
            xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, row.keysym) : nullptr;
            for (const xcb_keycode_t* c = codes; c && *c; ++c) keycodes.push_back(*c);
            std::free(codes);
        }
        if (symbols) xcb_key_symbols_free(symbols);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        xcb_query_keymap_reply_t* keymap =
            xcb_query_keymap_reply(conn_.Get(), xcb_query_keymap(conn_.Get()), nullptr);
        if (!keymap) return false;
        const bool held = std::any_of(keycodes.begin(), keycodes.end(),
                                      [keymap](xcb_keycode_t keycode) { return Down(*keymap, keycode); });
        std::free(keymap);
        if (!held) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(2000);
    }
}

bool LinuxWindowSystem::SendKeyboardText(std::string_view utf8) {
    // The caret before the keys, to tell when the target has read them: X has no answer of its
    // own, and asked too early the caret is still where the text begins, or a character behind.
    // As known since the hot key: asked now, the target would answer only after dealing with
    // the focus it has just got back, and the keys would wait for that.
    const WindowRef front = ForegroundWindow();
    const std::optional<std::uint32_t> pid =
        caret_ && front != WindowRef::None ? desktop_.ProcessOf(WindowOf(front)) : std::nullopt;
    const std::optional<int> before = pid ? caret_->KnownCaretOffsetOf(*pid) : std::nullopt;
    if (!x11::XTestTyper(conn_).Type(utf8, std::chrono::milliseconds(0))) return false;
    if (!before) return true;
    const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // A selection the text replaced ends the wait by its time-out alone.
    const auto deadline = std::chrono::steady_clock::now() + kCaretMoveTimeout;
    while (caret_->CaretOffsetOf(*pid) != *before + characters && std::chrono::steady_clock::now() < deadline)
        ::usleep(3000);
    return true;
}

bool LinuxWindowSystem::SetClipboardText(const std::string& text) { return SetQtClipboardText(text); }

std::optional<std::string> LinuxWindowSystem::ClipboardText() { return QtClipboardText(); }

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
