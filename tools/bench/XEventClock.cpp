// tarbelo-xclock: the benchmark's clock. Keys go in through XTEST, and the answer is read from the
// X events of the program's own windows (map, configure, focus, damage), stamped with
// CLOCK_MONOTONIC as they arrive. Working on the X side only, it times any Wine program alike.
//
//   tarbelo-xclock find CLASS [TIMEOUT_MS]  waits for an X window of WM_CLASS CLASS; prints its pid
//   tarbelo-xclock cycle PID                one trial: hot key, a digit, Delete, hot key again
//   tarbelo-xclock cycles PID COUNT         COUNT show/hide cycles, untimed
//   tarbelo-xclock focus PID COUNT          COUNT show/hide cycles, each showing checked for the
//                                           X focus; prints how many lost it
//   tarbelo-xclock start POLL_MS -- CMD...  starts CMD, presses the hot key every POLL_MS until a
//                                           window of it maps, then closes it with Alt+F4
//                                           (TARBELO_XCLOCK_DECOY_MS: see Start)
// Times are printed in milliseconds. Exit code 0 when it measured, 1 when it could not.
// TARBELO_XCLOCK_TRACE=1 writes every event seen to standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "XWindowPid.h"

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Windows come and go while we look at them; their errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct Watched {
    bool mapped = false;
    bool focused = false;
};

// A watched window's event as it arrived; for DAMAGE, whether more rectangles of the same
// drawing follow and the damaged area.
struct Seen {
    Window window;
    int type;
    double at;
    bool more;
    long area;
};

class Clock {
public:
    explicit Clock(Display* dpy) : dpy_(dpy) {
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) damageEvent_ = -1;
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    }

    // Selects the events of the whole tree; windows of pid (0: any new window) are watched.
    void WatchTree(unsigned long pid) {
        pid_ = pid;
        Walk(DefaultRootWindow(dpy_), 0);
        XSync(dpy_, False);
    }

    std::optional<unsigned long> PidOf(Window w) { return tarbelo::bench::WindowPid(dpy_, w, pidAtom_); }

    std::string ClassOf(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(dpy_, w, &hint)) return {};
        std::string name = hint.res_name ? hint.res_name : "";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return name;
    }

    // Every window of the tree, depth first.
    void ForEachWindow(Window w, const std::function<void(Window)>& visit) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        visit(w);
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &count)) return;
        std::vector<Window> list(children, children + count);
        if (children) XFree(children);
        for (Window child : list) ForEachWindow(child, visit);
    }

    void SendKeys(const std::vector<KeySym>& down) {
        for (KeySym sym : down) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
        for (auto it = down.rbegin(); it != down.rend(); ++it)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *it), False, CurrentTime);
        XFlush(dpy_);
    }

    void HotKey() { SendKeys({XK_Control_L, XK_Shift_L, XK_space}); }

    // Handles events until done() holds or the time runs out; on_event sees each watched event.
    bool Pump(double timeoutMs, const std::function<bool()>& done,
              const std::function<void(Window, int, double)>& onEvent = {}) {
        const double deadline = NowMs() + timeoutMs;
        for (;;) {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                const double at = NowMs();
                Handle(ev, at, onEvent);
            }
            if (done()) return true;
            const double left = deadline - NowMs();
            if (left <= 0) return false;
            // Short waits: some conditions are a quiet time, not an event.
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, left < 2 ? 1 : 2);
        }
    }

    // Waits until no watched window has changed for quietMs.
    void Settle(double quietMs, double timeoutMs = 2000) {
        double last = NowMs();
        const double deadline = last + timeoutMs;
        Pump(
            timeoutMs, [&] { return NowMs() - last >= quietMs || NowMs() > deadline; },
            [&](Window, int, double at) { last = at; });
    }

    // Windows already mapped when a trial begins (a tray icon, a main window) are not the pop-up,
    // which a trial starts hidden.
    void IgnoreMapped() {
        for (auto it = watched_.begin(); it != watched_.end();) {
            if (it->second.mapped) {
                ignored_.insert(it->first);
                it = watched_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool AnyMapped() const {
        for (const auto& [w, state] : watched_)
            if (state.mapped) return true;
        return false;
    }
    std::optional<Window> Shown() const {
        for (const auto& [w, state] : watched_)
            if (state.mapped && state.focused) return w;
        return std::nullopt;
    }

    int damageEvent() const { return damageEvent_; }
    const std::map<Window, Watched>& watched() const { return watched_; }
    // Every watched event since the last call.
    std::vector<Seen> TakeLog() { return std::exchange(log_, {}); }
    long AreaOf(Window w) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(dpy_, w, &attributes) ? static_cast<long>(attributes.width) * attributes.height : 0;
    }

private:
    void Walk(Window w, int depth) {
        // A watched window keeps its wider selection.
        if (!IsWatched(w)) XSelectInput(dpy_, w, SubstructureNotifyMask);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &count)) return;
        std::vector<Window> list(children, children + count);
        if (children) XFree(children);
        for (Window child : list) {
            if (pid_ != 0 && PidOf(child) == pid_) Watch(child);
            if (depth < 3) Walk(child, depth + 1);
        }
    }

    void Watch(Window w) {
        if (watched_.count(w) || ignored_.count(w)) return;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy_, w, &attributes)) return;
        XSelectInput(dpy_, w, SubstructureNotifyMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask);
        Watched state;
        state.mapped = attributes.map_state == IsViewable;
        watched_[w] = state;
        if (damageEvent_ >= 0) damages_[XDamageCreate(dpy_, w, XDamageReportRawRectangles)] = w;
    }

    bool IsWatched(Window w) const { return watched_.count(w) != 0; }

    void Handle(const XEvent& ev, double at, const std::function<void(Window, int, double)>& onEvent) {
        Window w = 0;
        if (std::getenv("TARBELO_XCLOCK_TRACE"))
            std::fprintf(stderr, "%.3f type %d window 0x%lx detail %d\n", at, ev.type, ev.xany.window,
                         ev.type == FocusIn || ev.type == FocusOut ? ev.xfocus.detail : -1);
        switch (ev.type) {
            case CreateNotify:
                // A window of a program just started has no pid property yet: any new one counts.
                if (pid_ == 0 || PidOf(ev.xcreatewindow.window) == pid_) Watch(ev.xcreatewindow.window);
                return;
            case MapNotify:
                w = ev.xmap.window;
                if (pid_ != 0 && !IsWatched(w) && PidOf(w) == pid_) Watch(w);
                if (!IsWatched(w)) return;
                watched_[w].mapped = true;
                break;
            case UnmapNotify:
                w = ev.xunmap.window;
                if (!IsWatched(w)) return;
                watched_[w].mapped = false;
                watched_[w].focused = false;
                break;
            case ConfigureNotify:
                w = ev.xconfigure.window;
                if (!IsWatched(w)) return;
                break;
            case PropertyNotify:
                w = ev.xproperty.window;
                if (!IsWatched(w)) return;
                break;
            case FocusIn:
                w = ev.xfocus.window;
                if (!IsWatched(w) || ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
                watched_[w].focused = true;
                break;
            case FocusOut:
                w = ev.xfocus.window;
                if (!IsWatched(w) || ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
                watched_[w].focused = false;
                break;
            case DestroyNotify:
                w = ev.xdestroywindow.window;
                if (!IsWatched(w)) return;
                watched_.erase(w);
                return;
            default:
                if (damageEvent_ >= 0 && ev.type == damageEvent_ + XDamageNotify) {
                    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                    auto it = damages_.find(damage.damage);
                    if (it == damages_.end()) return;
                    w = it->second;
                    log_.push_back({w, ev.type, at, damage.more != 0,
                                    static_cast<long>(damage.area.width) * damage.area.height});
                    if (onEvent) onEvent(w, ev.type, at);
                    return;
                }
                return;
        }
        log_.push_back({w, ev.type, at, false, 0});
        if (onEvent) onEvent(w, ev.type, at);
    }

    Display* dpy_;
    unsigned long pid_ = 0;
    Atom pidAtom_ = None;
    int damageEvent_ = -1;
    std::map<Window, Watched> watched_;
    std::set<Window> ignored_;
    std::map<Damage, Window> damages_;
    std::vector<Seen> log_;
};

// The drawings into window in a log: a drawing's rectangles arrive as DAMAGE events, the last
// with more unset.
struct Paints {
    int count = 0;
    int full = 0;  // covering the whole window
    double first = -1;
    long area = 0;  // of the drawing under way
};

Paints PaintsOf(const std::vector<Seen>& log, Window window, int damageType, long windowArea) {
    Paints paints;
    for (const Seen& seen : log) {
        if (seen.window != window || seen.type != damageType) continue;
        if (paints.first < 0) paints.first = seen.at;
        paints.area += seen.area;
        if (seen.more) continue;
        ++paints.count;
        if (paints.area >= windowArea) ++paints.full;
        paints.area = 0;
    }
    return paints;
}

int Fail(const char* why) {
    std::fprintf(stderr, "tarbelo-xclock: %s\n", why);
    return 1;
}

int Find(Display* dpy, const std::string& wanted, double timeoutMs) {
    Clock clock(dpy);
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        std::optional<unsigned long> found;
        clock.ForEachWindow(DefaultRootWindow(dpy), [&](Window w) {
            if (!found && clock.ClassOf(w) == wanted) found = clock.PidOf(w);
        });
        if (found) {
            std::printf("%lu\n", *found);
            return 0;
        }
        if (NowMs() > deadline) return Fail("no window of that class");
        usleep(100000);
    }
}

// One trial. first_change: hot key to the first event of any window of the program;
// shown_focus: to its window being mapped with the X focus; first_paint: to the first damage of
// that window, map_to_paint: from its MapNotify to that damage; paints (full_paints): the
// drawings into it (covering it all) until it settled; repaint: a digit to the first damage,
// repaint_paints (repaint_full): the drawings the digit caused (covering it all).
int Cycle(Display* dpy, unsigned long pid) {
    Clock clock(dpy);
    clock.WatchTree(pid);
    if (clock.watched().empty()) return Fail("the program has no X window");
    clock.IgnoreMapped();
    if (clock.damageEvent() < 0) return Fail("the X server has no DAMAGE extension");
    clock.Settle(20, 500);

    double firstChange = -1;
    double shownFocus = -1;
    clock.TakeLog();
    const double t0 = NowMs();
    if (std::getenv("TARBELO_XCLOCK_TRACE")) std::fprintf(stderr, "%.3f hot key\n", t0);
    clock.HotKey();
    const bool shown = clock.Pump(
        3000, [&] { return clock.Shown().has_value(); },
        [&](Window, int, double at) {
            if (firstChange < 0) firstChange = at - t0;
        });
    if (!shown) return Fail("the hot key did not show the pop-up with the focus");
    shownFocus = NowMs() - t0;
    const Window popup = *clock.Shown();
    const int damage = clock.damageEvent() + XDamageNotify;
    clock.Settle(50);
    const std::vector<Seen> showing = clock.TakeLog();
    double mapped = -1;
    for (const Seen& seen : showing)
        if (seen.window == popup && seen.type == MapNotify && mapped < 0) mapped = seen.at;
    const long area = clock.AreaOf(popup);
    const Paints shownPaints = PaintsOf(showing, popup, damage, area);

    double repaint = -1;
    const double t1 = NowMs();
    clock.SendKeys({XK_7});
    clock.Pump(
        2000, [&] { return repaint >= 0; },
        [&](Window w, int type, double at) {
            if (w == popup && type == damage && repaint < 0) repaint = at - t1;
        });
    if (repaint < 0) return Fail("a digit did not repaint the pop-up");
    clock.Settle(30);
    const Paints digitPaints = PaintsOf(clock.TakeLog(), popup, damage, area);
    clock.SendKeys({XK_Delete});
    clock.Settle(30);

    clock.HotKey();
    if (!clock.Pump(3000, [&] { return !clock.AnyMapped(); })) return Fail("the hot key did not hide the pop-up");
    clock.Settle(50);
    if (shownPaints.first < 0) return Fail("the pop-up was shown but never painted");
    std::printf(
        "first_change %.3f shown_focus %.3f first_paint %.3f map_to_paint %.3f paints %d full_paints %d repaint %.3f "
        "repaint_paints %d repaint_full %d\n",
        firstChange, shownFocus, shownPaints.first - t0, mapped >= 0 ? shownPaints.first - mapped : -1.0,
        shownPaints.count, shownPaints.full, repaint, digitPaints.count, digitPaints.full);
    return 0;
}

// Under Wine a hot key pressed just after the window took the focus now and then arrives as a
// plain key (bare pop-up and calculator alike): one more press then hides it, and the cycles go on.
int Cycles(Display* dpy, unsigned long pid, int count) {
    Clock clock(dpy);
    clock.WatchTree(pid);
    if (clock.watched().empty()) return Fail("the program has no X window");
    clock.IgnoreMapped();
    int notHidden = 0;
    for (int i = 0; i < count; ++i) {
        clock.HotKey();
        if (!clock.Pump(3000, [&] { return clock.Shown().has_value(); })) return Fail("not shown");
        clock.Settle(20);
        clock.HotKey();
        if (!clock.Pump(3000, [&] { return !clock.AnyMapped(); })) {
            ++notHidden;
            clock.HotKey();
            if (!clock.Pump(3000, [&] { return !clock.AnyMapped(); })) return Fail("not hidden by two presses");
        }
        clock.Settle(20);
    }
    if (notHidden > 0) std::fprintf(stderr, "tarbelo-xclock: %d presses did not hide it\n", notHidden);
    return 0;
}

// A showing counts as lost when its window maps but has not had the X focus 1 s later: the
// user's keys go elsewhere. The press after it must still hide the window (a program that does
// not see itself in front shows itself again instead; one more press then hides it).
int FocusCycles(Display* dpy, unsigned long pid, int count) {
    Clock clock(dpy);
    clock.WatchTree(pid);
    if (clock.watched().empty()) return Fail("the program has no X window");
    clock.IgnoreMapped();
    int lost = 0;
    int notHidden = 0;
    for (int i = 0; i < count; ++i) {
        if (std::getenv("TARBELO_XCLOCK_TRACE")) std::fprintf(stderr, "%.3f showing %d\n", NowMs(), i + 1);
        clock.HotKey();
        if (!clock.Pump(3000, [&] { return clock.AnyMapped(); })) return Fail("not shown");
        if (!clock.Pump(1000, [&] { return clock.Shown().has_value(); })) {
            ++lost;
            std::fprintf(stderr, "tarbelo-xclock: showing %d mapped without the focus\n", i + 1);
        }
        clock.Settle(20);
        clock.HotKey();
        if (!clock.Pump(3000, [&] { return !clock.AnyMapped(); })) {
            ++notHidden;
            std::fprintf(stderr, "tarbelo-xclock: the press after showing %d did not hide it\n", i + 1);
            clock.HotKey();
            if (!clock.Pump(3000, [&] { return !clock.AnyMapped(); })) return Fail("not hidden by two presses");
        }
        clock.Settle(20);
    }
    std::printf("cycles %d lost_focus %d not_hidden %d\n", count, lost, notHidden);
    return 0;
}

// Warm start: from fork to the first window of the new program mapped by a hot key. The hot key
// is pressed every pollMs, so the time is late by at most pollMs.
int Start(Display* dpy, double pollMs, char** command) {
    Clock clock(dpy);
    clock.WatchTree(0);
    clock.Settle(20, 500);
    const double t0 = NowMs();
    const pid_t child = fork();
    if (child < 0) return Fail("fork failed");
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    double answered = -1;
    const double deadline = t0 + 20000;
    // TARBELO_XCLOCK_DECOY_MS=D also presses a key nobody takes (Ctrl+Shift+F11) every D ms
    // between the hot keys: the same input for the desktop, none for the program.
    const char* decoy = std::getenv("TARBELO_XCLOCK_DECOY_MS");
    const double decoyMs = decoy ? std::atof(decoy) : 0;
    while (answered < 0 && NowMs() < deadline) {
        clock.HotKey();
        const double next = NowMs() + pollMs;
        while (answered < 0 && NowMs() < next) {
            const double left = next - NowMs();
            clock.Pump(
                decoyMs > 0 ? std::min(decoyMs, left) : left, [&] { return answered >= 0; },
                [&](Window, int type, double at) {
                    if (type == MapNotify && answered < 0) answered = at - t0;
                });
            if (decoyMs > 0 && answered < 0 && next - NowMs() > decoyMs / 2) clock.SendKeys({XK_Control_L, XK_Shift_L, XK_F11});
        }
    }
    // Presses still queued may have hidden it again: show it once more before Alt+F4.
    clock.Settle(100);
    if (!clock.Shown()) {
        clock.HotKey();
        clock.Pump(2000, [&] { return clock.Shown().has_value(); });
        clock.Settle(50);
    }
    if (clock.Shown()) clock.SendKeys({XK_Alt_L, XK_F4});
    int status = 0;
    const double end = NowMs() + 10000;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (NowMs() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(20000);
    }
    if (answered < 0) return Fail("the started program never answered the hot key");
    std::printf("answered %.3f\n", answered);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Fail("usage: find CLASS [MS] | cycle PID | cycles PID N | focus PID N | start POLL_MS -- CMD...");
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return Fail("cannot open the X display");
    XSetErrorHandler(IgnoreErrors);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) return Fail("no XTEST");
    const std::string command = argv[1];
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (command == "find" && argc >= 3) return Find(dpy, argv[2], argc >= 4 ? std::atof(argv[3]) : 30000);
    if (command == "cycle" && argc == 3) return Cycle(dpy, std::strtoul(argv[2], nullptr, 10));
    if (command == "cycles" && argc == 4) return Cycles(dpy, std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (command == "focus" && argc == 4)
        return FocusCycles(dpy, std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (command == "start" && argc >= 5 && std::strcmp(argv[3], "--") == 0)
        return Start(dpy, std::atof(argv[2]), argv + 4);
    return Fail("bad arguments");
}
