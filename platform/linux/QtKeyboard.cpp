#include "QtKeyboard.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit"; C++ needs another spelling while it is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <memory>

namespace tarbelo {

namespace {

// The server's map as it is now, kept until it changes: the typer remaps a spare keycode for a
// moment, and the user may switch layouts at any time; each change reaches Qt's connection as a
// MappingNotify or an XKB map event, seen here before Qt handles it. Asking at every press
// cost a round trip (a tenth of a millisecond) between a digit and its repaint.
class KeyboardMap final : public QAbstractNativeEventFilter {
public:
    explicit KeyboardMap(xcb_connection_t* c) : c_(c) {
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
        xkbEvent_ = xkb && xkb->present ? xkb->first_event : -1;
        qGuiApp->installNativeEventFilter(this);
    }
    ~KeyboardMap() override {
        if (symbols_) xcb_key_symbols_free(symbols_);
    }

    bool Serves(const xcb_connection_t* c) const { return c == c_; }

    std::uint32_t BaseKeysym(xcb_keycode_t keycode) {
        if (!symbols_) symbols_ = xcb_key_symbols_alloc(c_);
        return symbols_ ? xcb_key_symbols_get_keysym(symbols_, keycode, 0) : 0;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !symbols_) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int response = event->response_type & 0x7F;
        // The byte after the type is XKB's own event type.
        const bool xkbMap = response == xkbEvent_ && (event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY ||
                                                      event->pad0 == XCB_XKB_MAP_NOTIFY);
        if (response == XCB_MAPPING_NOTIFY || xkbMap) {
            xcb_key_symbols_free(symbols_);
            symbols_ = nullptr;
        }
        return false;
    }

private:
    xcb_connection_t* c_;
    int xkbEvent_;
    xcb_key_symbols_t* symbols_ = nullptr;
};

std::uint32_t BaseKeysym(std::uint32_t keycode) {
    if (!qGuiApp || keycode == 0 || keycode > 255) return 0;
    // Made with the first press, for the connection the application has; looked up once per
    // application, which costs as much as the rest of a press's translation.
    static std::unique_ptr<KeyboardMap> map;
    static const QGuiApplication* mapped = nullptr;
    if (mapped != qGuiApp) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return 0;
        if (!map || !map->Serves(c)) map = std::make_unique<KeyboardMap>(c);
        mapped = qGuiApp;
    }
    return map->BaseKeysym(static_cast<xcb_keycode_t>(keycode));
}

}  // namespace

x11::XKeyFacts KeyFactsOf(const QKeyEvent& event) {
    x11::XKeyFacts facts;
    facts.keycode = event.nativeScanCode();
    facts.keysym = event.nativeVirtualKey();
    facts.baseKeysym = BaseKeysym(facts.keycode);
    if (facts.baseKeysym == 0) facts.baseKeysym = facts.keysym;
    facts.text = event.text().toStdString();
    const Qt::KeyboardModifiers mods = event.modifiers();
    facts.shift = mods.testFlag(Qt::ShiftModifier);
    facts.ctrl = mods.testFlag(Qt::ControlModifier);
    facts.alt = mods.testFlag(Qt::AltModifier);
    facts.win = mods.testFlag(Qt::MetaModifier);
    return facts;
}

bool KeysReachWidget(const QWidget& widget) {
    const QWindow* window = widget.windowHandle();
    return window && window->focusObject() == &widget && !QWidget::keyboardGrabber() &&
           !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

bool EarlyKeyApplication::notify(QObject* receiver, QEvent* event) {
    // A press from the X server reaches the window first, then the window's focus widget; the
    // bridge's filter takes it at the window. A grab, a menu or a modal box decide otherwise
    // where it goes: Qt delivers those.
    if (receiver_ && event->type() == QEvent::KeyPress && event->spontaneous() && receiver->isWindowType() &&
        receiver == widget_->windowHandle()) {
        const bool windowTakes = KeysReachWidget(*widget_);
        // A menu the press itself opened would take it a second time.
        if (receiver_->EarlyKeyPress(*static_cast<QKeyEvent*>(event), windowTakes) && !windowTakes) return true;
    }
    return QApplication::notify(receiver, event);
}

bool EarlyKeyApplication::SetReceiver(QWidget* widget, EarlyKeyReceiver* receiver) {
    auto* app = dynamic_cast<EarlyKeyApplication*>(QCoreApplication::instance());
    if (!app) return false;
    if (!receiver && app->widget_ != widget) return true;
    app->widget_ = receiver ? widget : nullptr;
    app->receiver_ = receiver;
    return true;
}

}  // namespace tarbelo
