#include "Win32Dpi.h"

#include "ScopedWin.h"

namespace tarbelo {

namespace {

// Cast through void(*)(): the one function type that converts to any other without warning.
template <typename Function>
Function Find(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) handle = LoadLibraryW(module);
    if (!handle) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

UINT ScreenDpi() {
    WindowDC dc(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT MonitorDpi(HMONITOR monitor) {
    // MDT_EFFECTIVE_DPI is 0.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = Find<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y) return y;
    return ScreenDpi();
}

}  // namespace

UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = Find<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
    }
    return ScreenDpi();
}

UINT MonitorDpiAt(POINT p) { return MonitorDpi(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST)); }

UINT MonitorDpiOfWindow(HWND hwnd) { return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)); }

UINT ApplicationDpiOfWindow(HWND hwnd) {
    using GetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using GetAwarenessFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto getContext = Find<GetContextFn>(L"user32.dll", "GetWindowDpiAwarenessContext");
    static const auto getAwareness = Find<GetAwarenessFn>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    // Without these functions every window is physical to us (Windows before 10 1607).
    if (!hwnd || !getContext || !getAwareness) return 0;
    switch (getAwareness(getContext(hwnd))) {
        case DPI_AWARENESS_UNAWARE: return USER_DEFAULT_SCREEN_DPI;
        case DPI_AWARENESS_SYSTEM_AWARE: return ScreenDpi();
        default: return 0;
    }
}

}  // namespace tarbelo
