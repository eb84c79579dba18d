#include "Drawings.h"

// Before Xlib, whose macros (None) its names would meet.
#include "ContractTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace tarbelo::test {

struct Drawings::Connection {
    Display* dpy = nullptr;
    int event = 0;
    Damage damage = 0;
};

Drawings::Drawings(WindowRef window, std::function<void()> settle)
    : conn_(std::make_unique<Connection>()), settle_(std::move(settle)) {
    conn_->dpy = XOpenDisplay(nullptr);
    int error = 0;
    if (!conn_->dpy) throw Unavailable("the X server does not answer");
    if (!XDamageQueryExtension(conn_->dpy, &conn_->event, &error)) {
        XCloseDisplay(conn_->dpy);
        throw Unavailable("the X server has no DAMAGE extension");
    }
    conn_->damage = XDamageCreate(conn_->dpy, static_cast<::Window>(window), XDamageReportRawRectangles);
    XSync(conn_->dpy, False);
}

Drawings::~Drawings() {
    XDamageDestroy(conn_->dpy, conn_->damage);
    XCloseDisplay(conn_->dpy);
}

std::vector<long> Drawings::Take() {
    settle_();
    // Every event of the requests the program sent before now.
    XSync(conn_->dpy, False);
    std::vector<long> drawings;
    long area = 0;
    while (XPending(conn_->dpy)) {
        XEvent ev;
        XNextEvent(conn_->dpy, &ev);
        if (ev.type != conn_->event + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        area += long{notify.area.width} * notify.area.height;
        // A drawing's rectangles come in a row, the last without more.
        if (notify.more) continue;
        drawings.push_back(area);
        area = 0;
    }
    return drawings;
}

}  // namespace tarbelo::test
