// The caret of the application in front, from the accessibility bus (AT-SPI): the focused
// accessible object is tracked from focus and caret events from start-up, so that a query at
// hot-key time is a few short round trips instead of a walk through the application's tree.
//
// Events are dispatched by GLib's default main context: Qt's event loop on Linux runs it (its
// GLib dispatcher, the default unless QT_NO_GLIB is set); a program without a GLib loop (a test)
// calls PumpEvents.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Geometry.h"

namespace tarbelo::x11 {

class AtspiCaret {
public:
    // Connects to the accessibility bus and starts tracking; null when there is no bus (no
    // D-Bus session). GTK applications take part by themselves, Qt applications when started
    // with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
    static std::unique_ptr<AtspiCaret> Start();
    ~AtspiCaret();
    AtspiCaret(const AtspiCaret&) = delete;
    AtspiCaret& operator=(const AtspiCaret&) = delete;

    // The caret in screen pixels (zero width, the line's height) of the focused object when it
    // belongs to the process pid (the active window's) and exposes a caret; none otherwise. In a
    // text whose toolkit gives no rectangle for an empty text (Qt), the text area's top left
    // corner with no height.
    // When no event has named a focused object of pid yet (it had the focus before the start),
    // the application's tree is searched once (tens of milliseconds).
    std::optional<Rect> CaretOf(std::uint32_t pid);

    // The caret's place in the focused object's text, in characters from its start, under the
    // same conditions as CaretOf; it tells when typed characters have been taken.
    std::optional<int> CaretOffsetOf(std::uint32_t pid);

    // The same place as last read (CaretOf, CaretOffsetOf) or told by a caret event since,
    // without asking the application: none when neither happened since the focused object of
    // pid took the focus. An application that has just got the focus back answers a question
    // only once it has dealt with that, tens of milliseconds later.
    std::optional<int> KnownCaretOffsetOf(std::uint32_t pid) const;

    // The process of the focused object as the events told; 0 before any.
    std::uint32_t FocusedProcess() const;

    // Runs what GLib's default main context has pending, without waiting.
    static void PumpEvents();

    struct State;

private:
    AtspiCaret();
    void FindFocusedObjectOf(std::uint32_t pid);
    std::unique_ptr<State> state_;
};

// The session's word that an assistive client is present (IsEnabled of org.a11y.Status, kept
// by the accessibility bus's launcher), as magnifiers give it: browsers, Electron applications
// and Qt 6 applications expose their text, and so their caret, only while it is on. On for the
// object's life; what it was before is put back at its end.
class AccessibilityPresence {
public:
    // Null without a session bus or a launcher that answers.
    static std::unique_ptr<AccessibilityPresence> TurnOn();
    ~AccessibilityPresence();
    AccessibilityPresence(const AccessibilityPresence&) = delete;
    AccessibilityPresence& operator=(const AccessibilityPresence&) = delete;

    // What the session says now; nothing when it cannot be asked.
    static std::optional<bool> IsOn();

private:
    explicit AccessibilityPresence(bool wasOn) : wasOn_(wasOn) {}
    bool wasOn_;
};

// The session's word that a screen reader runs (ScreenReaderEnabled of org.a11y.Status), kept
// from the launcher's change signals, which GLib's default main context dispatches as for
// AtspiCaret. A screen reader's keystroke listeners may consume a key as one of its commands.
class ScreenReaderWatch {
public:
    // Null without a session bus or a launcher that answers.
    static std::unique_ptr<ScreenReaderWatch> Start();
    ~ScreenReaderWatch();
    ScreenReaderWatch(const ScreenReaderWatch&) = delete;
    ScreenReaderWatch& operator=(const ScreenReaderWatch&) = delete;

    bool On() const { return *on_; }

    struct Bus;

private:
    ScreenReaderWatch() = default;
    Bus* bus_ = nullptr;
    unsigned int subscription_ = 0;
    // Owned by the subscription: a signal already queued may still arrive after it is dropped.
    bool* on_ = nullptr;
};

}  // namespace tarbelo::x11
