// The process that owns an X window, as the window says in _NET_WM_PID: how the benchmark
// clocks tell the measured program's windows from everyone else's.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace tarbelo::bench {

// None where the window says nothing (or is gone); pidAtom is _NET_WM_PID interned once.
inline std::optional<unsigned long> WindowPid(Display* dpy, Window w, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &rest, &data) !=
            Success ||
        !data) {
        return std::nullopt;
    }
    std::optional<unsigned long> pid;
    if (format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return pid;
}

}  // namespace tarbelo::bench
