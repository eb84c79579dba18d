// The pop-up window on Qt: a frameless, on-top tool window that paints its three labels and
// hands its key presses, deactivation and menus to the window logic.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PopupView.h"
#include "QtKeyboard.h"
#include "QtMenus.h"
#include "QtPopupPainter.h"
#include "QtX11.h"
#include "WindowKeys.h"

class QSocketNotifier;

namespace tarbelo {

class QtPopupWindow final : public QWidget, public PopupView, public EarlyKeyReceiver {
public:
    // events outlives the window.
    QtPopupWindow(const std::string& caption, QtMenus& menus, PopupEvents& events);
    ~QtPopupWindow() override;

    // Called with the window's id before each showing (the window manager's states, which it
    // drops when a window is hidden) and after it (the focus request).
    void SetShowHooks(std::function<void(WindowRef)> beforeShow, std::function<void(WindowRef)> afterShow);
    // Whether the desktop gives the window the focus now, asked when Qt reports the program
    // inactive: Qt reports a loss of focus a moment late, after the window may have been hidden
    // and shown again and have the focus back.
    void SetFocusCheck(std::function<bool(WindowRef)> hasFocus) { hasFocus_ = std::move(hasFocus); }
    // Whether the window acts on a key press as it arrives (EarlyKeyPress) rather than once
    // the event filters let it through; asked at each press. Without it, as it arrives.
    void SetKeysFirstCheck(std::function<bool()> keysFirst) { keysFirst_ = std::move(keysFirst); }
    const QFont& LabelFont(LabelId id) const { return LabelOf(id).display; }
    const PopupLayout& Layout() const { return layout_; }

    // PopupView
    WindowRef Handle() override;
    void SetBackground(Color color) override;
    void SetLabelFont(LabelId label, const Font& font) override;
    Size MeasureM(LabelId label) override;
    void ApplyLayout(const PopupLayout& layout) override;
    void SetLabelText(LabelId label, const std::string& text) override;
    void SetInfoText(const InfoLines& info) override;
    void SetAccessibleName(const std::string& name) override;
    Size WindowSize() override;
    void MoveTo(Point topLeft) override;
    // X11 gives every monitor the one logical DPI Qt scales by: nothing changes.
    bool UseDpiOfMonitorAt(Point) override { return false; }
    void ShowInFront() override;
    void Hide() override;
    bool Visible() override;
    void SetContextMenu(MenuId menu) override { contextMenu_ = menu; }

    // EarlyKeyReceiver
    bool EarlyKeyPress(const QKeyEvent& event, bool windowTakes) override;

protected:
    // Null while the X server paints the window from its background (see pixels_).
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab is a key of the calculator, not a move to the next control.
    bool focusNextPrevChild(bool) override { return false; }

private:
    struct Label {
        Font font;
        QFont display;
        QString text;
    };
    Label& LabelOf(LabelId id) { return labels_[static_cast<std::size_t>(id)]; }
    const Label& LabelOf(LabelId id) const { return labels_[static_cast<std::size_t>(id)]; }
    // A handler failed: the application's general error report, never an exception into Qt.
    template <typename Call>
    void Guarded(Call call);
    // What changed since the last presentation; no label: all of it.
    void MarkChanged(std::optional<LabelId> label);
    void QueuePresent();
    // Paints what changed into image_, hands those pixels to the window, then gives the
    // accessible name set since.
    void Present();
    void PaintChanges();
    PaintedLabels Painted() const;
    void ActOnKey(const QKeyEvent& event);
    void ActOnPress(const KeyPress& press);
    // A press read on the program's own connection, acted on where Qt would give it to the
    // window first.
    void OwnKeyPress(const x11::WindowKeyPress& press);
    bool KeysFirst() const { return !keysFirst_ || keysFirst_(); }

    QtMenus& menus_;
    PopupEvents& events_;
    std::function<void(WindowRef)> beforeShow_;
    std::function<void(WindowRef)> afterShow_;
    std::function<bool(WindowRef)> hasFocus_;
    std::function<bool()> keysFirst_;
    // The last press came through EarlyKeyPress and was acted on: what reaches keyPressEvent
    // then is that press again, or the accessibility bridge's copy of it.
    bool earlyKeys_ = false;
    // On an X server the presses are also read on a connection of the program's own, woken in
    // the main thread's loop: Qt's copy comes a quarter of a millisecond later, through its
    // reader thread and its own handling. Whichever copy comes first is acted on.
    std::unique_ptr<x11::WindowKeys> ownKeys_;
    std::unique_ptr<QSocketNotifier> ownKeysNotifier_;
    class OwnKeysFirst;
    std::unique_ptr<OwnKeysFirst> ownKeysFirst_;
    x11::PressCopies copies_;
    MenuId contextMenu_ = MenuId::Context;
    // Shown as the window logic sees it. After the first showing Qt keeps the widget shown and
    // only the X window is mapped and unmapped: Qt's own show makes two round trips each time
    // (about a millisecond of the hot key's path) and follows the mapping anyway (exposure,
    // focus) from the X events.
    bool shown_ = false;
    Color background_ = kInfoBackground;
    PopupLayout layout_;
    std::array<Label, 3> labels_;
    // The pop-up as it looks, painted when something changes, shown or not.
    QImage image_;
    std::unique_ptr<QPainter> painter_;  // on image_, so ended before it
    bool allChanged_ = true;
    std::array<bool, 3> labelChanged_{};
    bool presentQueued_ = false;
    std::optional<QString> accessibleName_;
    // On an X server the image is the X window's background pixmap: the server paints the
    // window the moment it maps, and a changed label is copied there, without Qt's expose,
    // backing store and flush (which took three full paints per showing, the first only after
    // the focus request's round trips). Null elsewhere: Qt paints the image.
    std::unique_ptr<ServerPixels> pixels_;
};

}  // namespace tarbelo
