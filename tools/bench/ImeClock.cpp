// tarbelo-bench-imeclock: the input-method benchmark's clock, on the X side. Keys go in through
// XTEST to the focused window; the input method's work is read from its process (CPU time) and
// from its panel window's X events (map, damage), stamped with CLOCK_MONOTONIC as they arrive.
//
//   tarbelo-bench-imeclock keys PID COUNT INTERVAL_US
//       COUNT keys pressed and released, one every INTERVAL_US (letters, then as many
//       BackSpaces, so the text stays short); prints the CPU time process PID spent on them:
//       "keys N ticks T cpu_ns C" (utime+stime of /proc/PID/stat, and the threads' run time of
//       /proc/PID/task/*/schedstat), read once it has been quiet after the last key.
//   tarbelo-bench-imeclock panel PID OPEN CLOSE
//       One trial: the OPEN chord (xdotool's names: ctrl+shift+space, super+grave), timed from
//       the press of its last key to a window of PID mapped and to its first damage after that;
//       then the CLOSE chord and the window unmapped. Prints "map M drawn D x X y Y" (ms, and
//       where the window was shown).
// Exit code 0 when it measured, 1 when it could not.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "XWindowPid.h"

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void SleepUs(long us) {
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "tarbelo-bench-imeclock: %s\n", why.c_str());
    return 1;
}

// Windows come and go while we look at them; their errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct Cpu {
    long long ticks = 0;
    long long ns = 0;
};

std::optional<Cpu> CpuOf(unsigned long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold blanks and parentheses: the fields start after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 13) return std::nullopt;
    Cpu cpu;
    cpu.ticks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());  // utime, stime
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return std::nullopt;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream sched(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (sched >> ns) cpu.ns += ns;
    }
    closedir(dir);
    return cpu;
}

// A chord in xdotool's spelling: modifiers, then the key.
std::optional<std::vector<KeyCode>> Chord(Display* dpy, const std::string& text) {
    static const std::map<std::string, std::string> aliases = {
        {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"super", "Super_L"}};
    std::vector<KeyCode> codes;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, '+');) {
        const auto alias = aliases.find(part);
        const KeySym sym = XStringToKeysym(alias != aliases.end() ? alias->second.c_str() : part.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) return std::nullopt;
        codes.push_back(code);
    }
    if (codes.empty()) return std::nullopt;
    return codes;
}

void Key(Display* dpy, KeyCode code, bool down) { XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime); }

int Keys(Display* dpy, unsigned long pid, long count, long intervalUs) {
    const KeyCode back = XKeysymToKeycode(dpy, XK_BackSpace);
    std::vector<KeyCode> letters;
    for (const char* name : {"t", "a", "r", "b", "e"}) letters.push_back(XKeysymToKeycode(dpy, XStringToKeysym(name)));
    const std::optional<Cpu> before = CpuOf(pid);
    if (!before) return Fail("no process " + std::to_string(pid));
    for (long i = 0; i < count; ++i) {
        const long phase = i % (2 * static_cast<long>(letters.size()));
        const KeyCode code = phase < static_cast<long>(letters.size()) ? letters[phase] : back;
        Key(dpy, code, true);
        Key(dpy, code, false);
        XSync(dpy, False);
        SleepUs(intervalUs);
    }
    // Done once its run time stands still: the last keys may still be on their way through the
    // application and the bus.
    std::optional<Cpu> after = CpuOf(pid);
    for (int quiet = 0, tries = 0; after && quiet < 4 && tries < 200; ++tries) {
        SleepUs(50000);
        const std::optional<Cpu> now = CpuOf(pid);
        if (!now) break;
        quiet = now->ns - after->ns < 20000 ? quiet + 1 : 0;
        after = now;
    }
    if (!after) return Fail("the process ended");
    std::printf("keys %ld ticks %lld cpu_ns %lld\n", count, after->ticks - before->ticks, after->ns - before->ns);
    return 0;
}

class PanelWatch {
public:
    PanelWatch(Display* dpy, unsigned long pid) : dpy_(dpy), pid_(pid) {
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageBase_, &error)) damageBase_ = -1;
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        // Panels are override-redirect children of the root: their maps are seen there.
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) Consider(children[i]);
            if (children) XFree(children);
        }
        XSync(dpy_, False);
    }

    bool HasDamage() const { return damageBase_ >= 0; }

    // Handles events until done() holds or the time runs out.
    bool Pump(double timeoutMs, const std::function<bool()>& done) {
        const double deadline = NowMs() + timeoutMs;
        for (;;) {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                Handle(ev, NowMs());
            }
            if (done()) return true;
            const double left = deadline - NowMs();
            if (left <= 0) return false;
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, left < 2 ? 1 : 2);
        }
    }

    void Settle(double quietMs) {
        lastEvent_ = NowMs();
        Pump(2000, [&] { return NowMs() - lastEvent_ >= quietMs; });
    }

    std::optional<Window> Mapped() const {
        for (const auto& [w, mapped] : mapped_)
            if (mapped) return w;
        return std::nullopt;
    }

    double mappedAt = -1;
    double drawnAt = -1;

private:
    void Consider(Window w) {
        if (mapped_.count(w) || !IsOurs(w)) return;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy_, w, &attributes)) return;
        mapped_[w] = attributes.map_state == IsViewable;
        if (damageBase_ >= 0) damages_[XDamageCreate(dpy_, w, XDamageReportRawRectangles)] = w;
    }

    bool IsOurs(Window w) { return tarbelo::bench::WindowPid(dpy_, w, pidAtom_) == pid_; }

    void Handle(const XEvent& ev, double at) {
        lastEvent_ = at;
        switch (ev.type) {
            case MapNotify:
                Consider(ev.xmap.window);
                if (!mapped_.count(ev.xmap.window)) return;
                mapped_[ev.xmap.window] = true;
                if (mappedAt < 0) mappedAt = at;
                return;
            case UnmapNotify:
                if (mapped_.count(ev.xunmap.window)) mapped_[ev.xunmap.window] = false;
                return;
            case DestroyNotify:
                mapped_.erase(ev.xdestroywindow.window);
                return;
            default:
                if (damageBase_ >= 0 && ev.type == damageBase_ + XDamageNotify) {
                    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                    if (damages_.count(damage.damage) && mappedAt >= 0 && drawnAt < 0) drawnAt = at;
                }
                return;
        }
    }

    Display* dpy_;
    unsigned long pid_;
    Atom pidAtom_ = None;
    int damageBase_ = -1;
    double lastEvent_ = 0;
    std::map<Window, bool> mapped_;
    std::map<Damage, Window> damages_;
};

int Panel(Display* dpy, unsigned long pid, const std::string& open, const std::string& close) {
    const std::optional<std::vector<KeyCode>> openKeys = Chord(dpy, open);
    const std::optional<std::vector<KeyCode>> closeKeys = Chord(dpy, close);
    if (!openKeys || !closeKeys) return Fail("a key of " + open + " or " + close + " is not on this keyboard");
    PanelWatch watch(dpy, pid);
    if (!watch.HasDamage()) return Fail("the X server has no DAMAGE extension");
    if (watch.Mapped()) return Fail("a window of the input method is shown before the trial");
    watch.Settle(30);

    // The modifiers first, seen by everyone before the clock starts.
    for (std::size_t i = 0; i + 1 < openKeys->size(); ++i) Key(dpy, (*openKeys)[i], true);
    XSync(dpy, False);
    watch.Settle(30);
    const double t0 = NowMs();
    Key(dpy, openKeys->back(), true);
    XFlush(dpy);
    const bool shown = watch.Pump(2000, [&] { return watch.drawnAt >= 0; });
    for (auto it = openKeys->rbegin(); it != openKeys->rend(); ++it) Key(dpy, *it, false);
    XSync(dpy, False);
    if (watch.mappedAt < 0) return Fail(open + " showed no window of the input method");
    if (!shown) return Fail(open + " mapped a window that was never drawn");
    int x = 0;
    int y = 0;
    Window child = 0;
    if (const std::optional<Window> w = watch.Mapped())
        XTranslateCoordinates(dpy, *w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    watch.Settle(50);

    for (KeyCode code : *closeKeys) Key(dpy, code, true);
    for (auto it = closeKeys->rbegin(); it != closeKeys->rend(); ++it) Key(dpy, *it, false);
    XSync(dpy, False);
    if (!watch.Pump(2000, [&] { return !watch.Mapped(); })) return Fail(close + " did not hide the window");
    watch.Settle(50);
    std::printf("map %.3f drawn %.3f x %d y %d\n", watch.mappedAt - t0, watch.drawnAt - t0, x, y);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("usage: keys PID COUNT INTERVAL_US | panel PID OPEN CLOSE");
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return Fail("cannot open the X display");
    XSetErrorHandler(IgnoreErrors);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) return Fail("no XTEST");
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string command = argv[1];
    const unsigned long pid = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (command == "keys" && argc == 5) return Keys(dpy, pid, std::atol(argv[3]), std::atol(argv[4]));
    if (command == "panel" && argc == 5) return Panel(dpy, pid, argv[3], argv[4]);
    return Fail("bad arguments");
}
