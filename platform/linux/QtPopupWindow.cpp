#include "QtPopupWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

#include "QtGuard.h"
#include "QtX11.h"

namespace tarbelo {

// Qt's copy of a press may reach the main thread ahead of the own connection's wake-up; the own
// copy is in its socket by then, and read first, ahead of Qt's handling of its own.
class QtPopupWindow::OwnKeysFirst final : public QAbstractNativeEventFilter {
public:
    OwnKeysFirst(xcb_window_t window, std::function<void()> read) : window_(window), read_(std::move(read)) {
        qApp->installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) == XCB_KEY_PRESS &&
            reinterpret_cast<const xcb_key_press_event_t*>(event)->event == window_)
            read_();
        return false;
    }

private:
    xcb_window_t window_;
    std::function<void()> read_;
};

QtPopupWindow::QtPopupWindow(const std::string& caption, QtMenus& menus, PopupEvents& events)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), menus_(menus), events_(events) {
    setWindowTitle(QString::fromStdString(caption));
    setObjectName(QStringLiteral("TarbeloPopup"));
    setFocusPolicy(Qt::StrongFocus);
    // Painting covers the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys go straight to the calculator: an input method must not compose the digits.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // No taskbar shows it: an icon would only be read by the window manager at every showing.
    setWindowIcon(QIcon());
    for (Label& label : labels_) label.display = DisplayFont(label.font, LabelId::Digit, logicalDpiY());
    // The X window exists from the start, hidden, as on Windows: the first hot key does not pay
    // for making it.
    winId();
    // Scaled by Qt, the window's pixels are not the image's: Qt paints then.
    if (xcb_connection_t* c = ToolkitConnection(); c && devicePixelRatioF() == 1.0) {
        pixels_ = ServerPixels::Open(c, Handle());
        // Qt then leaves the window's pixels alone: no backing store flushed over them.
        if (pixels_) setAttribute(Qt::WA_PaintOnScreen);
    }
    // Qt's copy of each press must pass through the application to be told from a new one.
    if (EarlyKeyApplication::SetReceiver(this, this) && ToolkitConnection())
        ownKeys_ = x11::WindowKeys::Open(static_cast<std::uint32_t>(Handle()));
    if (ownKeys_) {
        ownKeysNotifier_ = std::make_unique<QSocketNotifier>(ownKeys_->FileDescriptor(), QSocketNotifier::Read);
        const auto read = [this] {
            // Broken: Qt's copies are acted on alone.
            if (ownKeysNotifier_->isEnabled() &&
                !ownKeys_->Dispatch([this](const x11::WindowKeyPress& press) { OwnKeyPress(press); }))
                ownKeysNotifier_->setEnabled(false);
        };
        connect(ownKeysNotifier_.get(), &QSocketNotifier::activated, this, read);
        ownKeysFirst_ = std::make_unique<OwnKeysFirst>(static_cast<xcb_window_t>(Handle()), read);
    }
    // The program lost the focus to another application (a box of its own keeps it).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) return;
        if (Visible() && hasFocus_ && hasFocus_(Handle())) return;
        Guarded([](PopupEvents& events) { events.OnDeactivated(); });
    });
}

QtPopupWindow::~QtPopupWindow() { EarlyKeyApplication::SetReceiver(this, nullptr); }

void QtPopupWindow::SetShowHooks(std::function<void(WindowRef)> beforeShow, std::function<void(WindowRef)> afterShow) {
    beforeShow_ = std::move(beforeShow);
    afterShow_ = std::move(afterShow);
}

template <typename Call>
void QtPopupWindow::Guarded(Call call) {
    RunGuarded(&events_, [&] { call(events_); });
}

PaintedLabels QtPopupWindow::Painted() const {
    PaintedLabels painted;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        painted[i] = PaintedLabel{labels_[i].display, ResolveColor(labels_[i].font.color), labels_[i].text};
    }
    return painted;
}

void QtPopupWindow::MarkChanged(std::optional<LabelId> label) {
    if (label)
        labelChanged_[static_cast<std::size_t>(*label)] = true;
    else
        allChanged_ = true;
    QueuePresent();
}

void QtPopupWindow::QueuePresent() {
    // Several changes of one step (the three labels, a layout and its fonts) are painted once.
    if (presentQueued_) return;
    presentQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { Present(); }, Qt::QueuedConnection);
}

void QtPopupWindow::Present() {
    presentQueued_ = false;
    PaintChanges();
    // Told after the pixels are out: a screen reader's message does not delay them.
    if (accessibleName_) setAccessibleName(*std::exchange(accessibleName_, std::nullopt));
}

void QtPopupWindow::PaintChanges() {
    const bool anyLabel = std::find(labelChanged_.begin(), labelChanged_.end(), true) != labelChanged_.end();
    if (!allChanged_ && !anyLabel) return;
    const QSize size(layout_.client.cx, layout_.client.cy);
    if (size.isEmpty()) return;  // laid out later
    QRegion changed;
    const bool resized = image_.size() != size;
    if (resized) {
        painter_.reset();
        image_ = QImage(size, QImage::Format_RGB32);
    }
    // Kept active between paintings: beginning one costs as much as drawing a label.
    if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
    {
        QPainter& painter = *painter_;
        const PaintedLabels painted = Painted();
        const QColor background = ResolveColor(background_);
        if (allChanged_ || resized) {
            PaintPopup(painter, image_.rect(), layout_, background, painted);
            changed = image_.rect();
        } else {
            for (std::size_t i = 0; i < labelChanged_.size(); ++i) {
                if (labelChanged_[i])
                    changed += PaintPopupLabel(painter, image_.rect(), layout_, background, painted,
                                               static_cast<LabelId>(i));
            }
        }
    }
    allChanged_ = false;
    labelChanged_ = {};
    if (!pixels_) {
        update(changed);
        return;
    }
    if (resized) pixels_->Resize(size);
    for (const QRect& part : changed) pixels_->Upload(image_, part, Visible());
}

QPaintEngine* QtPopupWindow::paintEngine() const { return pixels_ ? nullptr : QWidget::paintEngine(); }

void QtPopupWindow::paintEvent(QPaintEvent* event) {
    // The server paints the window itself from its background.
    if (pixels_) return;
    Present();
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

bool QtPopupWindow::EarlyKeyPress(const QKeyEvent& event, bool windowTakes) {
    // Acted on already as it came on the own connection: Qt's copy goes on to the listeners, and
    // changes nothing in the window.
    if (!copies_.IsNew(x11::PressCopies::Reader::Toolkit, static_cast<std::uint32_t>(event.timestamp()),
                       event.nativeScanCode())) {
        earlyKeys_ = true;
        return true;
    }
    if (!windowTakes) return false;
    earlyKeys_ = KeysFirst();
    if (earlyKeys_) ActOnKey(event);
    return false;
}

void QtPopupWindow::OwnKeyPress(const x11::WindowKeyPress& press) {
    // Where Qt would hand the press to a grab, a menu, a modal box or a screen reader first, its
    // own copy is the one acted on.
    if (!Visible() || !KeysReachWidget(*this) || !KeysFirst()) return;
    if (copies_.IsNew(x11::PressCopies::Reader::Own, press.time, press.keycode))
        ActOnPress(x11::TranslateKeyPress(press.facts));
}

void QtPopupWindow::keyPressEvent(QKeyEvent* event) {
    if (!earlyKeys_) ActOnKey(*event);
}

void QtPopupWindow::ActOnKey(const QKeyEvent& event) { ActOnPress(KeyPressOf(event)); }

void QtPopupWindow::ActOnPress(const KeyPress& press) {
    Guarded([&](PopupEvents& events) { events.OnKeyDown(press); });
    // The label that changed, now rather than on the next pass of the loop.
    Present();
}

void QtPopupWindow::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the menu key, Shift+F10): at the window's top left corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos();
    menus_.Popup(contextMenu_, at);
}

void QtPopupWindow::closeEvent(QCloseEvent* event) {
    // Closing the pop-up (Alt+F4) ends the program, as on Windows.
    Guarded([](PopupEvents& events) { events.OnClose(); });
    event->accept();
    QCoreApplication::quit();
}

WindowRef QtPopupWindow::Handle() { return static_cast<WindowRef>(winId()); }

void QtPopupWindow::SetBackground(Color color) {
    if (color == background_) return;
    background_ = color;
    MarkChanged(std::nullopt);
}

void QtPopupWindow::SetLabelFont(LabelId id, const Font& font) {
    Label& label = LabelOf(id);
    QFont display = DisplayFont(font, id, logicalDpiY());
    if (font == label.font && display == label.display) return;
    label.font = font;
    label.display = std::move(display);
    // The colour may change alone, and a label in a new face may cover another part.
    MarkChanged(std::nullopt);
}

Size QtPopupWindow::MeasureM(LabelId id) {
    const QFontMetrics metrics(LabelOf(id).display);
    return Size{metrics.horizontalAdvance(QLatin1Char('M')), metrics.height()};
}

void QtPopupWindow::ApplyLayout(const PopupLayout& layout) {
    if (layout == layout_ && !image_.isNull()) return;
    layout_ = layout;
    // Frameless: the window is its client area.
    setFixedSize(layout.client.cx, layout.client.cy);
    MarkChanged(std::nullopt);
}

void QtPopupWindow::SetLabelText(LabelId id, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    Label& label = LabelOf(id);
    if (shown == label.text) return;
    label.text = shown;
    MarkChanged(id);
}

void QtPopupWindow::SetInfoText(const InfoLines& info) {
    // The memory sign over the operator's sign.
    SetLabelText(LabelId::Info, info.memorySign + "\n" + info.operatorSign);
}

void QtPopupWindow::SetAccessibleName(const std::string& name) {
    QString shown = QString::fromStdString(name);
    if (!accessibleName_ && shown == accessibleName()) return;
    accessibleName_ = std::move(shown);
    QueuePresent();
}

Size QtPopupWindow::WindowSize() { return Size{width(), height()}; }

void QtPopupWindow::MoveTo(Point topLeft) { move(topLeft.x, topLeft.y); }

void QtPopupWindow::ShowInFront() {
    if (Visible()) {
        raise();
    } else {
        // The pixels are in place before the map: the server paints them as it maps.
        Present();
        if (beforeShow_) beforeShow_(Handle());
        // A fresh map comes on top by itself. The first time, off an X server (Qt's offscreen
        // platform) and once Qt hid the widget itself, Qt shows it.
        if (!isVisible() || !MapToolkitWindow(Handle())) show();
        shown_ = true;
    }
    // show() alone leaves the focus in the application in front.
    activateWindow();
    if (afterShow_) afterShow_(Handle());
}

void QtPopupWindow::Hide() {
    if (!Visible()) return;
    shown_ = false;
    if (!UnmapToolkitWindow(Handle())) hide();
}

bool QtPopupWindow::Visible() { return shown_ && isVisible(); }

}  // namespace tarbelo
