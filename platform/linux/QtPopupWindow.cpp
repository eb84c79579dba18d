#include "QtPopupWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>


#include "QtGuard.h"
#include "QtX11.h"

namespace tarbelo {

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
    // The program lost the focus to another application (a box of its own keeps it).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) return;
        if (Visible() && hasFocus_ && hasFocus_(Handle())) return;
        Guarded([](PopupEvents& events) { events.OnDeactivated(); });
    });
}

QtPopupWindow::~QtPopupWindow() = default;

void QtPopupWindow::SetShowHooks(std::function<void(WindowRef)> beforeShow, std::function<void(WindowRef)> afterShow) {
    beforeShow_ = std::move(beforeShow);
    afterShow_ = std::move(afterShow);
}

template <typename Call>
void QtPopupWindow::Guarded(Call call) {
    RunGuarded(&events_, [&] { call(events_); });
}

void QtPopupWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintedLabels painted;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        painted[i] = PaintedLabel{labels_[i].display, ResolveColor(labels_[i].font.color), labels_[i].text};
    }
    PaintPopup(painter, rect(), layout_, ResolveColor(background_), painted);
}

void QtPopupWindow::keyPressEvent(QKeyEvent* event) {
    const KeyPress press = KeyPressOf(*event);
    Guarded([&](PopupEvents& events) { events.OnKeyDown(press); });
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
    background_ = color;
    update();
}

void QtPopupWindow::SetLabelFont(LabelId id, const Font& font) {
    Label& label = LabelOf(id);
    label.font = font;
    label.display = DisplayFont(font, id, logicalDpiY());
    update();
}

Size QtPopupWindow::MeasureM(LabelId id) {
    const QFontMetrics metrics(LabelOf(id).display);
    return Size{metrics.horizontalAdvance(QLatin1Char('M')), metrics.height()};
}

void QtPopupWindow::ApplyLayout(const PopupLayout& layout) {
    layout_ = layout;
    // Frameless: the window is its client area.
    setFixedSize(layout.client.cx, layout.client.cy);
    update();
}

void QtPopupWindow::SetLabelText(LabelId id, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    Label& label = LabelOf(id);
    if (shown == label.text) return;
    label.text = shown;
    update();
}

void QtPopupWindow::SetInfoText(const InfoLines& info) {
    // The memory sign over the operator's sign.
    SetLabelText(LabelId::Info, info.memorySign + "\n" + info.operatorSign);
}

void QtPopupWindow::SetAccessibleName(const std::string& name) { setAccessibleName(QString::fromStdString(name)); }

Size QtPopupWindow::WindowSize() { return Size{width(), height()}; }

void QtPopupWindow::MoveTo(Point topLeft) { move(topLeft.x, topLeft.y); }

void QtPopupWindow::ShowInFront() {
    if (Visible()) {
        raise();
    } else {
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
