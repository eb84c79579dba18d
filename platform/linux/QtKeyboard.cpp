#include "QtKeyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb_keysyms.h>

#include <memory>

namespace tarbelo {

namespace {

// The server's map at each press: the typer remaps a spare keycode for a moment, and the user
// may switch layouts at any time. One round trip, well within a key press.
std::uint32_t BaseKeysym(std::uint32_t keycode) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || keycode == 0 || keycode > 255) return 0;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(x11->connection()), &xcb_key_symbols_free);
    if (!symbols) return 0;
    return xcb_key_symbols_get_keysym(symbols.get(), static_cast<xcb_keycode_t>(keycode), 0);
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

}  // namespace tarbelo
