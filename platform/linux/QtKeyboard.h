// Qt's key events in the program's words.
#pragma once

#include <QApplication>

#include "X11Keys.h"

class QKeyEvent;

namespace tarbelo {

// The X facts of a key event: its keycode, the keycode's keysym without modifiers (asked of the
// server's keyboard map, so that Shift+8 is known as the 8 key), the keysym and text typed.
x11::XKeyFacts KeyFactsOf(const QKeyEvent& event);

inline KeyPress KeyPressOf(const QKeyEvent& event) { return x11::TranslateKeyPress(KeyFactsOf(event)); }

// A window that acts on its key presses as they arrive from the X server, ahead of every event
// filter. Qt's accessibility bridge, on whenever anything listens on the accessibility bus (the
// program's own caret tracking does), holds each key press in its filter until the registry has
// asked the keystroke listeners over D-Bus, then hands the window a copy: a round trip between a
// digit and its repaint. The key still goes on to the bridge, so listeners hear it.
class EarlyKeyReceiver {
public:
    // Called once for each press the X server sends the window; windowTakes is false where a
    // grab, a menu or a modal box takes it instead. True when the press was acted on already
    // (read on another connection): where the window does not take it, nothing else may.
    virtual bool EarlyKeyPress(const QKeyEvent& event, bool windowTakes) = 0;

protected:
    ~EarlyKeyReceiver() = default;
};

// Whether a press to widget's window reaches widget: it has the window's focus and no grab, menu
// or modal box takes the press instead.
bool KeysReachWidget(const QWidget& widget);

// The application that gives an EarlyKeyReceiver its key presses first.
class EarlyKeyApplication final : public QApplication {
public:
    EarlyKeyApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;

    // The presses of widget go to receiver first, until another widget is given or this one
    // with null, where the application is an EarlyKeyApplication (then true); elsewhere nothing
    // changes.
    static bool SetReceiver(QWidget* widget, EarlyKeyReceiver* receiver);

private:
    QWidget* widget_ = nullptr;
    EarlyKeyReceiver* receiver_ = nullptr;
};

}  // namespace tarbelo
