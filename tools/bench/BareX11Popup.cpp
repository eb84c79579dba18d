// tarbelo-bench-x11popup: the floor the Linux pop-up is measured against. A bare Xlib window
// shown at the hot key the way the calculator shows its pop-up: the same grab (X11HotKey),
// marked off the taskbar, placed above the caret of the application in front (AtspiCaret, the
// pointer when it exposes none), frameless and on top, and activated through the window
// manager. --pointer places it at the pointer without asking for the caret. A key repaints its label (a digit is added, Delete clears). Enter hides it, gives the focus back to
// the window that was in front and types "36" there with XTEST; the hot key again or Escape hides it. No timers: it
// sleeps in poll.
//
//   tarbelo-bench-x11popup [--pointer]     (the hot key is Ctrl+Shift+Space, the calculator's default)
// It sleeps in GLib's loop, which also carries the accessibility bus's focus events.
// Before Xlib, whose macros (None) would break the key names.
#include "AtspiCaret.h"
#include "X11Desktop.h"
#include "X11HotKey.h"
#include "XTestTyper.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <glib-unix.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace tarbelo;
using namespace tarbelo::x11;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 60;
constexpr char kCleared[] = "0.";

class BarePopup {
public:
    BarePopup(Display* dpy, XConnection& conn, std::unique_ptr<AtspiCaret> caret)
        : dpy_(dpy), desktop_(conn), typer_(conn), caret_(std::move(caret)) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(dpy_, DefaultScreen(dpy_));
        attributes.event_mask = KeyPressMask | ExposureMask | FocusChangeMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        XStoreName(dpy_, window_, "tarbelo-bench-x11popup");
        // Frameless: Motif hints without decorations.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom hints = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
        XChangeProperty(dpy_, window_, hints, hints, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motif),
                        5);
        const long pid = getpid();
        XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XFlush(dpy_);
    }

    void Toggle() {
        if (shown_) {
            Hide();
            return;
        }
        target_ = desktop_.ActiveWindow();
        const Point at = Place();
        // On top, off the taskbar and the pager: written on the connection that maps, before the map.
        const Atom states[] = {XInternAtom(dpy_, "_NET_WM_STATE_ABOVE", False),
                               XInternAtom(dpy_, "_NET_WM_STATE_SKIP_TASKBAR", False),
                               XInternAtom(dpy_, "_NET_WM_STATE_SKIP_PAGER", False)};
        XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 3);
        XMoveWindow(dpy_, window_, at.x, at.y - kHeight);
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
        desktop_.RequestActivation(static_cast<xcb_window_t>(window_));
        shown_ = true;
    }

    // The caret's top, as the calculator places its pop-up; else the pointer.
    Point Place() {
        if (caret_ && target_) {
            if (const auto pid = desktop_.ProcessOf(target_)) {
                if (const auto caret = caret_->CaretOf(*pid)) return Point{caret->left, caret->top};
            }
        }
        return desktop_.PointerPosition();
    }

    void Hide() {
        XUnmapWindow(dpy_, window_);
        XFlush(dpy_);
        shown_ = false;
    }

    void OnEvent(XEvent& event) {
        if (event.type == Expose && event.xexpose.count == 0) {
            Paint();
        } else if (event.type == KeyPress) {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Escape) Hide();
            if (key == XK_Return || key == XK_KP_Enter) Deliver();
            if (key == XK_Delete) label_ = kCleared;
            if (key >= XK_0 && key <= XK_9) label_ += static_cast<char>(key);
            Paint();
        }
    }

private:
    void Paint() {
        XClearWindow(dpy_, window_);
        XDrawString(dpy_, window_, DefaultGC(dpy_, DefaultScreen(dpy_)), 10, kHeight / 2, label_.c_str(),
                    static_cast<int>(label_.size()));
        XFlush(dpy_);
    }

    void Deliver() {
        Hide();
        if (target_ && desktop_.Activate(target_, 500ms)) typer_.Type("36");
    }

    Display* dpy_;
    X11Desktop desktop_;
    XTestTyper typer_;
    std::unique_ptr<AtspiCaret> caret_;
    Window window_ = 0;
    xcb_window_t target_ = 0;
    bool shown_ = false;
    std::string label_ = kCleared;
};

}  // namespace

struct Loop {
    Display* dpy;
    X11HotKey* hotKey;
    BarePopup* popup;
    GMainLoop* loop;
};

void DrainX(Loop& l) {
    while (XPending(l.dpy)) {
        XEvent event;
        XNextEvent(l.dpy, &event);
        l.popup->OnEvent(event);
    }
}

int main(int argc, char** argv) {
    const bool atPointer = argc > 1 && std::strcmp(argv[1], "--pointer") == 0;
    Display* dpy = XOpenDisplay(nullptr);
    auto conn = XConnection::Open();
    auto hotKey = X11HotKey::Open();
    if (!dpy || !conn || !hotKey) {
        std::fprintf(stderr, "tarbelo-bench-x11popup: no X display\n");
        return 1;
    }
    if (!hotKey->Grab({Key::Space, {.shift = true, .ctrl = true}})) {
        std::fprintf(stderr, "tarbelo-bench-x11popup: the hot key is taken\n");
        return 1;
    }
    BarePopup popup(dpy, *conn, atPointer ? nullptr : AtspiCaret::Start());
    Loop l{dpy, hotKey.get(), &popup, g_main_loop_new(nullptr, FALSE)};
    g_unix_fd_add(ConnectionNumber(dpy), G_IO_IN, [](int, GIOCondition, gpointer data) -> gboolean {
        DrainX(*static_cast<Loop*>(data));
        return G_SOURCE_CONTINUE;
    }, &l);
    g_unix_fd_add(hotKey->FileDescriptor(), G_IO_IN, [](int, GIOCondition, gpointer data) -> gboolean {
        Loop& l = *static_cast<Loop*>(data);
        if (!l.hotKey->Dispatch([&] { l.popup->Toggle(); })) g_main_loop_quit(l.loop);
        // Replies read while showing may have brought X events along.
        DrainX(l);
        XFlush(l.dpy);
        return G_SOURCE_CONTINUE;
    }, &l);
    DrainX(l);
    g_main_loop_run(l.loop);
    return 0;
}
