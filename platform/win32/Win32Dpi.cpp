/*
 * Answers DPI questions for the screen, a monitor or a window. The newer per-monitor functions are
 * looked up at run time; where they are absent or fail, the answer falls back to ScreenDpi, and
 * that to 96. ApplicationDpiOfWindow differs: its 0 means that no fixed DPI applies to the window.
 */
#include "Win32Dpi.h"

#include "ScopedWin.h"
#include "Win32SystemFunction.h"

namespace tarbelo {

UINT ScreenDpi() {
    // A null window gives the device context of the whole screen.
    WindowDC dc(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

namespace {

UINT MonitorDpi(HMONITOR monitor) {
    // MDT_EFFECTIVE_DPI is 0.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    // The effective DPI is the same on both axes, so y alone is enough.
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y) return y;
    return ScreenDpi();
}

}  // namespace

UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        // GetDpiForWindow gives 0 for an invalid window, which then gets the screen's value.
        if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
    }
    return ScreenDpi();
}

// A point outside the monitors takes the nearest one.
UINT MonitorDpiAt(POINT p) { return MonitorDpi(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST)); }

UINT MonitorDpiOfWindow(HWND hwnd) { return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)); }

UINT ApplicationDpiOfWindow(HWND hwnd) {
    using GetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using GetAwarenessFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto getContext = SystemFunction<GetContextFn>(L"user32.dll", "GetWindowDpiAwarenessContext");
    static const auto getAwareness =
        SystemFunction<GetAwarenessFn>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    // Without these functions every window is physical to us (Windows before 10 1607).
    if (!hwnd || !getContext || !getAwareness) return 0;
    // An unaware window works at 96 DPI and a system-aware one at the system's; per-monitor and
    // invalid contexts give 0.
    switch (getAwareness(getContext(hwnd))) {
        case DPI_AWARENESS_UNAWARE:
            return USER_DEFAULT_SCREEN_DPI;
        case DPI_AWARENESS_SYSTEM_AWARE:
            return ScreenDpi();
        default:
            return 0;
    }
}

}  // namespace tarbelo
