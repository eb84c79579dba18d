#include "Win32Caret.h"

#include <oleacc.h>

#include "Win32Com.h"
#include "Win32Dpi.h"
#include "Win32SystemFunction.h"
#include "WindowSystem.h"

namespace tarbelo {

std::optional<RECT> SystemCaretOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndCaret) return std::nullopt;
    HWND owner = info.hwndCaret;
    // An application that is not per-monitor aware reports its caret in scaled pixels.
    const UINT fromDpi = ApplicationDpiOfWindow(owner);
    const UINT toDpi = MonitorDpiOfWindow(owner);
    const Point topLeft = ScaleForDpi(Point{info.rcCaret.left, info.rcCaret.top}, fromDpi, toDpi);
    const Point bottomRight = ScaleForDpi(Point{info.rcCaret.right, info.rcCaret.bottom}, fromDpi, toDpi);
    POINT corners[2] = {{topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y}};
    // rcCaret is relative to the client area of the caret's window, so both corners are moved to
    // the screen.
    if (!ClientToScreen(owner, &corners[0]) || !ClientToScreen(owner, &corners[1])) return std::nullopt;
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

std::optional<RECT> AccessibleCaretOf(HWND window) {
    using ObjectFromWindowFn = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    // Looked up once; a failed lookup is kept too, so later calls return at once.
    static const auto objectFromWindow =
        SystemFunction<ObjectFromWindowFn>(L"oleacc.dll", "AccessibleObjectFromWindow");
    // The object comes from the other process through COM.
    if (!objectFromWindow || !window || !EnterComApartment()) return std::nullopt;
    IAccessible* caret = nullptr;
    if (FAILED(objectFromWindow(window, static_cast<DWORD>(OBJID_CARET), __uuidof(IAccessible),
                                reinterpret_cast<void**>(&caret))) ||
        !caret)
        return std::nullopt;
    VARIANT self{};
    // The location asked for is the caret object's own, not that of a child element.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    long left = 0, top = 0, width = 0, height = 0;
    const HRESULT located = caret->accLocation(&left, &top, &width, &height, self);
    // Released before the answer is judged, so neither return below leaks the object.
    caret->Release();
    // The standard caret object of a thread without a caret answers an empty place at 0,0.
    if (located != S_OK || (width == 0 && height == 0 && left == 0 && top == 0)) return std::nullopt;
    // accLocation gives a size, RECT wants edges: left 100 and width 2 make right 102.
    return RECT{left, top, left + width, top + height};
}

std::optional<RECT> ClientRectOf(HWND window) {
    RECT r{};
    if (!window || !GetClientRect(window, &r)) return std::nullopt;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    if (!ClientToScreen(window, &corners[0]) || !ClientToScreen(window, &corners[1])) return std::nullopt;
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace tarbelo
